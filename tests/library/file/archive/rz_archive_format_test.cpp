/*
 * Checks the readers of the archive's header, name, file and directory records against bytes laid
 * out by hand. Each test appends little-endian fields with ByteBuilder, passes the buffer and its
 * size to a reader, then compares the decoded fields or the refusal. The record tests put padding
 * before the data, so that offsets have to be applied to reach it. No state passes from one test
 * to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/file/archive/RzArchive_Format.h"
#include "tests/support/byte_builder.h"

namespace {

using test_support::ByteBuilder;

ByteBuilder HeaderBytes(std::uint16_t magic, std::uint16_t version, std::uint32_t flags = 0) {
  // The fields take 49 bytes and the fill brings them to 64. The fill is 0xEE, not zero, so a
  // field read from too far along gets a wrong value.
  ByteBuilder b;
  b.U16(magic).U16(version).U32(1234).U64(64).U64(5000).U64(100).U64(300).U32(936).U32(flags).U8(3).Fill(
      15, 0xEE);
  return b;
}

TEST(RzArchiveFormat, ReadsTheHeaderFieldByField) {
  const auto bytes = HeaderBytes(0x5844, 8, 0x0302).bytes();
  ASSERT_EQ(bytes.size(), RuZiv::kRzaHeaderSize);
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[1], 0x58);
  RuZiv::RzaHeader header;
  ASSERT_EQ(RuZiv::RzaHeader_Read(bytes.data(), bytes.size(), &header), RuZiv::RzaHeaderResult::kOk);
  EXPECT_EQ(header.headSize, 1234u);
  EXPECT_EQ(header.dataStart, 64u);
  EXPECT_EQ(header.headPosition, 5000u);
  EXPECT_EQ(header.fileTableOffset, 100u);
  EXPECT_EQ(header.directoryTableOffset, 300u);
  EXPECT_EQ(header.codePage, 936u);
  EXPECT_EQ(header.flags, 0x02);  // only the first byte of the field
  EXPECT_EQ(header.huffmanKilobytes, 3);
}

TEST(RzArchiveFormat, RefusesOtherMagicVersionsAndShortHeaders) {
  struct Case {
    std::uint16_t magic, version;
    RuZiv::RzaHeaderResult expected;
  };
  // The versions on either side of 8 come with the right magic, so the version alone decides.
  // 0x4458 is the right magic with its bytes swapped.
  const Case cases[] = {{0x5844, 7, RuZiv::RzaHeaderResult::kWrongVersion},
                        {0x5844, 9, RuZiv::RzaHeaderResult::kWrongVersion},
                        {0x4458, 8, RuZiv::RzaHeaderResult::kWrongMagic},
                        {0x0000, 8, RuZiv::RzaHeaderResult::kWrongMagic}};
  RuZiv::RzaHeader header;
  for (const Case& c : cases) {
    const auto bytes = HeaderBytes(c.magic, c.version).bytes();
    EXPECT_EQ(RuZiv::RzaHeader_Read(bytes.data(), bytes.size(), &header), c.expected)
        << c.magic << " " << c.version;
  }
  const auto bytes = HeaderBytes(0x5844, 8).bytes();
  // Magic and version are right here, so one missing byte is the sole reason to refuse.
  EXPECT_EQ(RuZiv::RzaHeader_Read(bytes.data(), 63, &header), RuZiv::RzaHeaderResult::kTooShort);
}

TEST(RzArchiveFormat, UnknownCodePagesReadAs932) {
  for (std::uint32_t known : {932u, 936u, 949u, 950u, 1200u, 1201u, 1252u, 32764u, 32766u, 32767u, 65001u}) {
    EXPECT_EQ(RuZiv::RzaHeader_CodePage(known), known);
  }
  // 32765 lies between two accepted values, so a plain range check would let it through.
  for (std::uint32_t unknown : {0u, 437u, 32765u, 65000u})
    EXPECT_EQ(RuZiv::RzaHeader_CodePage(unknown), 932u);
}

TEST(RzArchiveFormat, NameRecords) {
  // A name takes length / 4 + 1 units of four bytes, so a terminating zero fits: 4 bytes need 2
  // units, 3 need 1.
  EXPECT_EQ(RuZiv::RzaName_Units(4), 2);
  EXPECT_EQ(RuZiv::RzaName_Units(3), 1);
  EXPECT_EQ(RuZiv::RzaName_Units(0), 1);
  const std::string upper = "ABCD";
  EXPECT_EQ(RuZiv::RzaName_CheckValue(reinterpret_cast<const std::uint8_t*>(upper.data()), 4),
            'A' + 'B' + 'C' + 'D');
  // The sum is 76500, which wraps to 10964 in 16 bits. Bytes added as signed would give 65236
  // instead.
  const std::string highBytes(300, '\xFF');
  EXPECT_EQ(RuZiv::RzaName_CheckValue(reinterpret_cast<const std::uint8_t*>(highBytes.data()), 300),
            static_cast<std::uint16_t>(300 * 255));

  // The record starts at 4 and takes 2 + 2 + 8 + 8 bytes, so it ends exactly at the head's end,
  // 24. 266 is 65 + 66 + 67 + 68.
  const auto head = ByteBuilder()
                        .Fill(4, 0)
                        .U16(2)
                        .U16(266)
                        .Raw(std::string_view("ABCD\0\0\0\0", 8))
                        .Raw(std::string_view("AbcD\0\0\0\0", 8))
                        .bytes();
  RuZiv::RzaNameEntry name;
  ASSERT_TRUE(RuZiv::RzaNameEntry_Read(head.data(), head.size(), 4, &name));
  EXPECT_EQ(name.units, 2);
  EXPECT_EQ(name.checkValue, 266);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.upperCased)), "ABCD");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.stored)), "AbcD");
  EXPECT_FALSE(RuZiv::RzaNameEntry_Read(head.data(), head.size() - 1, 4, &name));
  // Two bytes remain at this offset, enough for the unit count but not for the check value.
  EXPECT_FALSE(RuZiv::RzaNameEntry_Read(head.data(), head.size(), head.size() - 2, &name));
  EXPECT_FALSE(RuZiv::RzaNameEntry_Read(head.data(), head.size(), ~std::uint64_t{0}, &name));
}

TEST(RzArchiveFormat, FileAndDirectoryRecords) {
  ByteBuilder b;
  b.Fill(8, 0);  // table starts at 8
  // Each value differs and needs more than 32 bits, so swapped or shortened fields show.
  for (std::uint64_t v = 1; v <= 9; ++v) b.U64(v * 0x0101010101ull);
  b.U64(72).U64(RuZiv::kRzaNone).U64(3).U64(144);
  const auto head = b.bytes();
  RuZiv::RzaFileEntry file;
  ASSERT_TRUE(RuZiv::RzaFileEntry_Read(head.data(), head.size(), 8, 0, &file));
  EXPECT_EQ(file.nameOffset, 0x0101010101ull);
  EXPECT_EQ(file.attributes, 2 * 0x0101010101ull);
  EXPECT_EQ(file.creationTime, 3 * 0x0101010101ull);
  EXPECT_EQ(file.lastAccessTime, 4 * 0x0101010101ull);
  EXPECT_EQ(file.lastWriteTime, 5 * 0x0101010101ull);
  EXPECT_EQ(file.dataOffset, 6 * 0x0101010101ull);
  EXPECT_EQ(file.dataSize, 7 * 0x0101010101ull);
  EXPECT_EQ(file.lzSize, 8 * 0x0101010101ull);
  EXPECT_EQ(file.huffmanSize, 9 * 0x0101010101ull);
  RuZiv::RzaDirectoryEntry directory;
  // The directory record follows the 72-byte file record: 8 + 72 = 80, and its 32 bytes end at
  // 112, the head's size.
  ASSERT_TRUE(RuZiv::RzaDirectoryEntry_Read(head.data(), head.size(), 8, 72, &directory));
  EXPECT_EQ(directory.fileEntryOffset, 72u);
  EXPECT_EQ(directory.parentOffset, RuZiv::kRzaNone);
  EXPECT_EQ(directory.memberCount, 3u);
  EXPECT_EQ(directory.firstMemberOffset, 144u);
  // Records that do not lie wholly inside the head.
  EXPECT_FALSE(RuZiv::RzaFileEntry_Read(head.data(), head.size(), 8, 72 - 71 + 32, &file));
  EXPECT_FALSE(RuZiv::RzaDirectoryEntry_Read(head.data(), head.size(), 8, 73, &directory));
  EXPECT_FALSE(RuZiv::RzaDirectoryEntry_Read(head.data(), head.size(), ~std::uint64_t{0}, 0, &directory));
  // Added to 8, this offset wraps round to 3, where a whole record would seem to fit.
  EXPECT_FALSE(RuZiv::RzaFileEntry_Read(head.data(), head.size(), 8, ~std::uint64_t{0} - 4, &file));
}

}  // namespace
