/*
 * Checks the buffer that the data readers parse from: typed reads that move a position through the
 * bytes, and loading from a file. A read that does not fit gives zero or nothing and sets a damage
 * mark, which makes later reads fail as well. A parser can therefore read on and ask about damage
 * once at the end. Loading a file starts again with new bytes, position 0 and no mark.
 */
#include "game/data/files/data_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ByteBuilder;

DataBuffer BufferOf(const ByteBuilder& builder) {
  DataBuffer buffer;
  buffer.Assign(builder.bytes());
  return buffer;
}

TEST(DataBufferTest, ReadsLittleEndianFieldsAndStoredStringsInOrder) {
  DataBuffer buffer = BufferOf(ByteBuilder()
                                   .U8(0xFE)
                                   .I16(-2)
                                   .U16(0xBEEF)
                                   .I32(-100000)
                                   .Text("名前")
                                   .I32(5)
                                   .Raw(std::string_view("ab\0cd", 5))
                                   .I32(0)
                                   .U8(7));
  // The byte 0xFE read as signed is 254 - 256 = -2.
  EXPECT_EQ(buffer.ReadInt8(), -2);
  EXPECT_EQ(buffer.ReadInt16(), -2);
  EXPECT_EQ(buffer.ReadUInt16(), 0xBEEF);
  EXPECT_EQ(buffer.ReadInt32(), -100000);
  EXPECT_EQ(buffer.ReadString(), "名前");
  // The text ends at its first zero byte; the position moves by the count.
  EXPECT_EQ(buffer.ReadString(), "ab");
  EXPECT_EQ(buffer.ReadString(), "");  // a count of 0: no bytes at all
  EXPECT_EQ(buffer.ReadByte(), 7);
  EXPECT_FALSE(buffer.damaged());
  // Nothing is left only if each read took exactly its stored size. Had the text "ab" stopped the
  // position at its zero byte, the bytes of "cd" would have been taken as part of the next count.
  EXPECT_EQ(buffer.remaining(), 0);
}

// Each read on a buffer that cannot hold it: it gives 0 or nothing and marks
// the buffer damaged, and every later read fails too.
struct OverrunCase {
  const char* name;
  ByteBuilder contents;
  // Does one read and tells whether its result was zero or empty. The damage mark is checked apart
  // from it, in the loop below.
  std::function<bool(DataBuffer&)> readGivesNothing;
};

TEST(DataBufferTest, AReadPastTheEndGivesNothingAndMarksTheFileDamaged) {
  // The counts are judged by the bytes their records need: 3 records of 4 bytes need 12, but 6 are
  // left. The huge count guards against overflow, since 0x7FFFFFFF * 4 wraps to -4 in 32 bits and
  // would then look small enough.
  const std::vector<OverrunCase> cases = {
      {"byte at the end", ByteBuilder(), [](DataBuffer& b) { return b.ReadByte() == 0; }},
      {"int16 with one byte left", ByteBuilder().U8(9), [](DataBuffer& b) { return b.ReadInt16() == 0; }},
      {"int32 with three bytes left", ByteBuilder().U8(1).U8(2).U8(3),
       [](DataBuffer& b) { return b.ReadInt32() == 0; }},
      {"string longer than the rest", ByteBuilder().I32(10).Raw("abc"),
       [](DataBuffer& b) { return b.ReadString().empty(); }},
      {"string of negative length", ByteBuilder().I32(-1).Raw("abc"),
       [](DataBuffer& b) { return b.ReadString().empty(); }},
      {"string count cut short", ByteBuilder().U8(1), [](DataBuffer& b) { return b.ReadString().empty(); }},
      {"raw bytes beyond the end", ByteBuilder().Raw("ab"),
       [](DataBuffer& b) { return b.ReadBytes(3).empty(); }},
      {"negative count", ByteBuilder().I32(-1).Raw("abcd"),
       [](DataBuffer& b) { return b.ReadCount(1) == 0; }},
      {"count larger than the rest", ByteBuilder().I32(3).Raw("abcdef"),
       [](DataBuffer& b) { return b.ReadCount(4) == 0; }},
      {"huge count", ByteBuilder().I32(0x7FFFFFFF).Raw("ab"),
       [](DataBuffer& b) { return b.ReadCount(4) == 0; }},
      {"byte at an offset beyond", ByteBuilder().Raw("ab"), [](DataBuffer& b) { return b.ByteAt(2) == 0; }},
      {"byte at a negative offset", ByteBuilder().Raw("ab"), [](DataBuffer& b) { return b.ByteAt(-1) == 0; }},
      {"seek beyond the end", ByteBuilder().Raw("ab"),
       [](DataBuffer& b) {
         b.Seek(3);
         // A refused seek leaves the position where it was.
         return b.position() == 0;
       }},
  };
  for (const OverrunCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataBuffer buffer = BufferOf(c.contents);
    EXPECT_TRUE(c.readGivesNothing(buffer));
    EXPECT_TRUE(buffer.damaged());
    // Some cases still have unread bytes here, such as "ab" after a bad offset, so the zero must
    // come from the damage mark and not from the end of the data.
    EXPECT_EQ(buffer.ReadByte(), 0);  // the parse stays stopped
  }
}

TEST(DataBufferTest, ACountThatTheRestCanHoldIsGiven) {
  // The limit case: after the count, 2 records of 4 bytes need 8 bytes, which is exactly what
  // remains.
  DataBuffer buffer = BufferOf(ByteBuilder().I32(2).I32(7).I32(8));
  EXPECT_EQ(buffer.ReadCount(4), 2);
  EXPECT_FALSE(buffer.damaged());
}

TEST(DataBufferTest, SeekingToTheEndIsAllowed) {
  DataBuffer buffer = BufferOf(ByteBuilder().Raw("abc"));
  // The end is a valid position although no byte can be read there; one further would mark the
  // buffer damaged.
  buffer.Seek(3);
  EXPECT_FALSE(buffer.damaged());
  EXPECT_EQ(buffer.remaining(), 0);
  buffer.Seek(1);
  EXPECT_EQ(buffer.ReadByte(), 'b');
}

class DataBufferFileTest : public test_support::TempDirTest {};

TEST_F(DataBufferFileTest, LoadsAWholeFileAndStartsAtZero) {
  dir.WriteFile("BasicData/Game.dat", std::string("\x01\x02\x03\x04", 4));
  DataBuffer buffer;
  // Old bytes and a damage mark are put in first, to show that loading clears both.
  buffer.Assign({9, 9});
  buffer.MarkDamaged();
  ASSERT_TRUE(buffer.LoadFile(dir / "BasicData/Game.dat"));
  EXPECT_EQ(buffer.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(buffer.position(), 0);
  EXPECT_FALSE(buffer.damaged());
  buffer.Release();
  EXPECT_TRUE(buffer.bytes().empty());
}

TEST_F(DataBufferFileTest, AFileThatCannotBeOpenedLeavesTheBufferEmpty) {
  DataBuffer buffer;
  // With old bytes in place, the empty result shows that a failed load drops them and does not
  // leave them to be parsed as the new file.
  buffer.Assign({9, 9});
  EXPECT_FALSE(buffer.LoadFile(dir / "missing.dat"));
  EXPECT_TRUE(buffer.bytes().empty());
}

}  // namespace
