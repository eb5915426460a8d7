/*
 * Writes archives with the test writer and reads them back through the low-level record functions,
 * without the reader. ArchiveWalk reads the header and decodes the head on construction; Files
 * then walks the directory records from the root and decodes each member with a key built from its
 * path. Call Files only after ok() has returned true, since the tables are not set up otherwise.
 * The tests compare the contents, the key texts and the stored names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "library/file/archive/RzArchive_KeySource.h"
#include "library/file/archive/RzArchive_Member.h"
#include "tests/support/archive/archive_writer.h"

namespace {

using test_support::ArchiveFile;
using test_support::ArchiveOptions;
using test_support::Bytes;
using test_support::MemberForm;

// Values stay below 31, and i / 50 shifts the pattern every fifty bytes, so the data repeats
// enough to compress without being strictly periodic.
Bytes LayoutSample(std::size_t size, int seed) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * seed + i / 50) % 31);
  return data;
}

// Covers the four member forms, an empty member, and files in the root and in nested folders. The
// 2049 bytes of map/b.dat are one more than twice 1024, so it takes the partial Huffman form when
// huffmanKilobytes is 1.
std::vector<ArchiveFile> LayoutSampleFiles() {
  return {{"Top.txt", LayoutSample(10, 3), MemberForm::kPlain, 111},
          {"map/area/a.dat", LayoutSample(5000, 5), MemberForm::kLzHuffman, 222},
          {"map/b.dat", LayoutSample(2049, 7), MemberForm::kHuffman, 333},
          {"map/c.dat", LayoutSample(0, 1), MemberForm::kLz, 444},
          {"Sound/x.wav", LayoutSample(3000, 11), MemberForm::kLz, 555}};
}

// Reads an archive image record by record, the way the reader walks it.
class ArchiveWalk {
 public:
  // keyString is cut to 63 bytes, as the reader cuts the key text it is given.
  ArchiveWalk(Bytes archive, const std::string& keyString)
      : archive_(std::move(archive)), keyString_(keyString.substr(0, RuZiv::kArchiveKeyStringMax)) {
    // Each early return leaves ok_ false, which is how a failed header or head reaches the test.
    if (RuZiv::RzaHeader_Read(archive_.data(), archive_.size(), &header_) != RuZiv::RzaHeaderResult::kOk)
      return;
    // Without this check the iterator below could be moved past the end of the archive.
    if (header_.headPosition > archive_.size()) return;
    // The head is taken to run from its position to the end of the archive. Decoding works on this
    // copy, so archive_ keeps its bytes for the members.
    Bytes stored(archive_.begin() + static_cast<std::ptrdiff_t>(header_.headPosition), archive_.end());
    RuZiv::RzaKey key;
    RuZiv::RzaKey_Derive(keyString_.size(), keyString_.c_str(), &key);
    head_.resize(header_.headSize);
    // Success means exactly headSize bytes; a failure code or a shorter result leaves ok_ false.
    ok_ = RuZiv::RzaHead_Decode(stored.data(), stored.size(), header_, key, head_.data(), head_.size()) ==
          static_cast<std::int64_t>(head_.size());
    // tables_ points into head_, so head_ must not be resized or replaced from here on.
    tables_ = {head_.data(), head_.size(), header_.fileTableOffset, header_.directoryTableOffset};
  }

  bool ok() const { return ok_; }

  // Every file by its stored path, decoded; key texts by path in keyTexts.
  std::map<std::string, Bytes> Files(std::map<std::string, std::string>* keyTexts) {
    std::map<std::string, Bytes> files;
    // Offset 0 in the directory table is the root's record. keyTexts must not be null, as it is
    // written for each file.
    Walk(0, "", &files, keyTexts);
    return files;
  }

 private:
  // Returns void because the ASSERT macros need it. A failed ASSERT ends only the current call, so
  // the walk of the parent folder goes on with its next member.
  void Walk(std::uint64_t directoryOffset, const std::string& prefix, std::map<std::string, Bytes>* files,
            std::map<std::string, std::string>* keyTexts) {
    RuZiv::RzaDirectoryEntry directory;
    ASSERT_TRUE(RuZiv::RzaDirectoryEntry_Read(head_.data(), head_.size(), header_.directoryTableOffset,
                                              directoryOffset, &directory));
    // The members of a folder are consecutive file entries of fixed size, starting at
    // firstMemberOffset within the file table.
    for (std::uint64_t i = 0; i < directory.memberCount; ++i) {
      RuZiv::RzaFileEntry entry;
      ASSERT_TRUE(RuZiv::RzaFileEntry_Read(head_.data(), head_.size(), header_.fileTableOffset,
                                           directory.firstMemberOffset + i * RuZiv::kRzaFileEntrySize,
                                           &entry));
      RuZiv::RzaNameEntry name;
      // Name offsets count from the start of the head, not from one of the tables.
      ASSERT_TRUE(RuZiv::RzaNameEntry_Read(head_.data(), head_.size(), entry.nameOffset, &name));
      const std::string path = prefix + reinterpret_cast<const char*>(name.stored);
      if (entry.attributes & RuZiv::kRzaAttributeDirectory) {
        // For a folder, dataOffset is the offset of its own directory record, not a place in the
        // member data.
        Walk(entry.dataOffset, path + "/", files, keyTexts);
        continue;
      }
      char text[RuZiv::kRzaKeySourceSize];
      const std::int64_t length = RuZiv::RzaKey_BuildFileKeySource(
          directory, tables_, entry, keyString_.c_str(), keyString_.size(), text);
      // A negative length reports failure; it must be ruled out before the cast to an unsigned
      // size.
      ASSERT_GE(length, 0);
      (*keyTexts)[path] = std::string(text, static_cast<std::size_t>(length));
      const std::uint64_t start = header_.dataStart + entry.dataOffset;
      const std::uint64_t size = RuZiv::RzaMember_StoredSize(entry, header_.huffmanKilobytes);
      // Keeps the copy below inside the archive, since both numbers come from the decoded records.
      ASSERT_LE(start + size, archive_.size());
      Bytes region(archive_.begin() + static_cast<std::ptrdiff_t>(start),
                   archive_.begin() + static_cast<std::ptrdiff_t>(start + size));
      // The flag is set when the archive is not scrambled. Otherwise the XOR must be undone before
      // decoding, with the key of this member's own text and, as starting position, its decoded
      // size.
      if ((header_.flags & RuZiv::kRzaFlagNotScrambled) == 0) {
        RuZiv::RzaKey key;
        RuZiv::RzaKey_Derive(static_cast<std::size_t>(length), text, &key);
        RuZiv::RzaMember_Xor(region.data(), region.size(), key, entry.dataSize);
      }
      Bytes data(entry.dataSize);
      EXPECT_EQ(RuZiv::RzaMember_Decode(region.data(), region.size(), entry, header_.huffmanKilobytes,
                                        data.data(), data.size()),
                static_cast<std::int64_t>(data.size()))
          << path;
      (*files)[path] = data;
    }
  }

  Bytes archive_;
  std::string keyString_;
  RuZiv::RzaHeader header_{};
  Bytes head_;
  RuZiv::RzaHeadTables tables_{};
  bool ok_ = false;
};

TEST(RzArchiveLayout, WrittenArchivesReadBackInEveryOption) {
  for (bool scrambled : {true, false}) {
    for (bool headPlain : {false, true}) {
      // With 1, map/b.dat is stored in the partial form; with 255, none of these samples is.
      for (std::uint8_t kilobytes : {std::uint8_t{1}, std::uint8_t{255}}) {
        SCOPED_TRACE(testing::Message() << scrambled << headPlain << int{kilobytes});
        ArchiveOptions options;
        options.keyString = "game key";
        options.scrambled = scrambled;
        options.headPlain = headPlain;
        options.huffmanKilobytes = kilobytes;
        const auto files = LayoutSampleFiles();
        // An archive that is not scrambled reads with any key at all.
        ArchiveWalk walk(test_support::WriteArchive(files, options), scrambled ? "game key" : "other");
        ASSERT_TRUE(walk.ok());
        std::map<std::string, std::string> keyTexts;
        const auto read = walk.Files(&keyTexts);
        // The loop below looks only for the expected paths, so the count is what catches extra
        // ones.
        ASSERT_EQ(read.size(), files.size());
        for (const ArchiveFile& file : files) EXPECT_EQ(read.at(file.path), file.data) << file.path;
      }
    }
  }
}

TEST(RzArchiveLayout, MemberKeyTextRunsFromTheMemberOutward) {
  ArchiveWalk walk(test_support::WriteArchive(LayoutSampleFiles(), {}), "QPVNKWTM");
  ASSERT_TRUE(walk.ok());
  std::map<std::string, std::string> keyTexts;
  walk.Files(&keyTexts);
  // The text is the key string, the upper-cased file name, then the folders from the innermost to
  // the outermost, with no separators: A.DAT, AREA, MAP.
  EXPECT_EQ(keyTexts.at("map/area/a.dat"), "QPVNKWTMA.DATAREAMAP");
  EXPECT_EQ(keyTexts.at("Top.txt"), "QPVNKWTMTOP.TXT");
}

TEST(RzArchiveLayout, KeyTextStopsBeforeTheLimit) {
  const std::string folder(1000, 'f');
  const std::string path = folder + "/" + folder + "/x.bin";
  ArchiveOptions options;
  options.keyString = std::string(80, 'k');  // cut to 63 bytes
  ArchiveWalk walk(test_support::WriteArchive({{path, LayoutSample(100, 3), MemberForm::kLz, 0}}, options),
                   options.keyString);
  ASSERT_TRUE(walk.ok());
  std::map<std::string, std::string> keyTexts;
  const auto read = walk.Files(&keyTexts);
  EXPECT_EQ(read.at(path), LayoutSample(100, 3));
  // 63 + 5 + 1000 bytes fit. The second folder would bring the text to 2068 bytes, so it is left
  // out whole rather than cut.
  EXPECT_EQ(keyTexts.at(path), std::string(63, 'k') + "X.BIN" + std::string(1000, 'F'));
}

TEST(RzArchiveLayout, UpperCasedCopyKeepsTheSecondBytesOfDoubleByteCharacters) {
  const struct {
    const char* name;
    const char* upper;
  } cases[] = {
      {"ヂz.dat", "ヂZ.DAT"},  // 83 61: the second byte looks like 'a'
      {"表a", "表A"},          // 95 5C: the second byte is a backslash
      {"azAZ", "AZAZ"},
      {"`{@[", "`{@["},  // the bytes beside a-z and A-Z stay
  };
  for (const auto& c : cases) {
    // Code page 932 has double-byte characters. Folding each byte alone would turn 83 61 into 83
    // 41, which is a different character.
    EXPECT_EQ(test_support::UpperCasedName(c.name, 932), c.upper) << c.upper;
    // As stored: the upper-cased copy after the length and the check value.
    const test_support::ArchiveLayout layout = test_support::LayOutArchive({{c.name, LayoutSample(1, 1)}});
    RuZiv::RzaNameEntry name;
    ASSERT_TRUE(RuZiv::RzaNameEntry_Read(layout.head.data(), layout.head.size(), 12, &name));
    EXPECT_STREQ(reinterpret_cast<const char*>(name.upperCased), c.upper);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.stored), c.name);
  }
}

TEST(RzArchiveLayout, HeadAndMemberKeysUseTheKeyStringCutTo63Bytes) {
  ArchiveOptions options;
  options.keyString = std::string(63, 'k') + "ignored";
  const Bytes archive = test_support::WriteArchive(LayoutSampleFiles(), options);
  options.keyString.resize(63);
  EXPECT_EQ(archive, test_support::WriteArchive(LayoutSampleFiles(), options));
  // The walk gets the 63 bytes directly, so its own cutting cannot hide a writer that used the
  // whole string.
  ArchiveWalk walk(archive, std::string(63, 'k'));
  ASSERT_TRUE(walk.ok());
  std::map<std::string, std::string> keyTexts;
  EXPECT_EQ(walk.Files(&keyTexts).at("map/b.dat"), LayoutSample(2049, 7));
  EXPECT_EQ(keyTexts.at("map/b.dat"), std::string(63, 'k') + "B.DATMAP");
}

}  // namespace
