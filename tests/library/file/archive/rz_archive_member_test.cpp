/*
 * Tests the coding of single members and of the archive head apart from whole archives. The test
 * encoder produces stored bytes and their sizes, EntryOf turns the sizes into a file entry, and
 * the library has to decode the bytes back. StoredBlockWindow feeds the same stored bytes in
 * pieces, so that decoding from a sliding window can be compared with decoding from memory.
 * Damaged, truncated and undersized input is tried along with intact data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "library/file/archive/RzArchive_Member.h"
#include "tests/support/archive/member_encoder.h"
#include "tests/support/archive/sample_data.h"

namespace {

using test_support::Bytes;
using test_support::MemberForm;

Bytes Sample(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7 + i / 100) % 23);
  return data;
}

// Sets just the three sizes and leaves the other fields zero, which is enough because the tests
// hand the stored region to the decoder directly instead of locating it by offset.
RuZiv::RzaFileEntry EntryOf(const test_support::EncodedMember& member) {
  RuZiv::RzaFileEntry entry{};
  entry.dataSize = member.dataSize;
  entry.lzSize = member.lzSize;
  entry.huffmanSize = member.huffmanSize;
  return entry;
}

RuZiv::RzaKey MemberKey() {
  RuZiv::RzaKey key;
  // Length zero makes the derivation measure the literal itself.
  RuZiv::RzaKey_Derive(0, "QPVNKWTMA.DATAREAMAP", &key);
  return key;
}

TEST(RzArchiveMember, EveryFormRoundTripsScrambled) {
  const RuZiv::RzaKey key = MemberKey();
  for (MemberForm form :
       {MemberForm::kPlain, MemberForm::kLz, MemberForm::kHuffman, MemberForm::kLzHuffman}) {
    for (std::uint8_t kilobytes : {std::uint8_t{1}, std::uint8_t{2}, RuZiv::kRzaHuffmanWhole}) {
      // 2048 and 2049 lie on either side of the partial limit for one kilobyte; 4097 is the first
      // size above it for two.
      for (std::size_t size : {0u, 100u, 2048u, 2049u, 4097u, 30000u}) {
        SCOPED_TRACE(testing::Message()
                     << "form " << static_cast<int>(form) << " K " << int{kilobytes} << " size " << size);
        const Bytes data = Sample(size);
        const auto member = test_support::EncodeMember(data, form, kilobytes);
        const RuZiv::RzaFileEntry entry = EntryOf(member);
        // The stored size has to follow from the entry alone, since that is how a walk over an
        // archive knows how many bytes to take.
        ASSERT_EQ(RuZiv::RzaMember_StoredSize(entry, kilobytes), member.stored.size());
        Bytes region = member.stored;
        RuZiv::RzaMember_Xor(region.data(), region.size(), key, entry.dataSize);
        // An empty region has no first byte to look at.
        if (!region.empty()) {
          // The XOR starts at the position given by the decoded size, not at zero: for size 100
          // the first byte takes key.bytes[2], as 100 % 7 is 2.
          EXPECT_EQ(region[0], member.stored[0] ^ key.bytes[size % 7]);
        }
        // XOR with the same key and position undoes itself, so this restores the stored bytes for
        // the decoder.
        RuZiv::RzaMember_Xor(region.data(), region.size(), key, entry.dataSize);
        Bytes out(size);
        EXPECT_EQ(
            RuZiv::RzaMember_Decode(region.data(), region.size(), entry, kilobytes, out.data(), out.size()),
            static_cast<std::int64_t>(size));
        EXPECT_EQ(out, data);
      }
    }
  }
}

TEST(RzArchiveMember, PartialStartsAboveTwiceTheKilobytes) {
  EXPECT_FALSE(RuZiv::RzaMember_IsPartial(2048, 1));
  EXPECT_TRUE(RuZiv::RzaMember_IsPartial(2049, 1));
  // The whole setting switches the partial form off, even for a gigabyte.
  EXPECT_FALSE(RuZiv::RzaMember_IsPartial(1u << 30, RuZiv::kRzaHuffmanWhole));
  const auto whole = test_support::EncodeMember(Sample(2048), MemberForm::kHuffman, 1);
  EXPECT_EQ(whole.stored.size(), whole.huffmanSize);
  const auto partial = test_support::EncodeMember(Sample(2049), MemberForm::kHuffman, 1);
  EXPECT_EQ(partial.stored.size(), partial.huffmanSize + 1);
  // With one kilobyte, the first and last 1024 of the 2049 bytes are coded. Only index 1024 is
  // left between them, and it is stored plain after the coded data.
  EXPECT_EQ(partial.stored.back(), Sample(2049)[1024]);  // the one plain middle byte
}

TEST(RzArchiveMember, DamagedRegionsFail) {
  for (MemberForm form :
       {MemberForm::kPlain, MemberForm::kLz, MemberForm::kHuffman, MemberForm::kLzHuffman}) {
    for (std::uint8_t kilobytes : {std::uint8_t{1}, RuZiv::kRzaHuffmanWhole}) {
      SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " K " << int{kilobytes});
      const Bytes data = Sample(6000);
      const auto member = test_support::EncodeMember(data, form, kilobytes);
      const RuZiv::RzaFileEntry entry = EntryOf(member);
      Bytes out(data.size());
      const Bytes& region = member.stored;
      // One stored byte missing is enough to fail, in each form.
      EXPECT_EQ(
          RuZiv::RzaMember_Decode(region.data(), region.size() - 1, entry, kilobytes, out.data(), out.size()),
          RuZiv::kArchiveDecodeFailed);
      // The output buffer must hold the whole member; one byte less is refused.
      EXPECT_EQ(
          RuZiv::RzaMember_Decode(region.data(), region.size(), entry, kilobytes, out.data(), out.size() - 1),
          RuZiv::kArchiveDecodeFailed);
      RuZiv::RzaFileEntry huge = entry;
      // Sizes just below the 64-bit maximum would wrap around if added to something without care.
      // A field holding kRzaNone stays as it is, since changing it would change the member's form.
      if (huge.lzSize != RuZiv::kRzaNone) huge.lzSize = ~std::uint64_t{0} - 1;
      if (huge.huffmanSize != RuZiv::kRzaNone) huge.huffmanSize = ~std::uint64_t{0} - 1;
      if (huge.lzSize != RuZiv::kRzaNone || huge.huffmanSize != RuZiv::kRzaNone) {
        EXPECT_EQ(
            RuZiv::RzaMember_Decode(region.data(), region.size(), huge, kilobytes, out.data(), out.size()),
            RuZiv::kArchiveDecodeFailed);
      }
      // A changed byte may still decode to something, so the result is not checked. The point is
      // that the decoder returns whatever the bytes say.
      for (std::size_t at = 0; at < region.size(); at += 17) {
        Bytes damaged = region;
        damaged[at] ^= 0x3C;
        RuZiv::RzaMember_Decode(damaged.data(), damaged.size(), entry, kilobytes, out.data(), out.size());
      }
    }
  }
}

// A stored block handed to the decoders as a streamed archive file hands
// it: a window of the given least size slid along it, failing to read from
// failAt bytes on.
class StoredBlockWindow final : public RuZiv::RzaInputWindow {
 public:
  // Keeps a reference to the block, which must outlive the window. The default failAt lets each
  // read succeed.
  StoredBlockWindow(const Bytes& block, std::size_t leastBytes, std::size_t failAt = SIZE_MAX)
      : RzaInputWindow(block.size(), leastBytes), block_(block), failAt_(failAt) {}

 private:
  bool ReadNext(std::uint8_t* to, std::size_t length) override {
    // A failed read leaves next_ where it was, so a repeated request of the same length fails
    // again. There is no check against the block's end: the base class knows the block size and
    // must not ask for more.
    if (next_ + length > failAt_) return false;
    std::memcpy(to, block_.data() + next_, length);
    next_ += length;
    return true;
  }

  const Bytes& block_;
  std::size_t failAt_;
  // Reads only move forward, so each decoding needs a new window.
  std::size_t next_ = 0;
};

// The bytes in out count only when result is not negative.
struct WindowedResult {
  std::int64_t result;
  Bytes out;
};

WindowedResult DecodeThroughWindow(RuZiv::RzaInputWindow* window, const RuZiv::RzaFileEntry& entry) {
  WindowedResult decoded{RuZiv::kArchiveDecodeFailed, Bytes(entry.dataSize)};
  // The window has to be filled once before decoding starts. If that first read fails, the result
  // stays at the failure it was preset to.
  if (window->Fill()) {
    decoded.result = RuZiv::RzaMember_DecodeFrom(window, entry, decoded.out.data(), decoded.out.size());
  }
  return decoded;
}

// A member of one coded block decodes alike from a window slid along its
// stored bytes, whatever the window's size and so wherever a piece cuts a
// code, as from the whole block in memory: also damaged, where both fail
// or give the same bytes; and a read that fails fails the decoding.
TEST(RzArchiveMember, OneBlockMembersDecodeAlikeThroughAWindowOfAnySize) {
  const Bytes data = test_support::MixedData(200000);
  for (MemberForm form : {MemberForm::kLz, MemberForm::kHuffman, MemberForm::kLzHuffman}) {
    const auto member = test_support::EncodeMember(data, form, RuZiv::kRzaHuffmanWhole);
    const RuZiv::RzaFileEntry entry = EntryOf(member);
    // DecodeFrom is used here for members stored as one coded block, which is why the whole
    // setting is used throughout this test.
    ASSERT_TRUE(RuZiv::RzaMember_IsOneBlock(entry, RuZiv::kRzaHuffmanWhole));
    // The smallest window moves often and so cuts codes at many places; the larger ones take
    // longer pieces at a time.
    for (std::size_t leastBytes : {std::size_t{16}, std::size_t{1000}, std::size_t{65536}}) {
      SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " window " << leastBytes);
      StoredBlockWindow window(member.stored, leastBytes);
      const WindowedResult decoded = DecodeThroughWindow(&window, entry);
      EXPECT_EQ(decoded.result, static_cast<std::int64_t>(data.size()));
      EXPECT_TRUE(decoded.out == data);

      // A read reaching past the middle of the stored bytes fails, whether that is the first fill
      // or a later one.
      StoredBlockWindow failing(member.stored, leastBytes, member.stored.size() / 2);
      EXPECT_EQ(DecodeThroughWindow(&failing, entry).result, RuZiv::kArchiveDecodeFailed);

      // Damage is placed every 13 bytes near the start, then at a step that gives at most 37 more
      // places, which keeps the number of decodings bounded.
      const std::size_t step = member.stored.size() / 37 + 1;
      for (std::size_t at = 0; at < member.stored.size(); at += at < 700 ? 13 : step) {
        Bytes damaged = member.stored;
        damaged[at] ^= 0x5A;
        Bytes whole(data.size());
        const std::int64_t expected = RuZiv::RzaMember_Decode(damaged.data(), damaged.size(), entry,
                                                              RuZiv::kRzaHuffmanWhole, whole.data(), whole.size());
        StoredBlockWindow damagedWindow(damaged, leastBytes);
        const WindowedResult windowed = DecodeThroughWindow(&damagedWindow, entry);
        ASSERT_EQ(windowed.result, expected) << "damage at " << at;
        // After a failure the two outputs may have been filled to different points, so the bytes
        // are compared only on success.
        if (expected >= 0) {
          ASSERT_TRUE(windowed.out == whole) << "damage at " << at;
        }
      }
    }
  }
}

TEST(RzArchiveHead, DecodesEveryStoredForm) {
  const Bytes head = Sample(5000);
  RuZiv::RzaKey key, otherKey;
  RuZiv::RzaKey_Derive(0, "", &key);
  RuZiv::RzaKey_Derive(0, "another key", &otherKey);
  for (bool plain : {false, true}) {
    for (bool scrambled : {false, true}) {
      SCOPED_TRACE(testing::Message() << "plain " << plain << " scrambled " << scrambled);
      RuZiv::RzaHeader header{};
      header.headSize = static_cast<std::uint32_t>(head.size());
      // Both flags are negative in sense: zero means a scrambled and coded head.
      header.flags = static_cast<std::uint8_t>((scrambled ? 0 : RuZiv::kRzaFlagNotScrambled) |
                                               (plain ? RuZiv::kRzaFlagHeadPlain : 0));
      Bytes stored = test_support::EncodeHead(head, plain, scrambled ? &key : nullptr);
      Bytes out(head.size());
      // Without scrambling the key given is irrelevant.
      const RuZiv::RzaKey& used = scrambled ? key : otherKey;
      EXPECT_EQ(RuZiv::RzaHead_Decode(stored.data(), stored.size(), header, used, out.data(), out.size()),
                static_cast<std::int64_t>(head.size()));
      EXPECT_EQ(out, head);

      // Encoded afresh, so the truncation test does not depend on what the decoding above did to
      // its input.
      Bytes truncated = test_support::EncodeHead(head, plain, scrambled ? &key : nullptr);
      truncated.resize(truncated.size() / 2);
      EXPECT_EQ(
          RuZiv::RzaHead_Decode(truncated.data(), truncated.size(), header, used, out.data(), out.size()),
          RuZiv::kArchiveDecodeFailed);
    }
  }
}

TEST(RzArchiveHead, WrongKeyOrSmallBufferFails) {
  const Bytes head = Sample(3000);
  RuZiv::RzaKey key, wrong;
  RuZiv::RzaKey_Derive(0, "right", &key);
  RuZiv::RzaKey_Derive(0, "wrong", &wrong);
  RuZiv::RzaHeader header{};
  header.headSize = static_cast<std::uint32_t>(head.size());
  Bytes stored = test_support::EncodeHead(head, false, &key);
  Bytes out(head.size());
  const std::int64_t result =
      RuZiv::RzaHead_Decode(stored.data(), stored.size(), header, wrong, out.data(), out.size());
  // A wrong key may by chance give data that still decodes, so different bytes are accepted as
  // well as a reported failure.
  EXPECT_TRUE(result == RuZiv::kArchiveDecodeFailed || out != head);
  // Encoded again for the same reason as above: the first decoding was given the buffer to work
  // on.
  stored = test_support::EncodeHead(head, false, &key);
  EXPECT_EQ(RuZiv::RzaHead_Decode(stored.data(), stored.size(), header, key, out.data(), out.size() - 1),
            RuZiv::kArchiveDecodeFailed);
}

}  // namespace
