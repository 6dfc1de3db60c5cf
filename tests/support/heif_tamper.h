#pragma once
// HEIF files that lie about their pictures, made from sound files of
// WriteHeifPicture and WriteHeifGrid by editing box fields: what a hostile
// file of a kilobyte or two looks like. Each throws std::runtime_error when
// the file is not of the kind it edits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A grid file of WriteHeifGrid (sides below 65536) whose canvas is said to
// be `width` x `height`, its tiles left as they are.
std::string WithGridCanvas(const std::string& grid, unsigned width, unsigned height);

// A file of WriteHeifPicture, or of WriteHeifGrid with tiles of one
// configuration, whose coded pictures (their HEVC sequence parameters) are
// `width` x `height`, while its boxes keep the sizes they had.
std::string WithCodedSize(const std::string& picture, unsigned width, unsigned height);

// The HEVC sequence parameter set `sps` (its two-byte NAL header first)
// coding a picture of `width` x `height`, under `id` (its own when
// negative), its other fields as they were.
std::string ResizedParameterSet(const std::string& sps, unsigned width, unsigned height, int id = -1);

// A grid file of WriteHeifGrid with one tile, turned into `columns` x `rows`
// references to that tile under a canvas as large as they cover.
std::string WithRepeatedTile(const std::string& grid, unsigned columns, unsigned rows);

// What libheif hands an HEVC decoder for the picture of a file of
// WriteHeifPicture: the parameter sets of its 'hvcC', then its coded data,
// each NAL unit after its 4-byte length.
std::string HevcStream(const std::string& picture);

// The NAL units of a stream of HevcStream's form, each without its length,
// and such a stream made of units.
std::vector<std::string> SplitNalUnits(const std::string& stream);
std::string JoinNalUnits(const std::vector<std::string>& units);

// A file of WriteHeifPicture whose coded data (its 'mdat', NAL units each
// after its 4-byte length) `edit` has changed in place: its size stays.
std::string WithCodedData(const std::string& picture, const std::function<void(std::string& data)>& edit);

// A file whose item `id` is said to lie in another file (its 'iloc' data
// reference 1), its extents left as they are.
std::string WithItemInAnotherFile(const std::string& file, uint32_t id);

// A file whose 'ipma' counts `count` entries, whatever it holds.
std::string WithPropertyEntryCount(const std::string& file, uint32_t count);

} // namespace testsupport
