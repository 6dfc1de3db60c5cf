#pragma once
// The one rule for transparency an output cannot hold: the picture is laid
// on white, once, before it is written, so that it looks the same whatever
// the output format. Outputs that hold every level of transparency keep it
// exactly; a palette's single transparent entry (Alpha::Binary) keeps the
// fully transparent pixels and lays the partly transparent ones on white.

#include <cstddef>
#include <cstdint>

#include "error.h"
#include "formats.h"
#include "picture.h"

namespace imaging {

// The frames of `image` as the output keeps them: `made` is left empty when
// nothing changes (no transparency, or an output that holds all of it).
Error ApplyAlphaRule(Image* image, Alpha keeps, ImagePtr& made);

// 8-bit pixels with alpha last (gray + alpha, or RGBA), `count` of them,
// laid on white in place as the output keeps them: with Alpha::None the
// alpha samples become 255.
void ApplyAlphaRule(uint8_t* pixels, size_t count, int channels, Alpha keeps);

} // namespace imaging
