#pragma once
// A PNG file's picture data (its IDAT chunks) and its end (IEND), written
// after libpng has written the chunks before them. The rows are filtered
// as libpng filters them and cut into bands of about 1 MB, which are
// deflated by libdeflate, each on its own, on the cores the thread budget
// leaves idle (more join as they come free) and joined in order into one
// zlib stream. Bands of noise are also coded with Huffman codes alone
// (zlib), and the smaller is kept. On photographs this gives a file no
// larger than zlib's level 7 gives the same filtered rows, in a fraction
// of the time.

#include <cstddef>
#include <cstdint>

#include "error.h"
#include "file_io.h"
#include "png_rows_writer.h"

namespace imaging {

class ProgressRelay;

// The rows of one band for rows of `rowBytes` samples: at least one.
unsigned PngBandRows(size_t rowBytes);
// How many rows the writer reads at once, at most, when they come through
// a window: its bands under way on every core and the row above them.
unsigned PngWindowRows(size_t rowBytes);
// The most bytes the writer holds besides the rows: the bands under way,
// filtered and deflated, and each coder's own.
uint64_t PngWriterBytes(size_t rowBytes);

// Writes the picture data of `rows` (8 bits a sample) and the end of the
// file. Cancelled when the relay says so or the rows never come.
Error WritePngData(const PngRows& rows, OutputFile& file, ProgressRelay& relay);

} // namespace imaging
