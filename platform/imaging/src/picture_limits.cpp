/*
 * Turns a size into a TooLarge error that names the size and the limit it breaks, checking the
 * sides before the total.
 */
#include "picture_limits.h"

#include <string>

namespace imaging {

Error CheckPictureLimits(size_t width, size_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > kMaxSide || height > kMaxSide)
        return Error(ErrorCode::TooLarge, "is " + size + " pixels; the largest that can be converted is " +
                                              std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
    // Multiplied in 64 bits so two large sides cannot wrap: 20000 x 20001 passes the side check
    // but fails here.
    if ((unsigned long long)width * height > kMaxPixels)
        return Error(ErrorCode::TooLarge,
                     "is " + size + " pixels; the largest that can be converted has 400 megapixels");
    return {};
}

} // namespace imaging
