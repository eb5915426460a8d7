// The field kinds of save data, checked against byte strings written by
// hand from their definitions.

#include "game/save/save_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/save/save_data.h"
#include "tests/support/byte_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ByteBuilder;

DataBuffer BufferOf(const Bytes& bytes) {
  DataBuffer buffer;
  buffer.Assign(bytes);
  return buffer;
}

TEST(SaveFieldsTest, WritesEveryKindLittleEndianWithoutGaps) {
  DataWriter save;
  // -2 is 0xFFFE in two's complement, so its low byte FE comes first.
  WriteSaveInt16(save, -2);
  WriteSaveFloat(save, 0.5f);
  WriteShortString(save, "ab");
  WriteLongString(save, "c", 100);
  WriteShortString(save, "");
  WriteLongString(save, "", 100);
  // The explicit lengths keep the zeros inside the literals, where a plain C string would end. The
  // literals are split because a hex escape takes in all hex digits that follow it: "\x00ab" would
  // be a single escape. The counts include the closing zero, so "ab" counts 3 and an empty text 1.
  const Bytes expected = ByteBuilder()
                             .Raw(std::string("\xFE\xFF", 2))
                             .U32(0x3F000000)  // 0.5 as an IEEE single
                             .Raw(std::string("\x03\x00"
                                              "ab\x00",
                                              5))
                             .Raw(std::string("\x02\x00\x00\x00"
                                              "c\x00",
                                              6))
                             .Raw(std::string("\x01\x00\x00", 3))
                             .Raw(std::string("\x01\x00\x00\x00\x00", 5))
                             .bytes();
  EXPECT_EQ(save.bytes(), expected);
}

TEST(SaveFieldsTest, ATextLongerThanItsFieldIsWrittenCutSoThatItReadsBack) {
  DataWriter save;
  // The limit of 3 is for the text alone. The stored count is 4 because it includes the zero.
  WriteShortString(save, "abcdef", 3);
  EXPECT_EQ(save.bytes(), ByteBuilder().I16(4).Raw("abc").U8(0).bytes());
  DataWriter huge;
  // Uncut, the count would be 40001, which as an int16 is -25535, and a negative count is refused
  // on reading.
  WriteShortString(huge, std::string(40000, 'x'));
  DataBuffer buffer = BufferOf(huge.bytes());
  std::string text;
  ASSERT_TRUE(ReadShortString(buffer, text));
  EXPECT_EQ(text.size(), kLongestShortStringText);
}

TEST(SaveFieldsTest, AFieldEndingAtTheEndIsReadAndOneByteMoreIsAnOverrun) {
  // The count of 3 covers "ab" and its zero, which are exactly the bytes left after it.
  DataBuffer exact = BufferOf(ByteBuilder().I16(3).Raw("ab").U8(0).bytes());
  std::string text = "kept";
  ASSERT_TRUE(ReadShortString(exact, text));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(exact.remaining(), 0);
  EXPECT_FALSE(exact.damaged());

  // The count promises four bytes but only three follow.
  DataBuffer shortOne = BufferOf(ByteBuilder().I16(4).Raw("ab").U8(0).bytes());
  text = "kept";
  EXPECT_FALSE(ReadShortString(shortOne, text));
  EXPECT_TRUE(shortOne.damaged());
  EXPECT_EQ(text, "kept");
  // The position stays past the count, at the start of the bytes it could
  // not take.
  EXPECT_EQ(shortOne.position(), 2);
}

// One malformed field. `longCount` selects the int32 count over the int16 one, and `longest`
// bounds the text without its zero.
struct BadText {
  const char* name;
  Bytes bytes;
  bool longCount;
  std::size_t longest;
};

class BadTextTest : public ::testing::TestWithParam<BadText> {};

TEST_P(BadTextTest, IsADamagedSaveAndReadsNothing) {
  const BadText& c = GetParam();
  DataBuffer buffer = BufferOf(c.bytes);
  std::string text = "kept";
  const bool read =
      c.longCount ? ReadLongString(buffer, text, c.longest) : ReadShortString(buffer, text, c.longest);
  EXPECT_FALSE(read);
  EXPECT_TRUE(buffer.damaged());
  EXPECT_EQ(text, "kept");
  // The rows fail at different places, so only the common rule is checked: the position does not
  // pass the end.
  EXPECT_LE(buffer.position(), buffer.size());
}

// Each row leaves one reason to fail. The negative counts have eight bytes behind them, so it is
// not the data that runs out. The two LongerThanItsField rows hold all six bytes they count, but a
// text of 4 allows a count of 5 at most. PastTheEnd lifts the bound so that only the end of the
// buffer can stop it. CountCutShort has one byte where the int16 needs two. The names become parts
// of test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadTextTest,
    ::testing::Values(
        BadText{"NegativeShort", ByteBuilder().I16(-1).Fill(8, 'a').bytes(), false, 100},
        BadText{"NegativeLong", ByteBuilder().I32(-5).Fill(8, 'a').bytes(), true, 100},
        BadText{"LongerThanItsField", ByteBuilder().I16(6).Raw("abcde").U8(0).bytes(), false, 4},
        BadText{"LongLongerThanItsField", ByteBuilder().I32(6).Raw("abcde").U8(0).bytes(), true, 4},
        BadText{"PastTheEnd", ByteBuilder().I32(0x7FFFFFFF).Raw("abc").bytes(), true, 0x7FFFFFFF},
        BadText{"CountCutShort", ByteBuilder().U8(3).bytes(), false, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFieldsTest, ATextWithoutAZeroKeepsAllItsBytesAndOneWithAZeroEndsThere) {
  DataBuffer noZero = BufferOf(ByteBuilder().I16(3).Raw("abc").bytes());
  std::string text;
  ASSERT_TRUE(ReadShortString(noZero, text));
  EXPECT_EQ(text, "abc");
  // The count decides how many bytes are taken, the first zero only where the text ends. All five
  // bytes are consumed although the text is just "a", so the next read gives the 7.
  DataBuffer early = BufferOf(ByteBuilder().I32(5).Raw(std::string("a\0cd\0", 5)).U8(7).bytes());
  ASSERT_TRUE(ReadLongString(early, text, 10));
  EXPECT_EQ(text, "a");
  EXPECT_EQ(early.ReadByte(), 7);
}

TEST(SaveFieldsTest, CountsAreHeldToWhatIsLeftAndToTheirBound) {
  struct Case {
    std::int32_t count;
    std::int32_t most;
    bool read;
  };
  // Eight bytes follow the count: room for two int32 elements.
  for (const Case c :
       {Case{2, 10, true}, Case{3, 10, false}, Case{-1, 10, false}, Case{2, 1, false}, Case{0, 0, true}}) {
    DataBuffer buffer = BufferOf(ByteBuilder().I32(c.count).I32(1).I32(2).bytes());
    // No row expects -7, so this shows that a refused count is set to 0 and not left alone. Three
    // elements need 12 bytes and are refused for size; two against a bound of 1 would fit but are
    // refused by the bound.
    std::int32_t count = -7;
    EXPECT_EQ(ReadSaveCount(buffer, 4, c.most, count), c.read) << c.count << " of at most " << c.most;
    EXPECT_EQ(buffer.damaged(), !c.read);
    EXPECT_EQ(count, c.read ? c.count : 0);
  }
}

TEST(SaveFieldsTest, FloatsAndInt16ReadBackExactly) {
  DataWriter save;
  WriteSaveFloat(save, -0.25f);
  // Stored as 00 80, with only the sign bit set: a reader that lost the sign would give 32768.
  WriteSaveInt16(save, std::numeric_limits<std::int16_t>::min());
  DataBuffer buffer = BufferOf(save.bytes());
  EXPECT_EQ(ReadSaveFloat(buffer), -0.25f);
  EXPECT_EQ(buffer.ReadInt16(), std::numeric_limits<std::int16_t>::min());
}

TEST(SaveFieldsTest, DoublesAreCutTowardZeroAndHeldToTheInt32Range) {
  EXPECT_EQ(TruncatedToInt32(2.9), 2);
  // Rounding down would give -3 here.
  EXPECT_EQ(TruncatedToInt32(-2.9), -2);
  // Converting a double outside the int32 range is undefined in C++, so the nearer limit has to be
  // chosen before the cast.
  EXPECT_EQ(TruncatedToInt32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(TruncatedToInt32(-1e12), std::numeric_limits<std::int32_t>::min());
  // NaN compares false with both limits, so holding to the range does not settle it and it needs a
  // result of its own.
  EXPECT_EQ(TruncatedToInt32(std::nan("")), 0);
  EXPECT_EQ(TruncatedToInt32(std::numeric_limits<double>::infinity()),
            std::numeric_limits<std::int32_t>::max());
}

TEST(SaveDataTest, TheMeasuringPassWritesNothingAndBothPassesAgree) {
  std::int32_t runs = 0;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteSaveData(
      [&runs](DataWriter& save) {
        // Counted through the reference across both passes: one measures, one writes.
        ++runs;
        // A block written twice in one pass takes twice its size.
        for (int i = 0; i < 2; ++i) {
          // Each round takes 2 + 4 + 4 = 10 bytes, so the two rounds give 20. The differing `i`
          // shows that the second round is not a copy of the first.
          WriteShortString(save, "abc");
          save.WriteInt32(i);
        }
        if (save.measuring()) {
          EXPECT_TRUE(save.bytes().empty());
        }
      },
      bytes));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(bytes, ByteBuilder().I16(4).Raw("abc").U8(0).I32(0).I16(4).Raw("abc").U8(0).I32(1).bytes());
}

TEST(SaveDataTest, AWriterThatDependsOnThePassIsRefused) {
  // Starts filled, so the check below shows that a refused write empties the output.
  std::vector<std::uint8_t> bytes{1, 2};
  EXPECT_FALSE(WriteSaveData(
      [](DataWriter& save) {
        // Measures 0 bytes and then writes 1, so the passes disagree.
        if (!save.measuring()) save.WriteByte(1);
      },
      bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
