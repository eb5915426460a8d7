/*
 * Checks the steps shared by the checked data files: telling plain from scrambled by the header,
 * undoing the scrambling, parsing, and comparing the check byte. ReadRecords goes through these
 * steps with the global g_DataBuffer on a minimal file format, and most tests build a file, write
 * it to the recorder's folder and read it back. Other tests look at the header functions and at
 * sealing directly. A file that ends too early is only marked damaged, while a wrong check byte
 * sets the file aside and ends the program.
 */
#include "game/data/files/data_file_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/messages/message_lookup.h"
#include "platform/win32/system/crt_rand.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace {

using game_test_support::ReportRecorder;
using test_gamedata::MakeDataFile;
using test_gamedata::MakeMapStyleFile;
using test_gamedata::Storage;
using test_support::ByteBuilder;

using Bytes = std::vector<std::uint8_t>;

// A reader of the simplest checked file: an int32 count and that many int32
// records, after the header, through the protocol every data reader follows.
struct ReadResult {
  // While this is false the other two fields keep their defaults and say nothing about the file.
  bool opened = false;
  bool damaged = false;
  std::vector<std::int32_t> records;
};

// The order matters: the header is judged before BeginDataFile prepares the buffer, and the keys
// it returns are needed by CheckDataFile once the records are parsed. The header size picks the
// header test, so the kind has no effect for map files.
ReadResult ReadRecords(const std::string& path, char kind, std::int32_t headerSize = kDataFileHeaderSize) {
  ReadResult result;
  result.opened = g_DataBuffer.LoadFile(path);
  if (!result.opened) return result;
  const bool plain = headerSize == kMapFileHeaderSize ? IsPlainMapFileHeader(g_DataBuffer.bytes())
                                                      : IsPlainDataFileHeader(g_DataBuffer.bytes(), kind);
  const DataFileKeys keys = BeginDataFile(path, g_DataBuffer, headerSize, kDataFileKeyLayout, plain);
  // ReadCount gives 0 if the rest cannot hold that many 4-byte records, so a bad count cannot make
  // the loop run on.
  const std::int32_t count = g_DataBuffer.ReadCount(4);
  for (std::int32_t i = 0; i < count; ++i) result.records.push_back(g_DataBuffer.ReadInt32());
  result.damaged = g_DataBuffer.damaged();
  // The check is skipped for a damaged buffer, because the parse then stopped early and the
  // position does not mark the end of the records. A failed check does not return. The damage mark
  // is copied before the buffer is released.
  if (!result.damaged) CheckDataFile(path, g_DataBuffer, headerSize, keys);
  g_DataBuffer.Release();
  return result;
}

// Negative, zero and largest values are mixed so that all four bytes of a record matter.
const std::vector<std::int32_t> kRecords = {1, -2, 300000, 0x7FFFFFFF, 0, 42};

Bytes RecordsBody(const std::vector<std::int32_t>& records) {
  ByteBuilder body;
  body.I32(static_cast<std::int32_t>(records.size()));
  for (std::int32_t record : records) body.I32(record);
  return body.bytes();
}

class DataFileReadingTest : public ::testing::Test {
 protected:
  // Selects the English messages, which the death test compares word for word.
  void SetUp() override { g_Language = 1; }
  std::string Write(const std::string& name, const Bytes& file) {
    recorder.dir().WriteFile(name, file);
    return recorder.dir() / name;
  }
  ReportRecorder recorder;
};

TEST_F(DataFileReadingTest, PlainAndScrambledFilesReadBackTheSameRecords) {
  for (char kind : {kDataFileKind, kCommonEventFileKind}) {
    for (Storage storage : {Storage::Plain(), Storage::Scrambled(1), Storage::Scrambled(99)}) {
      SCOPED_TRACE(testing::Message()
                   << kind << " scrambled " << storage.scrambled << " seed " << storage.timeSeed);
      const std::string path =
          Write("BasicData/File.dat", MakeDataFile(RecordsBody(kRecords), kind, storage));
      const ReadResult result = ReadRecords(path, kind);
      EXPECT_TRUE(result.opened);
      EXPECT_FALSE(result.damaged);
      EXPECT_EQ(result.records, kRecords);
    }
  }
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(DataFileReadingTest, MapStyleFilesWithTheLongerHeaderReadBackToo) {
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(5)}) {
    // The kind passed below is 0 because the map header test does not take one.
    const std::string path = Write("Map001.mps", MakeMapStyleFile(RecordsBody(kRecords), storage));
    EXPECT_EQ(ReadRecords(path, 0, kMapFileHeaderSize).records, kRecords);
  }
}

TEST_F(DataFileReadingTest, AScrambledFileDiffersOnlyInItsHeaderAndTheThreeLowBits) {
  const Bytes body = RecordsBody(kRecords);
  const Bytes plain = MakeDataFile(body, kDataFileKind, Storage::Plain());
  const Bytes scrambled = MakeDataFile(body, kDataFileKind, Storage::Scrambled());
  ASSERT_EQ(plain.size(), scrambled.size());
  EXPECT_TRUE(IsPlainDataFileHeader(plain, kDataFileKind));
  EXPECT_FALSE(IsPlainDataFileHeader(plain, kCommonEventFileKind));
  EXPECT_FALSE(IsPlainDataFileHeader(scrambled, kDataFileKind));
  // Any seed that is not zero tells a scrambled file from a plain one.
  EXPECT_TRUE(ReadDataFileKeys(scrambled, kDataFileKeyLayout).AnySeed());
  EXPECT_FALSE(ReadDataFileKeys(plain, kDataFileKeyLayout).AnySeed());
  // Masking with ~7 removes the three low bits, so 0x41 and 0x46 count as equal while 0x41 and
  // 0x49 do not.
  for (std::size_t i = kDataFileHeaderSize; i < plain.size(); ++i)
    EXPECT_EQ((plain[i] ^ scrambled[i]) & ~7, 0);
  EXPECT_NE(plain, scrambled);
  // The same time seed makes the same file.
  EXPECT_EQ(MakeDataFile(body, kDataFileKind, Storage::Scrambled()), scrambled);
}

// Sealing draws the three seeds and then the header filler from one
// generator seeded with the time, and leaves the run time's own sequence alone.
TEST_F(DataFileReadingTest, SealingDrawsSeedsThenFillerFromOneGeneratorOfItsOwn) {
  constexpr std::uint32_t kTimeSeed = 1717171717;
  win32::srand(kTimeSeed);
  // One draw for each of the three seeds, then one for each header byte.
  std::vector<int> draws(3 + kMapFileHeaderSize);
  for (int& draw : draws) draw = win32::rand();
  // A seed is bits 4 to 11 of its draw: 0x1234 & 0xFF0 is 0x230, and shifting by 4 gives 0x23.
  const std::array<std::uint8_t, 3> seeds = {static_cast<std::uint8_t>((draws[0] & 0xFF0) >> 4),
                                             static_cast<std::uint8_t>((draws[1] & 0xFF0) >> 4),
                                             static_cast<std::uint8_t>((draws[2] & 0xFF0) >> 4)};
  ASSERT_NE(seeds, (std::array<std::uint8_t, 3>{}));

  // Notes the first number after seed 99 and seeds again, so that sealing runs with a known
  // sequence pending. If sealing drew from the shared generator, the number read afterwards would
  // be a later one.
  win32::srand(99);
  const int next = win32::rand();
  win32::srand(99);
  const Bytes body = RecordsBody(kRecords);
  Bytes file(kMapFileHeaderSize, 0);
  file.insert(file.end(), body.begin(), body.end());
  SealDataFile(file, kMapFileHeaderSize, kDataFileKeyLayout, kTimeSeed);
  EXPECT_EQ(win32::rand(), next);

  // The check byte is the sum of the body bytes before scrambling, kept to 8 bits: 0xFF + 0x02
  // gives 0x01.
  std::uint8_t sum = 0;
  for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
  Bytes header(kMapFileHeaderSize);
  for (std::size_t i = 0; i < header.size(); ++i)
    header[i] = static_cast<std::uint8_t>((draws[3 + i] & 0xFF00) >> 8);
  // These bytes replace filler that was already drawn for them. Filling must come first, and a
  // draw is spent on each replaced position too, so byte 1 of the header comes from draws[4]
  // whatever byte 0 holds.
  header[0] = seeds[0];
  header[3] = seeds[1];
  header[9] = seeds[2];
  header[2] = sum;
  header[6] = 0;
  header[8] = 0;
  EXPECT_EQ(Bytes(file.begin(), file.begin() + kMapFileHeaderSize), header);
}

TEST_F(DataFileReadingTest, AMapFileWhoseBytesHappenToReadTheMagicIsTakenAsPlain) {
  Bytes file = MakeMapStyleFile(RecordsBody(kRecords), Storage::Scrambled());
  EXPECT_FALSE(IsPlainMapFileHeader(file));
  // The five characters alone, without a terminating zero, are enough to turn the answer, so the
  // seeds in the rest of the header are not consulted.
  std::copy_n("VRIMM", 5, file.begin() + 10);
  EXPECT_TRUE(IsPlainMapFileHeader(file));
}

TEST_F(DataFileReadingTest, AFileShorterThanItsHeaderIsDamaged) {
  const Bytes file = MakeDataFile(RecordsBody(kRecords), kDataFileKind, Storage::Scrambled());
  // The full header length is included: the header is then complete, but the record count after it
  // is missing and ReadCount marks the damage.
  for (std::size_t length = 0; length <= kDataFileHeaderSize; ++length) {
    const std::string path = Write("Short.dat", Bytes(file.begin(), file.begin() + length));
    EXPECT_TRUE(ReadRecords(path, kDataFileKind).damaged) << length;
  }
}

TEST_F(DataFileReadingTest, BytesAfterTheLastRecordAreNotChecked) {
  // The check byte covers exactly the bytes that the parse consumed.
  Bytes file = MakeDataFile(RecordsBody(kRecords), kDataFileKind, Storage::Scrambled());
  for (char byte : std::string_view("trailing")) file.push_back(static_cast<std::uint8_t>(byte));
  const std::string path = Write("Trailing.dat", file);
  // ReadRecords would have ended the program here if the added bytes had been part of the sum.
  EXPECT_EQ(ReadRecords(path, kDataFileKind).records, kRecords);
  EXPECT_TRUE(recorder.dir().Exists("Trailing.dat"));
  EXPECT_TRUE(recorder.reports().empty());
}

using DataFileReadingDeathTest = DataFileReadingTest;

TEST_F(DataFileReadingDeathTest, AChangedByteInAScrambledCheckedFileSetsItAsideAndEndsTheProgram) {
  Bytes file = MakeDataFile(RecordsBody(kRecords), kDataFileKind, Storage::Scrambled());
  // The count fills the first 4 bytes of the body, so this change leaves it intact. The parse runs
  // to its end without damage and the check byte alone gives the change away.
  file[kDataFileHeaderSize + 6] ^= 0x01;  // inside the second record
  const std::string path = Write("BasicData/TileSetData.dat", file);

  // The child process renames the file and writes the log. Both are on disk, so the checks below
  // can see them from the parent.
  EXPECT_EXIT(ReadRecords(path, kDataFileKind), testing::ExitedWithCode(1), "");

  EXPECT_FALSE(recorder.dir().Exists("BasicData/TileSetData.dat"));
  EXPECT_TRUE(recorder.dir().Exists("BasicData/TileSetData.dat.broken"));
  EXPECT_NE(
      recorder.ErrorLogBytes().find("The file " + path +
                                    " may be corrupted or missing. The file has been renamed.\r\r\n\r\r\n"
                                    "\r\r\n--------------------"),
      std::string::npos)
      << recorder.ErrorLogBytes();
}

}  // namespace
