#pragma once
// How an auto-tile cell joins its neighbours. Each quarter of the cell shows
// one of five corner patterns, chosen by whether the neighbours beside that
// corner hold the same auto-tile; the four patterns make the cell's join
// code, one decimal digit per quarter: top-left x 1000 + top-right x 100 +
// bottom-left x 10 + bottom-right.

#include <array>
#include <cstdint>

// The corner pattern from whether the vertical (above or below), the
// horizontal (left or right) and the diagonal neighbour of that corner are
// the same auto-tile: 4 all three, 3 the two beside it but not the
// diagonal, 1 only the vertical, 2 only the horizontal, 0 neither.
std::int32_t AutoTileCornerPattern(bool vertical, bool horizontal, bool diagonal);

// The join code of a cell from its 3 x 3 block of "same" flags, row by row
// from the top-left neighbour (the cell itself in the middle).
std::int32_t AutoTileJoinCode(const std::array<bool, 9>& same);
