// The run-length encodings of DIBs of 8 and 4 bits a pixel (BI_RLE8, BI_RLE4), as the
// Windows documentation of bitmap compression describes them: encoded runs, absolute runs
// padded to a 16-bit boundary, and the escapes for the end of a line, the end of the
// bitmap and a jump to the right and up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winsim::gdi {

// The colour-table index of every pixel, `width` a row, bottom row first, as the stream of
// `size` bytes paints them. A pixel the stream leaves out (past an early end of its line or
// of the bitmap, or jumped over) takes index 0; runs past a row's end or past the top are
// dropped, and the stream is never read beyond `size`.
std::vector<std::uint8_t> decode_rle_dib(const std::uint8_t* bits, std::size_t size, int width, int height,
                                         int bits_per_pixel);

}  // namespace winsim::gdi
