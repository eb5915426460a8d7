// What the map reader asks of memory for files that claim more than they
// hold, seen through the largest block requested of operator new.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/data/map/map_data.h"
#include "game/data/map/map_file.h"
#include "tests/game/data/map/largest_allocation.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace {

using test_support::ByteBuilder;

// 221 bytes whose header claims a map in the full form that they cannot
// hold: the largest one there is, and sides whose cells (found by the
// fuzzer) or whose bytes overflow 64 bits.
TEST(MapFileMemoryTest, AFileThatCannotHoldItsCellsIsRefusedBeforeTheLayersAreSized) {
  const struct {
    std::int32_t width;
    std::int32_t height;
  } sides[] = {{2048, 2048}, {2071820668, 2055044986}, {1000000000, 1000000000}, {0x7FFFFFFF, 0x7FFFFFFF}};
  for (const auto& side : sides) {
    SCOPED_TRACE(testing::Message() << side.width << " x " << side.height);
    ByteBuilder body;
    body.I32(100).U8(0x65).Text("map").I32(0).I32(side.width).I32(side.height).I32(0);
    body.Fill(221 - 20 - body.bytes().size(), 7);
    const std::vector<std::uint8_t> file =
        test_gamedata::MakeMapStyleFile(body.bytes(), test_gamedata::Storage::Plain());
    ASSERT_EQ(file.size(), 221u);

    DataBuffer buffer;
    buffer.Assign(file);
    MapData map;
    DataFileKeys keys;
    ResetLargestAllocation();
    EXPECT_FALSE(ParseMapFile("short.mps", buffer, map, keys));
    EXPECT_LT(LargestAllocation(), std::size_t{64} * 1024) << "a block the file's size does not justify";
  }
}

}  // namespace
