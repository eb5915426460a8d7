// What the map reader asks of memory for files that claim more than they
// hold, seen through the largest block requested of operator new.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/data_buffer.h"
#include "game/data/data_file_header.h"
#include "game/data/map_data.h"
#include "game/data/map_file.h"
#include "tests/game/data/largest_allocation.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace {

using test_support::ByteBuilder;

TEST(MapFileMemoryTest, AFileThatCannotHoldItsCellsIsRefusedBeforeTheLayersAreSized) {
  // 221 bytes whose header claims the largest map in the full form.
  ByteBuilder body;
  body.I32(100).U8(0x65).Text("map").I32(0).I32(2048).I32(2048).I32(0);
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

}  // namespace
