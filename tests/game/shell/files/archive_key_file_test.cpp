// GameFile.data: a written key reads back, its bytes lie where the layout
// puts them under a scramble worked out here from its definition, and
// damaged files give no key instead of a crash.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/files/archive_key_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Ten header bytes, 17,715 scrambled bytes (10 to 17,724) and one closing byte make 17,726.
constexpr std::size_t kFileSize = 17726;
const std::string kKey30 = "abcdefghijklmnopqrstuvwxyz0123";

// The scramble stream straight from its definition: the C run time's
// generator (state * 214013 + 2531011, result bits 16-30) seeded with 0xBA,
// one byte (result AND 0xFF000) >> 12 for each of bytes 10 to 17,724.
std::vector<std::uint8_t> ReferenceStream() {
  std::uint32_t state = 0xBA;
  std::vector<std::uint8_t> stream;
  for (std::size_t at = 10; at < 17725; ++at) {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The first step gives
    // 186 * 214013 + 2531011 = 42337429.
    state = state * 214013u + 2531011u;
    const std::uint32_t result = (state >> 16) & 0x7FFF;
    // The result has 15 bits, so the mask leaves just bits 12 to 14 and the stream holds values
    // from 0 to 7. The first result is 646, which gives 0 and leaves byte 10 as it is.
    stream.push_back(static_cast<std::uint8_t>((result & 0xFF000) >> 12));
  }
  return stream;
}

// XOR undoes itself, so the stream that scrambles also restores. The text must be at least 17,725
// bytes long, which the caller asserts before coming here.
std::string Unscrambled(std::string bytes) {
  const std::vector<std::uint8_t> stream = ReferenceStream();
  for (std::size_t i = 0; i < stream.size(); ++i) bytes[10 + i] = static_cast<char>(bytes[10 + i] ^ stream[i]);
  return bytes;
}

// Plain char may be signed, in which case a byte such as 0x91 would compare as a negative number.
std::uint8_t ByteAt(const std::string& bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

class ArchiveKeyFileTest : public test_support::TempDirTest {
 protected:
  std::string path() const { return dir / "GameFile.data"; }
  std::string Write(const std::string& key, const std::string& second = "") {
    return WriteArchiveKeyFile(path(), key, "vrim", second);
  }
};

TEST_F(ArchiveKeyFileTest, TheScrambleIsTheStreamOfItsDefinition) {
  // XOR with zero bytes leaves the bare stream, so each byte can be compared with the reference
  // directly.
  std::string bytes(kFileSize, '\0');
  ScrambleArchiveKeyFile(bytes);
  const std::vector<std::uint8_t> stream = ReferenceStream();
  for (std::size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(ByteAt(bytes, 10 + i), stream[i]) << "byte " << 10 + i;
  EXPECT_EQ(bytes.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(bytes[17725], '\0');
}

TEST_F(ArchiveKeyFileTest, AThirtyCharacterKeyLiesAtStride556AndReadsBack) {
  ASSERT_EQ(Write(kKey30, "xy"), "OK");
  const std::string bytes = dir.ReadFile("GameFile.data");
  ASSERT_EQ(bytes.size(), kFileSize);
  EXPECT_EQ(bytes.substr(0, 8), "\xE5\xED\xA1\x9C\xBA\x5F\x9A\x63");
  // Byte 8 holds the length of the second text, here "xy", and byte 9 the length of the key.
  EXPECT_EQ(ByteAt(bytes, 8), 2);
  EXPECT_EQ(ByteAt(bytes, 9), 30);
  EXPECT_EQ(ByteAt(bytes, 17725), 0x91);
  const std::string plain = Unscrambled(bytes);
  // The "vrim" text fills a field of ten bytes, padded with zeros, and the key begins right behind
  // it at byte 20.
  EXPECT_EQ(plain.substr(10, 10), std::string("vrim\0\0\0\0\0\0", 10));
  // Character i lies at 20 + 556 * i, so the last of the thirty is at 16144.
  for (std::size_t i = 0; i < kKey30.size(); ++i) EXPECT_EQ(plain[20 + 556 * i], kKey30[i]) << "character " << i;
  // The second text uses the same stride, 32 bytes after the key character of the same index.
  EXPECT_EQ(plain[20 + 32], 'x');
  EXPECT_EQ(plain[20 + 556 + 32], 'y');
  EXPECT_EQ(ByteAt(plain, 20 + 64), static_cast<std::uint8_t>(~'x'));
  // Between the first two key characters no byte may be zero; the two positions left out hold the
  // known values checked above.
  for (std::size_t at = 21; at < 20 + 556; ++at) {
    if (at != 20 + 32 && at != 20 + 64) {
      ASSERT_NE(plain[at], '\0') << "filler at " << at;
    }
  }
  EXPECT_EQ(ReadArchiveKeyFile(path()), kKey30);
}

TEST_F(ArchiveKeyFileTest, ChangedFillerStillGivesTheKey) {
  ASSERT_EQ(Write(kKey30), "OK");
  std::string bytes = dir.ReadFile("GameFile.data");
  // Byte 21 lies between the first two key characters and byte 17000 beyond the last one, so
  // neither carries any of the key.
  bytes[21] = static_cast<char>(bytes[21] ^ 0x55);
  bytes[17000] = static_cast<char>(bytes[17000] ^ 0x55);
  dir.WriteFile("GameFile.data", bytes);
  EXPECT_EQ(ReadArchiveKeyFile(path()), kKey30);
}

struct DamageCase {
  const char* name;
  void (*damage)(std::string& bytes);
};

// googletest finds this by argument lookup and prints the case's name in place of the raw bytes of
// its pointers.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The base already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedKeyFileTest : public ArchiveKeyFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedKeyFileTest, GivesNoKey) {
  ASSERT_EQ(Write(kKey30), "OK");
  std::string bytes = dir.ReadFile("GameFile.data");
  GetParam().damage(bytes);
  dir.WriteFile("GameFile.data", bytes);
  EXPECT_EQ(ReadArchiveKeyFile(path()), "");
}

// Each case spoils one thing in a good file. "OnlyTheHeader" keeps the length byte of 30 but none
// of the bytes it speaks of, so the length alone must not be believed.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedKeyFileTest,
    ::testing::Values(DamageCase{"WrongTrailer", [](std::string& b) { b[17725] = 0x00; }},
                      DamageCase{"KeyLengthZero", [](std::string& b) { b[9] = 0; }},
                      DamageCase{"OneByteShort", [](std::string& b) { b.pop_back(); }},
                      DamageCase{"OnlyTheHeader", [](std::string& b) { b.resize(10); }},
                      DamageCase{"Empty", [](std::string& b) { b.clear(); }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(ArchiveKeyFileTest, TheLongestKeyReadsBack) {
  // The length is stored in a single byte, so 255 is the most it can tell; the refusal of 256 is
  // tested below.
  const std::string key(255, 'k');
  ASSERT_EQ(Write(key, std::string(255, 's')), "OK");
  EXPECT_EQ(ReadArchiveKeyFile(path()), key);
}

TEST_F(ArchiveKeyFileTest, AOneCharacterKeyWithALongerSecondTextStaysInTheFile) {
  // The second text has more characters than the key, and its extra ones must neither lengthen the
  // file nor disturb the key.
  ASSERT_EQ(Write("k", "second"), "OK");
  EXPECT_EQ(dir.ReadFile("GameFile.data").size(), kFileSize);
  EXPECT_EQ(ReadArchiveKeyFile(path()), "k");
}

TEST_F(ArchiveKeyFileTest, AKeyTheFileCannotHoldWritesNothing) {
  // The lengths 0 and 256 lie just outside what is accepted. The refusal has to come before the
  // file is opened, or an empty file would be left behind.
  EXPECT_EQ(Write(""), "");
  EXPECT_EQ(Write(std::string(256, 'k')), "");
  EXPECT_FALSE(dir.Exists("GameFile.data"));
}

TEST_F(ArchiveKeyFileTest, AMissingFileGivesNoKeyAndAnUnwritableOneSaysSo) {
  EXPECT_EQ(ReadArchiveKeyFile(path()), "");
  // The folder "missing" does not exist, so the file cannot be created in it.
  EXPECT_EQ(WriteArchiveKeyFile(dir / "missing/GameFile.data", kKey30, "vrim", ""), "FILE CAN'T OPEN.");
}

TEST(ArchiveKeyFileModesTest, UnknownModesDoNothing) {
  EXPECT_EQ(ReadWriteGameFileData("key", "vrim", 2, ""), "");
  EXPECT_EQ(ReadWriteGameFileData("key", "vrim", -1, ""), "");
}

}  // namespace
