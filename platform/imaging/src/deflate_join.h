#pragma once
// Whole raw deflate streams made to follow one another: the final-block
// bit of the first cleared and its end brought to a byte boundary, so that
// the next stream's blocks continue it.

#include <cstdint>
#include <vector>

namespace imaging {

// Clears the final-block bit of `stream`, one whole raw deflate stream
// (nothing after it), and appends an empty stored block where its end is
// not on a byte boundary. False, the stream unchanged, when it is not one
// whole valid stream.
bool MakeJoinable(std::vector<uint8_t>& stream);

} // namespace imaging
