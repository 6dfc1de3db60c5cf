// Writes a phone-like HEIC file from a binary PPM picture: 512 x 512 HEVC
// tiles under a grid, an sRGB colour profile and an EXIF block; with
// --orientation the picture is also stored turned, as phones store
// portrait shots (EXIF orientation and 'irot' together); with --bits 10
// the tiles are coded at 10 bits.
//
//   make_grid_heic [--orientation 1|3|6|8] [--quality Q] [--bits 8|10] picture.ppm out.heic

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "heif_grid.h"

namespace {

struct Picture {
    size_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// A P6 file of 8-bit samples, as `convert ... ppm:` writes it.
Picture ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    long width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    if (!in || magic != "P6" || width <= 0 || height <= 0 || max != 255 || width > 65535 || height > 65535)
        throw std::runtime_error(path + " is not an 8-bit binary PPM picture");
    in.get();  // the one whitespace byte before the samples
    Picture picture{size_t(width), size_t(height), {}};
    picture.rgb.resize(picture.width * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    if (in.gcount() != std::streamsize(picture.rgb.size()))
        throw std::runtime_error(path + " ends before its last pixel");
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::HeifGridOptions options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--orientation") && i + 1 < argc) {
            options.exifOrientation = std::atoi(argv[++i]);
            options.rotationProperty = options.exifOrientation != 1;
        } else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
            options.quality = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--bits") && i + 1 < argc) {
            options.bits = std::atoi(argv[++i]);
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: make_grid_heic [--orientation 1|3|6|8] [--quality Q] [--bits 8|10] picture.ppm out.heic\n");
        return 2;
    }
    try {
        const Picture picture = ReadPpm(paths[0]);
        options.icc = testsupport::SrgbProfile();
        const std::string file = testsupport::WriteHeifGrid(picture.rgb.data(), picture.width, picture.height, options);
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
