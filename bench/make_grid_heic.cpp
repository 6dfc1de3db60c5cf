// Writes a phone-like HEIC file from a binary PPM picture: 512 x 512 HEVC
// tiles under a grid, an sRGB colour profile and an EXIF block; with
// --orientation the picture is also stored turned, as phones store
// portrait shots (EXIF orientation and 'irot' together). With --bit-depth 10
// the tiles are coded at 10 bits from a 16-bit picture, as phones store
// their HDR photos.
//
//   make_grid_heic [--orientation 1|3|6|8] [--quality Q] [--bit-depth 8|10] picture.ppm out.heic

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "heif_grid.h"

namespace {

// Samples as stored: one byte each, or two big-endian bytes when `max` is 65535.
struct Picture {
    size_t width = 0, height = 0;
    long max = 255;
    std::vector<unsigned char> rgb;
};

// A P6 file of 8-bit or 16-bit samples, as `convert ... -depth 8|16 ppm:` writes it.
Picture ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    long width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    if (!in || magic != "P6" || width <= 0 || height <= 0 || (max != 255 && max != 65535) || width > 65535 ||
        height > 65535)
        throw std::runtime_error(path + " is not an 8-bit or 16-bit binary PPM picture");
    in.get(); // the one whitespace byte before the samples
    Picture picture{size_t(width), size_t(height), max, {}};
    picture.rgb.resize(picture.width * picture.height * 3 * (max == 255 ? 1 : 2));
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    if (in.gcount() != std::streamsize(picture.rgb.size()))
        throw std::runtime_error(path + " ends before its last pixel");
    return picture;
}

// The 16-bit samples cut down to `bits`.
std::vector<uint16_t> DeepSamples(const Picture& picture, int bits)
{
    if (picture.max != 65535)
        throw std::runtime_error("a 10-bit file is made from a 16-bit picture (convert ... -depth 16 ppm:)");
    std::vector<uint16_t> samples(picture.rgb.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t((picture.rgb[2 * i] << 8 | picture.rgb[2 * i + 1]) >> (16 - bits));
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::HeifGridOptions options;
    int bitDepth = 8;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--orientation") && i + 1 < argc) {
            options.exifOrientation = std::atoi(argv[++i]);
            options.rotationProperty = options.exifOrientation != 1;
        } else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
            options.quality = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--bit-depth") && i + 1 < argc) {
            bitDepth = std::atoi(argv[++i]);
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2 || (bitDepth != 8 && bitDepth != 10)) {
        std::fprintf(stderr, "usage: make_grid_heic [--orientation 1|3|6|8] [--quality Q] [--bit-depth 8|10] "
                             "picture.ppm out.heic\n");
        return 2;
    }
    try {
        const Picture picture = ReadPpm(paths[0]);
        options.icc = testsupport::SrgbProfile();
        std::string file;
        if (bitDepth == 8) {
            if (picture.max != 255)
                throw std::runtime_error("an 8-bit file is made from an 8-bit picture");
            file = testsupport::WriteHeifGrid(picture.rgb.data(), picture.width, picture.height, options);
        } else {
            file = testsupport::WriteHeifGrid(DeepSamples(picture, bitDepth).data(), picture.width, picture.height,
                                              bitDepth, options);
        }
        const std::string partial = paths[1] + ".part";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        out.close();
        if (!out || std::rename(partial.c_str(), paths[1].c_str()) != 0)
            throw std::runtime_error("cannot write " + paths[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_grid_heic: %s\n", e.what());
        return 1;
    }
    return 0;
}
