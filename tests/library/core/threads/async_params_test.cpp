/*
 * Checks that a parameter area packed by the Put calls reads back through the Get calls. Both
 * sides advance a shared offset and the area stores no type tags, so reads must follow the write
 * order exactly. One test makes the round trip, the other pins the bytes.
 */
#include "library/core/threads/RzASyncParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RuZiv;

// Writes the same sequence twice, measuring first, as the loaders do.
int Put(unsigned char* area) {
  // With a null area the same calls only advance the offset, so the returned value is the size to
  // allocate.
  int offset = 0;
  AsyncParams_PutInt(area, &offset, -123456);
  AsyncParams_PutBytes(area, &offset, "abc", 3);
  AsyncParams_PutWideText(area, &offset, u"画像.png");
  AsyncParams_PutInt64(area, &offset, 0x123456789ABCDEF0ll);
  AsyncParams_PutWideText(area, &offset, nullptr);
  AsyncParams_PutBytes(area, &offset, nullptr, 0);
  AsyncParams_PutInt(area, &offset, 7);
  return offset;
}

TEST(AsyncParams, MeasureWriteAndReadBackInOrder) {
  const int size = Put(nullptr);
  // 4 + (2 + 3, made even) + (2 + 14) + 8 + 2 + 2 + 4
  EXPECT_EQ(size, 4 + 6 + 16 + 8 + 2 + 2 + 4);
  std::vector<unsigned char> area(static_cast<std::size_t>(size) + 8);
  EXPECT_EQ(Put(area.data()), size);

  int offset = 0;
  EXPECT_EQ(AsyncParams_GetInt(area.data(), &offset), -123456);
  int length = 0;
  const unsigned char* bytes = AsyncParams_GetBytes(area.data(), &offset, &length);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
  const char16_t* text = AsyncParams_GetWideText(area.data(), &offset);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"画像.png");
  // The padding after "abc" ends that entry at 10, so the text's length field sits at 10 and its
  // characters at 12, an even offset.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t), 0u);
  EXPECT_EQ(AsyncParams_GetInt64(area.data(), &offset), 0x123456789ABCDEF0ll);
  EXPECT_EQ(AsyncParams_GetWideText(area.data(), &offset), nullptr);
  AsyncParams_GetBytes(area.data(), &offset, &length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(AsyncParams_GetInt(area.data(), &offset), 7);
  EXPECT_EQ(offset, size);
}

TEST(AsyncParams, LayoutIsLittleEndianWithLengthFields) {
  unsigned char area[32] = {};
  int offset = 0;
  AsyncParams_PutInt64(area, &offset, 0x0102030405060708ll);
  AsyncParams_PutWideText(area, &offset, u"A");
  AsyncParams_PutWideText(area, &offset, nullptr);
  // A text's length field counts itself: 2 + 2 for 'A' + 2 for the terminator gives 6. A null text
  // is the bare field, 2.
  const unsigned char expected[] = {8, 7, 6, 5, 4, 3, 2, 1, 6, 0, 'A', 0, 0, 0, 2, 0};
  EXPECT_EQ(offset, 16);
  EXPECT_EQ(std::memcmp(area, expected, sizeof(expected)), 0);
}

}  // namespace
