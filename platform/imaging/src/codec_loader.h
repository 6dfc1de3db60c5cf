#pragma once
// Reaches the optional codecs. The shared library loads their module from
// its own folder on the first call, once per process; the all-in-one form
// (tests, fuzz targets) has them linked in.

#include <string>

#include "codec_table.h"
#include "error.h"

namespace imaging {

// The codecs, or Unsupported saying that the file "cannot <action>" and why
// ("cannot be read as SVG: the optional codecs (libTvmImageCodecs.so) are
// not installed").
Error OptionalCodecs(const std::string& action, const CodecTable*& codecs);

} // namespace imaging
