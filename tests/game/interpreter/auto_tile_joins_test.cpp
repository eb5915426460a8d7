// The auto-tile join code of every one of the 512 neighbourhoods against a
// reference that reads each corner's pattern off its table row by row.

#include "game/interpreter/map/auto_tile_joins.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The corner table, one row per pattern: which of vertical, horizontal and
// diagonal must be the same tile (1), different (0) or either (-1).
struct CornerRow {
  std::int32_t pattern;
  std::int32_t vertical;
  std::int32_t horizontal;
  std::int32_t diagonal;
};
constexpr CornerRow kCornerTable[] = {
    {4, 1, 1, 1}, {3, 1, 1, 0}, {1, 1, 0, -1}, {2, 0, 1, -1}, {0, 0, 0, -1},
};

bool Fits(std::int32_t want, bool have) { return want == -1 || (want == 1) == have; }

std::int32_t ReferencePattern(bool vertical, bool horizontal, bool diagonal) {
  for (const CornerRow& row : kCornerTable) {
    if (Fits(row.vertical, vertical) && Fits(row.horizontal, horizontal) && Fits(row.diagonal, diagonal))
      return row.pattern;
  }
  return -1;
}

// Neighbour (dx, dy) of the 3 x 3 block, dx and dy from -1 to 1.
bool Same(const std::array<bool, 9>& same, std::int32_t dx, std::int32_t dy) {
  return same[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)];
}

TEST(AutoTileJoins, EveryNeighbourhoodGivesTheCornersOfTheTable) {
  for (std::uint32_t bits = 0; bits < 512; ++bits) {
    std::array<bool, 9> same{};
    for (std::size_t i = 0; i < same.size(); ++i) same[i] = ((bits >> i) & 1) != 0;
    std::int32_t expected = 0;
    // Top-left, top-right, bottom-left, bottom-right: each corner looks up
    // or down, left or right, and diagonally that way.
    for (const auto& [dx, dy] :
         {std::array{-1, -1}, std::array{1, -1}, std::array{-1, 1}, std::array{1, 1}}) {
      expected = expected * 10 + ReferencePattern(Same(same, 0, dy), Same(same, dx, 0), Same(same, dx, dy));
    }
    ASSERT_EQ(AutoTileJoinCode(same), expected) << "neighbourhood bits " << bits;
  }
}

TEST(AutoTileJoins, TheCornerPatterns) {
  for (const bool vertical : {false, true}) {
    for (const bool horizontal : {false, true}) {
      for (const bool diagonal : {false, true}) {
        EXPECT_EQ(AutoTileCornerPattern(vertical, horizontal, diagonal),
                  ReferencePattern(vertical, horizontal, diagonal))
            << vertical << horizontal << diagonal;
      }
    }
  }
}

}  // namespace
