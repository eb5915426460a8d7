/*
 * Exercises the archive reader through five ways of opening an archive, three from memory and two
 * from a file, and expects the same answers from them. The fixture keeps the image and one reader;
 * a reader opens once, so tests that go through several modes close it before the next open.
 * ReadMember and Search wrap the open, read and close steps of members and searches. Damaged
 * archives are made by changing bytes of a finished image, or by editing the head of a layout
 * before it is packed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_DecodedBlock.h"
#include "library/file/archive/RzArchive_Key.h"

#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/archive/RzArchive_ReaderFind.h"
#include "library/file/archive/RzArchive_ReaderMember.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/ascii_text.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ArchiveFile;
using test_support::ArchiveOptions;
using test_support::Bytes;
using test_support::MemberForm;

// The same size and seed give the same bytes, so tests can build the expected content again
// instead of keeping it.
Bytes ReaderSample(std::size_t size, int seed) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * seed + i / 50) % 29);
  return data;
}

// Other tests rely on these details: searches list the entries in this order, sizes and seeds are
// repeated as literals, and D.txt is stored with a capital letter to show that stored names keep
// their case.
std::vector<ArchiveFile> ReaderSampleFiles() {
  return {
      {"a.dat", ReaderSample(100, 3), MemberForm::kPlain},
      {"map/area/b.dat", ReaderSample(5000, 5), MemberForm::kLz},
      {"map/c.bin", ReaderSample(9000, 7), MemberForm::kHuffman},
      {"map/D.txt", ReaderSample(3000, 11), MemberForm::kLzHuffman},
      {"empty.dat", {}, MemberForm::kPlain},
  };
}

using test_support::Wide;

// Reads a member whole in uneven pieces; nullopt-like empty + false when it
// does not open.
bool ReadMember(RuZiv::RzaReader* reader, const char* path, Bytes* out) {
  RuZiv::RzaMemberStream member;
  // On failure out keeps its old content; it is cleared only once the member is open.
  if (RuZiv::RzaMember_Open(&member, reader, path, 0) != 0) return false;
  out->clear();
  std::uint8_t chunk[777];
  // For 5000 bytes this makes six full reads of 777 and one of 338, then a read of zero that ends
  // the loop.
  while (std::size_t got = RuZiv::RzaMember_Read(&member, chunk, sizeof chunk))
    out->insert(out->end(), chunk, chunk + got);
  // The final read of zero bytes sets the end flag, for an empty member too.
  EXPECT_EQ(RuZiv::RzaMember_Eof(&member), -1);
  RuZiv::RzaMember_Close(&member);
  return true;
}

enum class Mode { kMemoryInPlace, kMemoryCopy, kMemoryKeptScrambled, kWhole, kStreamed };

class RzArchiveReaderTest : public test_support::TempDirTest {
 protected:
  // Opens the archive written from files in the given mode.
  void Open(Mode mode, const std::vector<ArchiveFile>& files, const ArchiveOptions& options = {},
            const char* keyText = nullptr) {
    // A failed ASSERT here ends only this helper; the calling test goes on with a reader that did
    // not open.
    ASSERT_EQ(OpenImage(mode, test_support::WriteArchive(files, options), keyText), 0);
  }

  // Opens image (kept as image_ and written as a file) in the given mode:
  // the result of the open.
  int OpenImage(Mode mode, const Bytes& image, const char* keyText = nullptr) {
    // In the modes without a copy the reader works on these very bytes, so image_ must stay
    // unchanged until the reader is closed. A call while such a reader is open would replace them
    // under it.
    image_ = image;
    dir.WriteFile("data.rza", image_);
    const std::u16string path = Wide(dir / "data.rza");
    switch (mode) {
      case Mode::kMemoryInPlace:
        // The two numbers after the size select the memory modes: the first asks for a copy, the
        // second keeps the image scrambled.
        return RuZiv::RzaReader_OpenMemory(&reader_, image_.data(), image_.size(), 0, 0, keyText, nullptr);
      case Mode::kMemoryCopy:
        return RuZiv::RzaReader_OpenMemory(&reader_, image_.data(), image_.size(), 1, 0, keyText, nullptr);
      case Mode::kMemoryKeptScrambled:
        return RuZiv::RzaReader_OpenMemory(&reader_, image_.data(), image_.size(), 0, 1, keyText, nullptr);
      case Mode::kWhole:
        return RuZiv::RzaReader_OpenFileWhole(&reader_, path.c_str(), keyText, 0);
      case Mode::kStreamed:
        return RuZiv::RzaReader_OpenFileStreamed(&reader_, path.c_str(), keyText);
    }
    // Reached only for a value that is not one of the modes.
    return -1;
  }
  // Closes the reader even when an assertion has ended the test early. It also runs after tests
  // that closed the reader themselves, so a second close must do no harm.
  void TearDown() override { RuZiv::RzaReader_Close(&reader_); }

  // Declared before reader_ and therefore destroyed after it, since the reader may point into
  // these bytes.
  Bytes image_;
  RuZiv::RzaReader reader_;
};

constexpr Mode kAllModes[] = {Mode::kMemoryInPlace, Mode::kMemoryCopy, Mode::kMemoryKeptScrambled,
                              Mode::kWhole, Mode::kStreamed};

TEST_F(RzArchiveReaderTest, EveryOpenModeGivesTheSameMembers) {
  for (bool scrambled : {true, false}) {
    for (bool headPlain : {false, true}) {
      for (Mode mode : kAllModes) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " scrambled " << scrambled
                                        << " head plain " << headPlain);
        ArchiveOptions options;
        options.scrambled = scrambled;
        options.headPlain = headPlain;
        options.huffmanKilobytes = 1;  // b.dat and c.bin take the partial forms
        Open(mode, ReaderSampleFiles(), options);
        for (const ArchiveFile& file : ReaderSampleFiles()) {
          Bytes read;
          ASSERT_TRUE(ReadMember(&reader_, file.path.c_str(), &read)) << file.path;
          EXPECT_EQ(read, file.data) << file.path;
        }
        // The next round opens the same reader again, which is refused while it is still open.
        RuZiv::RzaReader_Close(&reader_);
      }
    }
  }
}

// Members of megabytes decode into blocks of whole pages that are kept and
// reused once released: a member read after another, larger or smaller, or
// while another is open, still reads as stored, with nothing of the other.
TEST_F(RzArchiveReaderTest, MembersOfMegabytesReadAlikeWhateverWasReadBefore) {
  // 2.5, 2.25 and 3 MiB: the sizes go down and up again, so a reused block may be larger or
  // smaller than the last member needed.
  const std::vector<ArchiveFile> files = {
      {"big_lz.dat", ReaderSample((5 << 20) / 2, 3), MemberForm::kLz},
      {"big_huffman.dat", ReaderSample((9 << 20) / 4, 5), MemberForm::kHuffman},
      {"big_both.dat", ReaderSample(3 << 20, 7), MemberForm::kLzHuffman},
  };
  ArchiveOptions options;
  options.keyString = "big members";
  const Bytes image = test_support::WriteArchive(files, options);
  for (Mode mode : kAllModes) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
    ASSERT_EQ(OpenImage(mode, image, "big members"), 0);
    RuZiv::RzaMemberStream held;
    // Stays open during the reads below, so its block must not be handed to another member.
    ASSERT_EQ(RuZiv::RzaMember_Open(&held, &reader_, "big_both.dat", 0), 0);
    // The second round reads after the blocks of the first have been released, which is when reuse
    // can happen.
    for (int round = 0; round < 2; ++round) {
      for (const ArchiveFile& file : files) {
        // One byte more than the member holds, so a member that came out too long would show in
        // the count returned.
        Bytes read(file.data.size() + 1);
        RuZiv::RzaMemberStream member;
        ASSERT_EQ(RuZiv::RzaMember_Open(&member, &reader_, file.path.c_str(), 0), 0) << file.path;
        read.resize(RuZiv::RzaMember_Read(&member, read.data(), read.size()));
        RuZiv::RzaMember_Close(&member);
        // Compared as a plain truth value, so a failure does not print megabytes of bytes.
        ASSERT_TRUE(read == file.data) << file.path << " round " << round;
      }
    }
    Bytes heldRead(files[2].data.size());
    // The held member is read only now, after the other members have come and gone.
    ASSERT_EQ(RuZiv::RzaMember_Read(&held, heldRead.data(), heldRead.size()), heldRead.size());
    RuZiv::RzaMember_Close(&held);
    EXPECT_TRUE(heldRead == files[2].data);
    RuZiv::RzaReader_Close(&reader_);
  }
}

// A streamed member's stored block is released before its decoded block;
// when the two together pass what may be kept, the larger decoded block is
// the one kept for the next member, its bytes as they were (a fresh block
// from the system would read as zeros).
TEST(RzArchiveDecodedBlock, LargerBlockIsKeptWhenTwoPassTheLimit) {
  // The two blocks are 24 and 41 MiB, 65 MiB together.
  constexpr std::size_t kStoredBytes = std::size_t{24} << 20;
  constexpr std::size_t kDecodedBytes = std::size_t{41} << 20;
  // Blocks kept by earlier tests (or an earlier run of this one) would be
  // handed out here in place of fresh ones.
  RuZiv::RzaDecodedBlock_ForgetKept();
  RuZiv::RzaDecodedBlock stored = RuZiv::RzaDecodedBlock_Allocate(kStoredBytes);
  RuZiv::RzaDecodedBlock decoded = RuZiv::RzaDecodedBlock_Allocate(kDecodedBytes);
  ASSERT_TRUE(stored && decoded);
  // Marks at both ends tell the same block from a fresh one, and from one that was only partly
  // kept.
  decoded[0] = 0xA5;
  decoded[kDecodedBytes - 1] = 0x5A;
  // The order matters: the smaller block goes first, so keeping the larger one means giving up a
  // block that was already kept.
  stored.reset();
  decoded.reset();
  RuZiv::RzaDecodedBlock again = RuZiv::RzaDecodedBlock_Allocate(kDecodedBytes);
  ASSERT_TRUE(again);
  EXPECT_EQ(again[0], 0xA5);
  EXPECT_EQ(again[kDecodedBytes - 1], 0x5A);
  again.reset();
  // Leaves no marked blocks behind for the tests that follow.
  RuZiv::RzaDecodedBlock_ForgetKept();
}

TEST_F(RzArchiveReaderTest, LookupsIgnoreLetterCaseAndTakeEitherSeparator) {
  for (Mode mode : {Mode::kMemoryCopy, Mode::kStreamed}) {
    Open(mode, ReaderSampleFiles());
    Bytes read;
    // Both separators may be mixed within a path, and one leading separator is accepted.
    for (const char* path : {"A.DAT", "MAP\\AREA\\B.DAT", "Map/Area/b.Dat", "/map/d.TXT", "\\MAP/C.BIN"}) {
      EXPECT_TRUE(ReadMember(&reader_, path, &read)) << path;
    }
    // Refused are folders, a file used as a folder, names that exist only in another folder, and
    // the empty path.
    for (const char* path :
         {"map", "map/area", "a.dat/c.bin", "map/b.dat", "missing.dat", "map/x/c.bin", "", "map/"}) {
      EXPECT_FALSE(ReadMember(&reader_, path, &read)) << path;
    }
    RuZiv::RzaReader_Close(&reader_);
  }
}

TEST_F(RzArchiveReaderTest, ALookupThroughAFileInPlaceOfADirectoryFindsNothing) {
  // c.dat lies beside b in x. A lookup that passed over b because it is no folder would wrongly
  // find it there.
  Open(Mode::kMemoryCopy, {{"x/b", ReaderSample(10, 3)}, {"x/c.dat", ReaderSample(10, 5)}});
  Bytes read;
  EXPECT_FALSE(ReadMember(&reader_, "x/b/c.dat", &read));
  EXPECT_TRUE(ReadMember(&reader_, "x/c.dat", &read));
}

// A lookup's answer does not hang on the lookups before it: a run of
// lookups that share, lengthen, cut short or respell the folders of the one
// before, from the root and from a folder, finds on one reader what each
// finds on a reader freshly opened.
TEST_F(RzArchiveReaderTest, LookupsAnswerAlikeWhateverWasLookedUpBefore) {
  // Each file has its own size, so the size tells which one was found. The last three matter most:
  // 95 5C is one character whose second byte equals a backslash. Splitting "95 5C x.dat" at that
  // byte would give folder 95 and file x.dat, which also exists, with 90 bytes instead of 80.
  const std::vector<ArchiveFile> files = {
      {"a.dat", ReaderSample(10, 1)},          {"map/a.dat", ReaderSample(20, 2)},
      {"map/area/a.dat", ReaderSample(30, 3)}, {"map/area/b.dat", ReaderSample(40, 4)},
      {"area/a.dat", ReaderSample(50, 5)},     {"map/map/a.dat", ReaderSample(60, 6)},
      {"\x95\x5C/x.dat", ReaderSample(70, 7)}, {"\x95\x5Cx.dat", ReaderSample(80, 8)},
      {"\x95/x.dat", ReaderSample(90, 9)},
  };
  const struct {
    const char* directory;
    const char* path;
  } steps[] = {
      {"/", "map/area/a.dat"}, {"/", "map/area/b.dat"},  {"/", "map/area/"},      {"/", "map/area"},
      {"/", "map/area/b.dat/"}, {"/", "map/a.dat"},      {"/", "map/map/a.dat"},  {"/", "MAP/Map/A.dat"},
      {"/map", "area/a.dat"},    {"/map", "map/a.dat"},    {"/", "area/a.dat"},     {"/map", "area/a.dat"},
      {"/", "/map/a.dat"},      {"/map", "/map/a.dat"},   {"/map", "/a.dat"},       {"/", "map//a.dat"},
      {"/", "map/area/x.dat"},  {"/", "map/area/a.dat"}, {"/", "\x95\x5C/x.dat"}, {"/", "\x95\x5Cx.dat"},
      {"/", "\x95/x.dat"},     {"/", "\x95\x5C/"},     {"/", "map/area/a.dat"}, {"/map/area", "a.dat"},
  };
  Open(Mode::kMemoryCopy, files);
  int foundCount = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "from " << step.directory << " path " << step.path);
    RuZiv::RzaReader fresh;
    // Opened as a copy, so the shared image_ is not changed by one reader after another.
    ASSERT_EQ(RuZiv::RzaReader_OpenMemory(&fresh, image_.data(), image_.size(), 1, 0, nullptr, nullptr), 0);
    // Absolute directories put both readers in the same folder, whatever the step before left
    // behind.
    ASSERT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, step.directory, 1, nullptr), 0);
    ASSERT_EQ(RuZiv::RzaReader_ChangeDirectory(&fresh, step.directory, 1, nullptr), 0);
    RuZiv::RzaFileEntry entry{}, freshEntry{};
    // Both sides start from equal values, so the comparisons below also hold for a path that is
    // not found and leaves its outputs alone.
    std::uint64_t holder = 1, freshHolder = 1;
    const bool found = RuZiv::RzaReader_FindEntry(step.path, &reader_, &entry, &holder);
    foundCount += found;
    EXPECT_EQ(found, RuZiv::RzaReader_FindEntry(step.path, &fresh, &freshEntry, &freshHolder));
    EXPECT_EQ(entry.dataOffset, freshEntry.dataOffset);
    EXPECT_EQ(entry.dataSize, freshEntry.dataSize);
    EXPECT_EQ(holder, freshHolder);
    RuZiv::RzaReader_Close(&fresh);
  }
  // Two readers that found nothing would agree on each step, so a minimum of successful lookups is
  // required.
  EXPECT_GE(foundCount, 14);
}

TEST_F(RzArchiveReaderTest, DirectoryChangesWalkAndRestore) {
  Open(Mode::kMemoryCopy, ReaderSampleFiles());
  // The root has no parent, so going up from it is an error rather than a change to the root.
  EXPECT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, "..", 1, nullptr), -1);
  ASSERT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, "MAP/area", 1, nullptr), 0);
  Bytes read;
  EXPECT_TRUE(ReadMember(&reader_, "b.dat", &read));
  // A change that fails part way must leave the reader in map/area, where b.dat is still found by
  // its bare name.
  EXPECT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, "nowhere/else", 1, nullptr), -1);
  EXPECT_TRUE(ReadMember(&reader_, "b.dat", &read));  // restored
  // Goes up one level to map, not to the root, as the lookup of c.bin shows.
  ASSERT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, "..", 1, nullptr), 0);
  EXPECT_TRUE(ReadMember(&reader_, "c.bin", &read));
  ASSERT_EQ(RuZiv::RzaReader_ChangeDirectory(&reader_, "/", 1, nullptr), 0);
  EXPECT_TRUE(ReadMember(&reader_, "a.dat", &read));
}

TEST_F(RzArchiveReaderTest, SeekClampsAndEndFlagLastsUntilTheNextSeek) {
  for (Mode mode : {Mode::kMemoryKeptScrambled, Mode::kStreamed, Mode::kWhole}) {
    Open(mode, ReaderSampleFiles());
    const Bytes expected = ReaderSample(100, 3);
    RuZiv::RzaMemberStream member;
    ASSERT_EQ(RuZiv::RzaMember_Open(&member, &reader_, "a.dat", 0), 0);
    std::uint8_t byte[4];
    // Origin 2 counts from the end: 100 - 3 is 97.
    RuZiv::RzaMember_Seek(&member, -3, 2);
    EXPECT_EQ(RuZiv::RzaMember_Tell(&member), 97u);
    EXPECT_EQ(RuZiv::RzaMember_Read(&member, byte, 4), 3u);
    EXPECT_EQ(byte[2], expected[99]);
    // A short read does not set the end flag; only the next one, which gets no bytes, does.
    EXPECT_EQ(RuZiv::RzaMember_Eof(&member), 0);
    EXPECT_EQ(RuZiv::RzaMember_Read(&member, byte, 4), 0u);
    EXPECT_EQ(RuZiv::RzaMember_Eof(&member), -1);
    // Position 500 is cut to the size, 100. The seek clears the flag even though the position is
    // at the end again.
    RuZiv::RzaMember_Seek(&member, 500, 0);
    EXPECT_EQ(RuZiv::RzaMember_Tell(&member), 100u);
    EXPECT_EQ(RuZiv::RzaMember_Eof(&member), 0);
    // Origin 1 counts from the current position: 100 - 1000 would be negative and is cut to 0.
    RuZiv::RzaMember_Seek(&member, -1000, 1);
    EXPECT_EQ(RuZiv::RzaMember_Tell(&member), 0u);
    ASSERT_EQ(RuZiv::RzaMember_Read(&member, byte, 1), 1u);
    EXPECT_EQ(byte[0], expected[0]);
    RuZiv::RzaMember_Close(&member);
    RuZiv::RzaReader_Close(&reader_);
  }
}

TEST_F(RzArchiveReaderTest, ClosingHandsTheCallersImageBackUnchanged) {
  Open(Mode::kMemoryInPlace, ReaderSampleFiles());
  // The writer gives the same bytes for the same files, so a second run stands for the image as it
  // was before opening.
  const Bytes original = test_support::WriteArchive(ReaderSampleFiles());
  ASSERT_EQ(original.size(), image_.size());
  EXPECT_NE(image_, original);  // members unscrambled in place while open
  RuZiv::RzaReader_Close(&reader_);
  EXPECT_EQ(image_, original);
}

TEST_F(RzArchiveReaderTest, AWrongKeyOrADamagedArchiveFailsCleanly) {
  const Bytes image = test_support::WriteArchive(ReaderSampleFiles());
  RuZiv::RzaReader reader;
  Bytes copy = image;
  EXPECT_EQ(RuZiv::RzaReader_OpenMemory(&reader, copy.data(), copy.size(), 1, 0, "OTHERKEY", nullptr), -1);
  // Cuts range from an empty image to one that lacks just its last byte, and each must be refused
  // by the memory, streamed and whole opens alike.
  for (std::size_t cut :
       {std::size_t{0}, std::size_t{10}, std::size_t{64}, image.size() / 2, image.size() - 1}) {
    Bytes damaged(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(RuZiv::RzaReader_OpenMemory(&reader, damaged.data(), damaged.size(), 1, 0, nullptr, nullptr),
              -1)
        << cut;
    dir.WriteFile("cut.rza", damaged);
    const std::u16string path = Wide(dir / "cut.rza");
    EXPECT_EQ(RuZiv::RzaReader_OpenFileStreamed(&reader, path.c_str(), nullptr), -1) << cut;
    EXPECT_EQ(RuZiv::RzaReader_OpenFileWhole(&reader, path.c_str(), nullptr, 0), -1) << cut;
  }
  const std::u16string missing = Wide(dir / "missing.rza");
  EXPECT_EQ(RuZiv::RzaReader_OpenFileStreamed(&reader, missing.c_str(), nullptr), -1);
}

TEST_F(RzArchiveReaderTest, MembersCutShortByDamageFailToOpen) {
  ArchiveOptions options;
  options.scrambled = false;
  options.headPlain = true;
  // Member data lies before the head: dropping the bytes of a member and
  // moving the head forward leaves entries pointing past the data.
  Open(Mode::kMemoryCopy, ReaderSampleFiles(), options);
  // The open above served only to build image_, and its copy mode left those bytes as written. The
  // damaged image is opened with a separate reader.
  RuZiv::RzaReader_Close(&reader_);
  Bytes damaged = image_;
  // Point every member past the end: data start set beyond the image.
  for (int i = 0; i < 8; ++i) damaged[8 + i] = 0xFF;
  RuZiv::RzaReader reader;
  // The open still succeeds, as the head is intact; a member's place is checked when that member
  // is opened.
  ASSERT_EQ(RuZiv::RzaReader_OpenMemory(&reader, damaged.data(), damaged.size(), 1, 0, nullptr, nullptr), 0);
  Bytes read;
  EXPECT_FALSE(ReadMember(&reader, "a.dat", &read));
  EXPECT_FALSE(ReadMember(&reader, "map/c.bin", &read));
  RuZiv::RzaReader_Close(&reader);
}

// Every result of a search, as "name" or "name/" for directories.
std::vector<std::u16string> SearchWide(RuZiv::RzaReader* reader, const char* path) {
  std::vector<std::u16string> names;
  RuZiv::FileFindInfo info;
  RuZiv::RzaFindState* state = RuZiv::RzaFind_First(reader, path, &info);
  // Null means that nothing matched, in which case there is no state to close.
  if (!state) return names;
  // The first call has already filled info, so each result is stored before the next is asked for.
  // A result of 0 means there was another.
  do {
    names.push_back(info.isDirectory ? info.name + std::u16string(u"/") : info.name);
  } while (RuZiv::RzaFind_Next(state, &info) == 0);
  RuZiv::RzaFind_Close(state);
  return names;
}

// The same for names that are all ASCII.
std::vector<std::string> Search(RuZiv::RzaReader* reader, const char* path) {
  std::vector<std::string> names;
  // Each 16-bit unit is narrowed to one char, which keeps the name only if it is ASCII.
  for (const std::u16string& name : SearchWide(reader, path)) names.emplace_back(name.begin(), name.end());
  return names;
}

TEST_F(RzArchiveReaderTest, SearchesListStoredNamesThenDotEntries) {
  for (Mode mode : {Mode::kMemoryInPlace, Mode::kStreamed}) {
    Open(mode, ReaderSampleFiles());
    using Names = std::vector<std::string>;
    // Entries come in stored order, with the dot entry last. The root has no parent and so lists
    // no "../", unlike map below.
    EXPECT_EQ(Search(&reader_, "*"), (Names{"a.dat", "map/", "empty.dat", "./"}));
    EXPECT_EQ(Search(&reader_, "MAP/*"), (Names{"area/", "c.bin", "D.txt", "./", "../"}));
    // Once the pattern asks for an extension, the dot entries no longer match.
    EXPECT_EQ(Search(&reader_, "map\\*.TXT"), (Names{"D.txt"}));
    EXPECT_EQ(Search(&reader_, "*.DAT"), (Names{"a.dat", "empty.dat"}));
    EXPECT_EQ(Search(&reader_, "?.dat"), (Names{"a.dat"}));
    EXPECT_TRUE(Search(&reader_, "missing/*").empty());
    EXPECT_TRUE(Search(&reader_, "*.zip").empty());
    // The search leaves the current directory where it was.
    Bytes read;
    EXPECT_TRUE(ReadMember(&reader_, "a.dat", &read));
    RuZiv::RzaReader_Close(&reader_);
  }
}

TEST_F(RzArchiveReaderTest, SearchResultsCarrySizesAndTimes) {
  ArchiveFile file{"a.dat", ReaderSample(123, 3), MemberForm::kLz, 0x01D0000000000000};
  Open(Mode::kMemoryCopy, {file});
  RuZiv::FileFindInfo info;
  RuZiv::RzaFindState* state = RuZiv::RzaFind_First(&reader_, "A.DAT", &info);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(info.size, 123u);
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_GT(info.lastWriteTime.year, 2000);
  // A full name used as the pattern gives one result, and the search then ends.
  EXPECT_EQ(RuZiv::RzaFind_Next(state, &info), -1);
  RuZiv::RzaFind_Close(state);
}

// Opens the image in place, reads every member and searches every folder;
// damage must end in clean failures (the sanitizers watch the reads).
void ReadEverything(Bytes* image) {
  RuZiv::RzaReader reader;
  // Opened in place with the image kept scrambled, so damaged bytes reach the reader as they are.
  // Being refused here is a good outcome too.
  if (RuZiv::RzaReader_OpenMemory(&reader, image->data(), image->size(), 0, 1, nullptr, nullptr) != 0) return;
  Bytes read;
  // Results are ignored, since damage to one member may leave the others readable.
  for (const ArchiveFile& file : ReaderSampleFiles()) ReadMember(&reader, file.path.c_str(), &read);
  for (const char* pattern : {"*", "map/*", "map/area/*"}) Search(&reader, pattern);
  RuZiv::RzaReader_Close(&reader);
}

TEST(RzArchiveReaderDamage, EveryDamagedByteFailsCleanly) {
  for (bool scrambled : {false, true}) {
    ArchiveOptions options;
    options.scrambled = scrambled;
    options.headPlain = true;  // damage reaches the tables unfiltered
    options.huffmanKilobytes = 1;
    const Bytes image = test_support::WriteArchive(ReaderSampleFiles(), options);
    // The first 64 and the last 400 bytes or so, where the header and the end of the head lie, are
    // damaged one by one; the rest only every 211 bytes, to keep the run short.
    for (std::size_t i = 0; i < image.size(); i += (i < 64 || i > image.size() - 400) ? 1 : 211) {
      // One value changes a field by a single bit, the other inverts the whole byte and so gives
      // far larger jumps in sizes and offsets.
      for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
        Bytes damaged = image;
        damaged[i] ^= flip;
        ReadEverything(&damaged);
      }
    }
  }
}

TEST_F(RzArchiveReaderTest, PlainMembersOfAnUnscrambledImageAreServedInPlace) {
  ArchiveOptions options;
  options.scrambled = false;
  Open(Mode::kWhole, ReaderSampleFiles(), options);
  const std::uint8_t* image = RuZiv::RzaReader_GetImage(&reader_);
  ASSERT_NE(image, nullptr);
  // The refused open must not disturb the archive already open, which the lookups below still use.
  EXPECT_EQ(RuZiv::RzaReader_OpenMemory(&reader_, image_.data(), image_.size(), 1, 0, nullptr, nullptr), -1)
      << "a reader opens once";
  std::uint64_t position = 0, size = 0;
  ASSERT_EQ(RuZiv::RzaReader_GetMemberImage(&reader_, "A.DAT", &position, &size), 0);
  ASSERT_EQ(size, 100u);
  // Position and size point straight into the image, so the member can be used without reading or
  // copying it.
  EXPECT_EQ(Bytes(image + position, image + position + size), ReaderSample(100, 3));
  EXPECT_EQ(RuZiv::RzaReader_GetMemberImage(&reader_, "map", &position, &size), -1);
  RuZiv::RzaReader_Close(&reader_);
  Open(Mode::kStreamed, ReaderSampleFiles(), options);
  // A streamed archive is not held in memory, so there is neither an image nor a member place to
  // hand out.
  EXPECT_EQ(RuZiv::RzaReader_GetImage(&reader_), nullptr);
  EXPECT_EQ(RuZiv::RzaReader_GetMemberImage(&reader_, "A.DAT", &position, &size), -1);
}

TEST_F(RzArchiveReaderTest, WildcardStarsDoNotBacktrack) {
  struct Case {
    const char* name;
    const char* pattern;
    int result;
  };
  // A star skips to the first place where the next pattern character fits and never tries a later
  // one. In "A.B.DAT" the star of "*.DAT" stops at the first dot, B then fails against D, and the
  // result is -1 although the name ends in .DAT. Stars at the end of a pattern may match nothing.
  const Case cases[] = {
      {"A.B.DAT", "*.DAT", -1}, {"A.B.DAT", "*.*", 0},   {"A.DAT", "*.DAT", 0}, {"A.DAT", "?.DAT", 0},
      {"AB.DAT", "?.DAT", -1},  {"A.DAT", "A.DAT**", 0}, {"A", "A*B", -1},      {"", "*", 0},
      {"ABC", "A*C", 0},        {"ABC", "ABCD", -1},     {"ABCD", "ABC", -1},
  };
  // Never opened: the function takes a reader, but matching needs no archive.
  RuZiv::RzaReader reader;
  for (const Case& c : cases)
    EXPECT_EQ(RuZiv::Rza_MatchWildcard(c.name, c.pattern, reader), c.result) << c.name << " " << c.pattern;
}

using test_support::BytesOf;

TEST_F(RzArchiveReaderTest, EmptyMembersReadEmptyInEveryFormAndMode) {
  // The member after the empty ones shows that entries without content do not disturb what follows
  // them.
  const std::vector<ArchiveFile> files = {
      {"plain", {}, MemberForm::kPlain},
      {"lz", {}, MemberForm::kLz},
      {"huffman", {}, MemberForm::kHuffman},
      {"both", {}, MemberForm::kLzHuffman},
      {"after", ReaderSample(10, 3), MemberForm::kLz},
  };
  for (Mode mode : kAllModes) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
    Open(mode, files);
    for (const ArchiveFile& file : files) {
      // Starts with content, so a buffer that was never touched cannot pass for an empty member.
      Bytes read{1, 2, 3};
      ASSERT_TRUE(ReadMember(&reader_, file.path.c_str(), &read)) << file.path;
      EXPECT_EQ(read, file.data) << file.path;
    }
    RuZiv::RzaReader_Close(&reader_);
  }
}

// Fields of a file-table record, by their offset in the record.
constexpr std::uint64_t kDataOffsetField = 40;

std::uint64_t GetU64(const Bytes& bytes, std::uint64_t at) {
  std::uint64_t value = 0;
  // Little-endian: starts at the highest byte and shifts it up as the lower ones follow. at()
  // throws if the field would lie outside the bytes.
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

void SetU64(Bytes* bytes, std::uint64_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes->at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the data-offset field of the entry of path lies in the head.
std::uint64_t DataOffsetField(const test_support::ArchiveLayout& layout, const std::string& path) {
  // Adds the table's place in the head, the entry's place in the table and the field's place in
  // the record. An unknown path throws.
  return layout.fileTableOffset + layout.fileEntryOffsets.at(path) + kDataOffsetField;
}

TEST_F(RzArchiveReaderTest, AMemberStoredOutsideTheFileIsRefusedAloneInEveryMode) {
  test_support::ArchiveLayout layout = test_support::LayOutArchive(ReaderSampleFiles());
  // Offset 2^40 lies far past the end of the archive. The head is edited before packing, so the
  // change goes through the same coding and scrambling as the rest.
  SetU64(&layout.head, DataOffsetField(layout, "map/c.bin"), std::uint64_t{1} << 40);
  const Bytes image = test_support::PackArchive(layout);
  for (Mode mode : kAllModes) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
    // One bad entry must not stop the archive from opening; only the member it belongs to is
    // refused.
    ASSERT_EQ(OpenImage(mode, image), 0);
    Bytes read;
    EXPECT_FALSE(ReadMember(&reader_, "map/c.bin", &read));
    for (const ArchiveFile& file : ReaderSampleFiles()) {
      if (file.path == "map/c.bin") continue;
      ASSERT_TRUE(ReadMember(&reader_, file.path.c_str(), &read)) << file.path;
      EXPECT_EQ(read, file.data) << file.path;
    }
    RuZiv::RzaReader_Close(&reader_);
  }
}

// Makes the folder entry of `from` lead to the directory record of `to`.
void PointFolderAt(test_support::ArchiveLayout* layout, const std::string& from, const std::string& to) {
  // A folder's data offset holds the offset of its directory record, so copying that value makes
  // two folders share one record. An empty `to` stands for the root, whose record is at 0.
  const std::uint64_t record = to.empty() ? 0 : GetU64(layout->head, DataOffsetField(*layout, to));
  SetU64(&layout->head, DataOffsetField(*layout, from), record);
}

// Folders a/a/.../a, each level also holding a folder b, every b then
// pointed at its sibling a: each directory record has two parents, and a
// walk of all paths takes 2 ^ levels steps.
Bytes DiamondArchive(int levels) {
  std::vector<ArchiveFile> files;
  std::string prefix;
  for (int i = 0; i < levels; ++i) {
    // The file f only makes the writer create folder b with a record of its own. For two levels
    // the files are b/f, a/b/f and a/a/x.
    files.push_back({prefix + "b/f", ReaderSample(3, i + 1)});
    prefix += "a/";
  }
  files.push_back({prefix + "x", ReaderSample(10, 3)});
  test_support::ArchiveLayout layout = test_support::LayOutArchive(files);
  // The second loop goes down the same chain of folders again, now that the layout holds their
  // records.
  prefix.clear();
  for (int i = 0; i < levels; ++i) {
    PointFolderAt(&layout, prefix + "b", prefix + "a");
    prefix += "a/";
  }
  return test_support::PackArchive(layout);
}

Bytes LoopedArchive(const std::string& from, const std::string& to) {
  // The single file creates the folders a and a/b. Pointing one of them at itself or at a folder
  // above it gives paths that never end.
  test_support::ArchiveLayout layout = test_support::LayOutArchive({{"a/b/x", ReaderSample(10, 3)}});
  PointFolderAt(&layout, from, to);
  return test_support::PackArchive(layout);
}

// Folders a and b whose directory records list the same file entries.
Bytes SharedFilesArchive() {
  // Both folders get records of their own first; only the place where b's member list starts is
  // changed afterwards.
  test_support::ArchiveLayout layout = test_support::LayOutArchive(
      {{"a/x", ReaderSample(10, 3)}, {"a/y", ReaderSample(10, 5)}, {"b/z", ReaderSample(10, 7)}});
  constexpr std::uint64_t kFirstMemberField = 24;
  const auto firstMember = [&layout](const std::string& folder) {
    return layout.directoryTableOffset + GetU64(layout.head, DataOffsetField(layout, folder)) +
           kFirstMemberField;
  };
  // The member count of b stays 1, so b now lists the first entry of a, and that entry belongs to
  // two folders.
  SetU64(&layout.head, firstMember("b"), GetU64(layout.head, firstMember("a")));
  return test_support::PackArchive(layout);
}

TEST_F(RzArchiveReaderTest, RecordsReachedTwiceMakeTheArchiveDamaged) {
  const struct {
    const char* name;
    Bytes image;
  } cases[] = {
      {"diamonds", DiamondArchive(16)},
      {"loop to the root", LoopedArchive("a", "")},
      {"loop to the parent", LoopedArchive("a/b", "a")},
      {"files in two folders", SharedFilesArchive()},
  };
  for (const auto& c : cases) {
    for (Mode mode : kAllModes) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << static_cast<int>(mode));
      // Refused at the open itself, before any lookup. With 16 levels, a check that followed each
      // path separately would take 65536 walks, and in the loops it would never finish.
      EXPECT_EQ(OpenImage(mode, c.image), -1);
      EXPECT_EQ(RuZiv::RzaReader_GetImage(&reader_), nullptr);
      // Closing after a failed open is allowed, and the reader is then used again for the next
      // mode.
      RuZiv::RzaReader_Close(&reader_);
    }
  }
}

TEST_F(RzArchiveReaderTest, LongNamesAreCutInSearchesAndTheSearchGoesOn) {
  const std::string longName = std::string(300, 'n') + ".dat";
  for (Mode mode : {Mode::kMemoryCopy, Mode::kStreamed}) {
    Open(mode,
         {{"a.dat", ReaderSample(5, 3)}, {longName, ReaderSample(7, 5)}, {"z.dat", ReaderSample(9, 7)}});
    using Names = std::vector<std::string>;
    // One unit of the name buffer is left for the terminator. The extension lies beyond the cut
    // and is lost from the result.
    const std::string cut(RuZiv::kFindNameUnits - 1, 'n');
    EXPECT_EQ(Search(&reader_, "*"), (Names{"a.dat", cut, "z.dat", "./"}));
    Bytes read;
    // Only search results are cut; a lookup still compares the full name of 304 bytes.
    ASSERT_TRUE(ReadMember(&reader_, longName.c_str(), &read));
    EXPECT_EQ(read, ReaderSample(7, 5));
    RuZiv::RzaReader_Close(&reader_);
  }
}

TEST_F(RzArchiveReaderTest, ATrailingSeparatorStillNamesTheFile) {
  for (Mode mode : {Mode::kMemoryCopy, Mode::kStreamed}) {
    Open(mode, ReaderSampleFiles());
    Bytes read;
    for (const char* path : {"map/area/b.dat/", "A.DAT\\", "\\map\\c.bin\\"}) {
      ASSERT_TRUE(ReadMember(&reader_, path, &read)) << path;
    }
    // Holds the content of the last path in the list, map/c.bin.
    EXPECT_EQ(read, ReaderSample(9000, 7));
    // A trailing separator does not turn a folder into a member, nor a file into a folder.
    for (const char* path : {"map/", "map/area/", "/", "missing.dat/", "a.dat/x"}) {
      EXPECT_FALSE(ReadMember(&reader_, path, &read)) << path;
    }
    RuZiv::RzaReader_Close(&reader_);
  }
}

// Names whose bytes sit right at the edges of the letters a-z, and
// double-byte names whose second byte looks like a letter or a separator.
std::vector<ArchiveFile> EdgeNameFiles() {
  // ヂ and ア are 83 61 and 83 41, which differ only in the bit that separates small from capital
  // letters. The same bit separates { from [ and ` from @. Folding by that bit alone would mix
  // these files up, so each has its own content.
  return {
      {"ヂ.dat", BytesOf("di")},     {"ア.dat", BytesOf("a")},        {"zeta.dat", BytesOf("zeta")},
      {"{x}.dat", BytesOf("brace")}, {"[x].dat", BytesOf("bracket")}, {"`q`.dat", BytesOf("grave")},
      {"@q@.dat", BytesOf("at")},    {"表.dat", BytesOf("table")},    {"ヂ/ヂ.dat", BytesOf("nested")},
  };
}

TEST_F(RzArchiveReaderTest, LookupsFoldOnlySingleByteLetters) {
  const struct {
    const char* path;
    const char* content;
  } lookups[] = {
      {"ヂ.DAT", "di"},     {"ア.dat", "a"},          {"ZETA.DAT", "zeta"},    {"Zeta.daT", "zeta"},
      {"{X}.DAT", "brace"}, {"[X].dat", "bracket"},   {"`Q`.DAT", "grave"},    {"@Q@.dat", "at"},
      {"表.DAT", "table"},  {"ヂ\\ヂ.DAT", "nested"}, {"ヂ/ヂ.dat", "nested"},
  };
  for (Mode mode : {Mode::kMemoryCopy, Mode::kStreamed}) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
    Open(mode, EdgeNameFiles());
    for (const auto& lookup : lookups) {
      Bytes read;
      ASSERT_TRUE(ReadMember(&reader_, lookup.path, &read)) << lookup.content;
      EXPECT_EQ(read, BytesOf(lookup.content)) << lookup.content;
    }
    // The first two paths mix the two kinds of bracket and would match only if brackets were
    // folded like letters. In the others, the name before the separator belongs to a file, not to
    // a folder.
    Bytes read;
    for (const char* path : {"{X].dat", "[x}.dat", "表/ヂ.dat", "ア/ヂ.dat"})
      EXPECT_FALSE(ReadMember(&reader_, path, &read)) << path;
    RuZiv::RzaReader_Close(&reader_);
  }
}

TEST_F(RzArchiveReaderTest, SearchesFoldOnlySingleByteLetters) {
  Open(Mode::kMemoryCopy, EdgeNameFiles());
  using Names = std::vector<std::u16string>;
  // Finds the file and the folder of that name, but not ア.dat, which folding the second byte would
  // bring in.
  EXPECT_EQ(SearchWide(&reader_, "ヂ*"), (Names{u"ヂ.dat", u"ヂ/"}));
  EXPECT_EQ(SearchWide(&reader_, "ア*"), (Names{u"ア.dat"}));
  EXPECT_EQ(SearchWide(&reader_, "Z*"), (Names{u"zeta.dat"}));
  EXPECT_EQ(SearchWide(&reader_, "{*"), (Names{u"{x}.dat"}));
  EXPECT_EQ(SearchWide(&reader_, "`*"), (Names{u"`q`.dat"}));
  EXPECT_EQ(SearchWide(&reader_, "*表*"), (Names{u"表.dat"}));
  EXPECT_EQ(SearchWide(&reader_, "ヂ/*.DAT"), (Names{u"ヂ.dat"}));
}

TEST_F(RzArchiveReaderTest, KeyTextsLongerThanTheKeyStringOpenInEveryMode) {
  ArchiveOptions options;
  // 74 bytes, of which the first 63 count. Writer and reader are both given the full text and have
  // to cut it alike.
  options.keyString = std::string(70, 'k') + "tail";
  for (bool headPlain : {false, true}) {
    options.headPlain = headPlain;
    for (Mode mode : kAllModes) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " head plain " << headPlain);
      Open(mode, ReaderSampleFiles(), options, options.keyString.c_str());
      Bytes read;
      // D.txt is coded in both ways and scrambled, so reading it shows that the member key was
      // built from the same cut text as the head's key.
      ASSERT_TRUE(ReadMember(&reader_, "map/D.txt", &read));
      EXPECT_EQ(read, ReaderSample(3000, 11));
      RuZiv::RzaReader_Close(&reader_);
    }
  }
}

}  // namespace
