/*
 * Checks the ring buffer by its results and by its fields: how much it grows, how data that wraps
 * past the end of the storage keeps its order, and what a refused read or a failed growth leaves
 * behind. The fixture sets up one ring per test and releases it afterwards. Counting makes
 * predictable bytes, ReadOut takes them out again, and a long random run compares the ring with a
 * deque.
 */
#include "library/core/handles/RzRingBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"

namespace {

using namespace RuZiv;

// Values run modulo 256, so Counting(50, 1000) starts at 232 and equals bytes 1,000 to 1,049 of
// Counting(1050).
std::vector<unsigned char> Counting(int size, int start = 0) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(start + i);
  return bytes;
}

std::vector<unsigned char> ReadOut(RingBuffer* ring, int size, int peek = 0) {
  std::vector<unsigned char> out(static_cast<std::size_t>(size));
  EXPECT_EQ(RingBuffer_Read(ring, out.data(), size, peek), 0);
  return out;
}

class RingBufferTest : public ::testing::Test {
 protected:
  RingBufferTest() { RingBuffer_Init(&ring_); }
  ~RingBufferTest() override { RingBuffer_Release(&ring_); }

  RingBuffer ring_;
};

TEST_F(RingBufferTest, GrowsToTheRequestPlusHalfAgainTheHeldBytesPlus1000) {
  ASSERT_EQ(RingBuffer_Reserve(&ring_, 100), 0);
  EXPECT_EQ(ring_.capacity, 1100);
  // Room enough: no growth.
  ASSERT_EQ(RingBuffer_Reserve(&ring_, 1100), 0);
  EXPECT_EQ(ring_.capacity, 1100);

  // 1,000 bytes held that wrap past the end of the 1,100 bytes.
  ASSERT_EQ(RingBuffer_Write(&ring_, Counting(900).data(), 900), 0);
  ReadOut(&ring_, 900);
  const std::vector<unsigned char> held = Counting(1000, 7);
  // The positions stay at 900 after the read, so 200 of these bytes fill the storage to its end
  // and 800 go to the start.
  ASSERT_EQ(RingBuffer_Write(&ring_, held.data(), 1000), 0);
  ASSERT_EQ(ring_.capacity, 1100);
  ASSERT_EQ(ring_.readPosition, 900);

  // 100 bytes are free and 200 are wanted, so the ring grows. The held bytes move over in reading
  // order, which puts the first one at 0.
  ASSERT_EQ(RingBuffer_Reserve(&ring_, 200), 0);
  EXPECT_EQ(ring_.capacity, 200 + 1500 + 1000);
  EXPECT_EQ(ring_.readPosition, 0);
  EXPECT_EQ(ring_.writePosition, 1000);
  EXPECT_EQ(ring_.heldBytes, 1000);
  EXPECT_EQ(std::vector<unsigned char>(ring_.storage, ring_.storage + 1000), held);
}

TEST_F(RingBufferTest, ReadsNothingWhenTooFewAreHeldAndPeekingLeavesTheRing) {
  RingBuffer_Write(&ring_, Counting(8).data(), 8);
  // A copy of the fields for comparison; its storage pointer is the ring's own, so it must not be
  // released.
  const RingBuffer before = ring_;
  // The fill value shows whether a refused read wrote part of the data.
  std::vector<unsigned char> out(10, 0xEE);
  EXPECT_EQ(RingBuffer_Read(&ring_, out.data(), 10, 0), -1);
  EXPECT_EQ(out, std::vector<unsigned char>(10, 0xEE));
  EXPECT_EQ(ring_.heldBytes, 8);

  EXPECT_EQ(ReadOut(&ring_, 8, 1), Counting(8));
  EXPECT_EQ(ring_.readPosition, before.readPosition);
  EXPECT_EQ(ring_.heldBytes, 8);
  EXPECT_EQ(ReadOut(&ring_, 8), Counting(8));
  EXPECT_EQ(ring_.heldBytes, 0);
  EXPECT_EQ(RingBuffer_Read(&ring_, out.data(), -1, 0), -1);
  EXPECT_EQ(RingBuffer_Reserve(&ring_, -1), -1);
}

TEST_F(RingBufferTest, ReadsAndWritesAcrossTheEndOfTheStorageKeepTheOrder) {
  RingBuffer_Reserve(&ring_, 100);  // 1,100 bytes
  RingBuffer_Write(&ring_, Counting(1050).data(), 1050);
  ReadOut(&ring_, 1000);
  // 50 held at 1,000..1,049; the next 100 wrap to the start.
  RingBuffer_Write(&ring_, Counting(100, 50).data(), 100);
  EXPECT_EQ(ring_.capacity, 1100);
  EXPECT_EQ(ring_.writePosition, 50);
  std::vector<unsigned char> expected = Counting(50, 1000);
  const std::vector<unsigned char> wrapped = Counting(100, 50);
  expected.insert(expected.end(), wrapped.begin(), wrapped.end());
  // Peeking compares the whole run across the end, 100 + 50 bytes, and leaves it in place to be
  // read again in two parts.
  EXPECT_EQ(ReadOut(&ring_, 150, 1), expected);
  EXPECT_EQ(ReadOut(&ring_, 50), Counting(50, 1000));
  EXPECT_EQ(ReadOut(&ring_, 100), Counting(100, 50));
  EXPECT_EQ(ring_.heldBytes, 0);
}

TEST_F(RingBufferTest, RandomWritesAndReadsMatchASimpleQueue) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    // Each seed starts with an empty ring, like the new deque; a released ring can be used again
    // without another init.
    RingBuffer_Release(&ring_);
    std::mt19937 random(seed);
    std::deque<unsigned char> reference;
    unsigned char next = 0;
    for (int step = 0; step < 2000; ++step) {
      const int size = std::uniform_int_distribution<int>(0, 1500)(random);
      // 0 writes, 1 peeks and 2 reads. A size may exceed what is held, which covers the refusal as
      // well.
      const int kind = std::uniform_int_distribution<int>(0, 2)(random);
      if (kind == 0) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        for (unsigned char& byte : bytes) byte = next++;
        ASSERT_EQ(RingBuffer_Write(&ring_, bytes.data(), size), 0);
        reference.insert(reference.end(), bytes.begin(), bytes.end());
      } else {
        std::vector<unsigned char> out(static_cast<std::size_t>(size));
        const int peek = kind == 1 ? 1 : 0;
        const int result = RingBuffer_Read(&ring_, out.data(), size, peek);
        if (size > static_cast<int>(reference.size())) {
          ASSERT_EQ(result, -1);
          continue;
        }
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), reference.begin()))
            << "seed " << seed << " step " << step;
        if (peek == 0) reference.erase(reference.begin(), reference.begin() + size);
      }
      ASSERT_EQ(ring_.heldBytes, static_cast<int>(reference.size()));
      ASSERT_LE(ring_.heldBytes, ring_.capacity);
    }
  }
}

TEST_F(RingBufferTest, AFailedGrowthEmptiesTheRingAndLogsTheSizeTried) {
  RingBuffer_Write(&ring_, Counting(100).data(), 100);
  Log_ClearMemoryText();
  // The held 100 bytes add 150 and the fixed extra adds 1,000, so the total passes the 32-bit
  // maximum by 650.
  EXPECT_EQ(RingBuffer_Reserve(&ring_, std::numeric_limits<std::int32_t>::max() - 500), -1);
  // The old storage goes too: the 100 held bytes are lost, and the ring is left empty.
  EXPECT_EQ(ring_.storage, nullptr);
  EXPECT_EQ(ring_.heldBytes, 0);
  EXPECT_EQ(ring_.capacity, 0);
  EXPECT_NE(Log_GetMemoryText().find(u"リングバッファの再確保に失敗しました(確保しようとしたサイズ "),
            std::u16string::npos);
  // The ring works again afterwards.
  ASSERT_EQ(RingBuffer_Write(&ring_, Counting(5).data(), 5), 0);
  EXPECT_EQ(ReadOut(&ring_, 5), Counting(5));
}

}  // namespace
