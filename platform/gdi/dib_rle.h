#pragma once
// Run-length DIB data (BI_RLE8 and BI_RLE4) into one index byte per pixel.
//
// Pairs of bytes: (n, v) with n > 0 is a run of n pixels (RLE4: the high
// and low nibble of v by turns, high first); (0, 0) ends the row, (0, 1)
// the picture, (0, 2) is followed by a move of dx pixels right and dy rows
// on; (0, n >= 3) is followed by n literal indices (RLE4: two per byte,
// high nibble first), padded to an even number of bytes.
//
// Rows are filled in stored order (row 0 is the first row of the data).
// Pixels that would fall outside width x height are dropped, so runs and
// moves never leave the picture; decoding ends at the end of the data,
// at (0, 1) or below the last row. Pixels not written keep their value.

#include <cstddef>
#include <cstdint>

namespace gdi {

// bitsPerIndex is 8 or 4.
void DecodeDibRle(const std::uint8_t* data, std::size_t size, int bitsPerIndex, int width, int height,
                  std::uint8_t* indices, std::size_t pitch);

}  // namespace gdi
