#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/archive/RzArchive_Key.h"
#include "library/file/files/RzFile.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/ascii_text.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ArchiveFile;
using test_support::ArchiveOptions;
using test_support::Bytes;
using test_support::MemberForm;

using test_support::BytesOf;

using test_support::Wide;

class RzArchiveAccessTest : public test_support::TempDirTest {
 protected:
  void SetUp() override { RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_ArchiveTable()); }
  void TearDown() override {
    RuZiv::Archive_SetFileExtension(nullptr);
    RuZiv::Archive_SetKeyText(nullptr);
    RuZiv::Archive_SetDefaultKeyText(nullptr);
    RuZiv::Archive_End();
  }

  void WriteDataArchive(const std::string& name, const ArchiveOptions& options = {}) {
    dir.WriteFile(name, test_support::WriteArchive(
                            {
                                {"map/a.txt", BytesOf("from archive"), MemberForm::kPlain},
                                {"map/Mixed.TXT", BytesOf("mixed case"), MemberForm::kLz},
                            },
                            options));
  }

  // The whole file read through the installed table, with where it came
  // from; "<none>" when it does not open.
  std::string Read(const std::string& relative, int* inArchive = nullptr) {
    return ReadIn(dir, relative, inArchive);
  }
  std::string ReadIn(const test_support::TempDir& base, const std::string& relative, int* inArchive = nullptr) {
    void* stream = RuZiv::FileAccess_Open(Wide(base / relative).c_str(), 0, 0, 0);
    if (stream == nullptr) return "<none>";
    if (inArchive != nullptr) *inArchive = RuZiv::FileAccess_IsInArchive(stream);
    std::string text;
    char chunk[5];
    while (std::size_t got = RuZiv::FileAccess_Read(chunk, 1, sizeof chunk, stream)) text.append(chunk, got);
    EXPECT_EQ(RuZiv::FileAccess_Close(stream), 0);
    return text;
  }
};

TEST_F(RzArchiveAccessTest, ArchiveNamedAfterFolderWinsAndMissingMembersComeFromDisk) {
  WriteDataArchive("data.rza");
  dir.WriteFile("data/map/a.txt", "from disk");
  dir.WriteFile("data/map/b.txt", "disk only");

  int inArchive = -1;
  EXPECT_EQ(Read("data/map/a.txt", &inArchive), "from archive");
  EXPECT_EQ(inArchive, 1);
  EXPECT_EQ(Read("data/map/b.txt", &inArchive), "disk only");
  EXPECT_EQ(inArchive, 0);
  EXPECT_EQ(Read("data/map/c.txt"), "<none>");
}

TEST_F(RzArchiveAccessTest, LookupsIgnoreCase) {
  WriteDataArchive("data.rza");
  for (const char* path : {"data/map/a.txt", "DATA/MAP/A.TXT", "Data/Map/mixed.txt", "data/MAP/MIXED.txt"}) {
    SCOPED_TRACE(path);
    int inArchive = -1;
    EXPECT_NE(Read(path, &inArchive), "<none>");
    EXPECT_EQ(inArchive, 1);
  }
  EXPECT_EQ(Read("data/map/mixed.txt"), "mixed case");
}

TEST_F(RzArchiveAccessTest, TopmostArchivedFolderWins) {
  WriteDataArchive("data.rza");
  dir.WriteFile("data/map.rza", test_support::WriteArchive({{"a.txt", BytesOf("inner archive")}}));
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");
}

TEST_F(RzArchiveAccessTest, WithoutAnArchiveFilesComeFromDisk) {
  dir.WriteFile("data/map/a.txt", "from disk");
  int inArchive = -1;
  EXPECT_EQ(Read("data/map/a.txt", &inArchive), "from disk");
  EXPECT_EQ(inArchive, 0);
}

TEST_F(RzArchiveAccessTest, DamagedArchiveIsSkipped) {
  dir.WriteFile("data.rza", "not an archive at all");
  dir.WriteFile("data/map/a.txt", "from disk");
  EXPECT_EQ(Read("data/map/a.txt"), "from disk");
}

TEST_F(RzArchiveAccessTest, HandlesCountFromTheMarkAndReuseFreedSlots) {
  dir.WriteFile("a.txt", "x");
  const std::u16string path = Wide(dir / "a.txt");
  void* first = RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0);
  void* second = RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), 0xF0000000u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), 0xF0000001u);
  // Values without the mark name no file, not even slot 0's.
  for (void* notAHandle : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{1})}) {
    EXPECT_EQ(RuZiv::FileAccess_IsInArchive(notAHandle), -1);
    EXPECT_EQ(RuZiv::FileAccess_Close(notAHandle), -1);
  }
  EXPECT_EQ(RuZiv::FileAccess_Close(first), 0);
  EXPECT_EQ(RuZiv::FileAccess_Close(first), -1);
  void* third = RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0);
  EXPECT_EQ(third, first);
  RuZiv::FileAccess_Close(second);
  RuZiv::FileAccess_Close(third);
}

TEST_F(RzArchiveAccessTest, ExtensionSettingChoosesTheArchiveName) {
  WriteDataArchive("data.vrim");
  dir.WriteFile("data/map/a.txt", "from disk");
  EXPECT_EQ(Read("data/map/a.txt"), "from disk");
  RuZiv::Archive_SetFileExtensionNarrow("vrim");
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");
  // 64 characters restore the default.
  RuZiv::Archive_SetFileExtension(std::u16string(64, u'x').c_str());
  EXPECT_EQ(RuZiv::Archive_FileExtension(), u"RZA");
}

TEST_F(RzArchiveAccessTest, KeyTextOpensArchivesWrittenWithIt) {
  const std::string longKey(70, 'k');
  ArchiveOptions options;
  options.keyString = longKey;
  WriteDataArchive("data.rza", options);
  dir.WriteFile("data/map/a.txt", "from disk");
  EXPECT_EQ(Read("data/map/a.txt"), "from disk");
  RuZiv::Archive_SetKeyText(longKey.c_str());
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");
}

}  // namespace

namespace {

std::vector<std::uint8_t> KeyOfTerminated(const char* text) {
  RuZiv::RzaKey key;
  RuZiv::RzaKey_Derive(0, text, &key);
  return {key.bytes, key.bytes + RuZiv::kRzaKeySize};
}

TEST_F(RzArchiveAccessTest, DefaultKeyTextIsASetting) {
  EXPECT_STREQ(RuZiv::Archive_DefaultKeyText(), RuZiv::kArchiveDefaultKeyText);
  ArchiveOptions options;
  options.keyString = "house key";
  WriteDataArchive("data.rza", options);
  dir.WriteFile("data/map/a.txt", "from disk");
  EXPECT_EQ(Read("data/map/a.txt"), "from disk");

  RuZiv::Archive_SetDefaultKeyText("house key");
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");
  // Short texts are padded with the setting, so the empty text still
  // gives the default key.
  EXPECT_EQ(KeyOfTerminated(""), KeyOfTerminated("house key"));
  EXPECT_EQ(KeyOfTerminated("ab"), KeyOfTerminated("abhouse key"));

  RuZiv::Archive_SetDefaultKeyText(std::string(70, 'd').c_str());
  EXPECT_EQ(std::string(RuZiv::Archive_DefaultKeyText()), std::string(63, 'd'));
  RuZiv::Archive_SetDefaultKeyText(nullptr);
  EXPECT_STREQ(RuZiv::Archive_DefaultKeyText(), RuZiv::kArchiveDefaultKeyText);
}

}  // namespace

namespace {

TEST_F(RzArchiveAccessTest, PreloadedArchiveServesMembersUntilDropped) {
  WriteDataArchive("data.rza");
  dir.WriteFile("data/map/a.txt", "from disk");
  const std::string archive = dir / "data.rza";
  EXPECT_EQ(RuZiv::Archive_IsMemoryLoadDone(archive.c_str()), 0);
  ASSERT_EQ(RuZiv::Archive_LoadIntoMemory(archive.c_str(), 0), 0);
  EXPECT_EQ(RuZiv::Archive_IsMemoryLoadDone(archive.c_str()), 1);

  // Held in memory: the file itself is no longer needed.
  std::filesystem::remove(dir.path() / "data.rza");
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");
  // Dropping what was never preloaded changes nothing.
  EXPECT_EQ(RuZiv::Archive_DropFromMemory((dir / "other.rza").c_str()), 0);
  EXPECT_EQ(Read("data/map/a.txt"), "from archive");

  EXPECT_EQ(RuZiv::Archive_DropFromMemory(archive.c_str()), 0);
  EXPECT_EQ(RuZiv::Archive_IsMemoryLoadDone(archive.c_str()), 0);
  EXPECT_EQ(Read("data/map/a.txt"), "from disk");
}

TEST_F(RzArchiveAccessTest, PreloadOfAMissingOrDamagedArchiveFails) {
  dir.WriteFile("bad.rza", "not an archive");
  EXPECT_EQ(RuZiv::Archive_LoadIntoMemory((dir / "missing.rza").c_str(), 0), -1);
  EXPECT_EQ(RuZiv::Archive_LoadIntoMemory((dir / "bad.rza").c_str(), 0), -1);
}

}  // namespace

namespace {

TEST_F(RzArchiveAccessTest, FileApiReadsArchiveMembers) {
  WriteDataArchive("data.rza");
  const std::string path = dir / "data/map/a.txt";
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  std::string text(20, '\0');
  EXPECT_EQ(File_Read(text.data(), 20, handle), 12);
  EXPECT_EQ(text.substr(0, 12), "from archive");
  EXPECT_EQ(File_Close(handle), 0);
}

TEST_F(RzArchiveAccessTest, OpenFilesAreLimitedAndAFreedSlotIsReused) {
  WriteDataArchive("data.rza");
  // Members of an archive in memory hold no file of their own.
  ASSERT_EQ(RuZiv::Archive_LoadIntoMemory((dir / "data.rza").c_str(), 0), 0);
  const std::u16string path = Wide(dir / "data/map/a.txt");
  std::vector<void*> open;
  for (int i = 0; i < RuZiv::kArchiveFileSlots; ++i) {
    open.push_back(RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0));
    ASSERT_NE(open.back(), nullptr) << i;
  }
  EXPECT_EQ(RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0), nullptr);
  EXPECT_EQ(RuZiv::FileAccess_Close(open[100]), 0);
  EXPECT_EQ(RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0), open[100]);
  for (void* stream : open) EXPECT_EQ(RuZiv::FileAccess_Close(stream), 0);
  RuZiv::Archive_DropFromMemory((dir / "data.rza").c_str());
}

}  // namespace

namespace {

TEST_F(RzArchiveAccessTest, SearchesLookIntoTheArchiveAndGiveStoredNames) {
  WriteDataArchive("data.rza");
  RuZiv::FileFindInfo info{};
  const std::intptr_t search = RuZiv::FileAccess_FindFirst(Wide(dir / "data/MAP/*.txt").c_str(), &info);
  ASSERT_NE(search, -1);
  std::vector<std::u16string> names{info.name};
  while (RuZiv::FileAccess_FindNext(search, &info) == 0) names.emplace_back(info.name);
  EXPECT_EQ(RuZiv::FileAccess_FindClose(search), 0);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.txt", u"Mixed.TXT"}));

  EXPECT_EQ(RuZiv::FileAccess_FindFirst(Wide(dir / "data/map/*.png").c_str(), &info), -1);
}

TEST_F(RzArchiveAccessTest, SearchesOutsideArchivesLookAtTheDisk) {
  dir.WriteFile("plain/b.txt", "x");
  RuZiv::FileFindInfo info{};
  const std::intptr_t search = RuZiv::FileAccess_FindFirst(Wide(dir / "plain/*.txt").c_str(), &info);
  ASSERT_NE(search, -1);
  EXPECT_EQ(std::u16string(info.name), u"b.txt");
  EXPECT_EQ(RuZiv::FileAccess_FindNext(search, &info), -1);
  EXPECT_EQ(RuZiv::FileAccess_FindClose(search), 0);
}

}  // namespace

namespace {

TEST_F(RzArchiveAccessTest, LastArchiveFoundIsReusedForItsFolderOnly) {
  WriteDataArchive("top/data.rza");
  EXPECT_EQ(Read("top/data/map/a.txt"), "from archive");
  // An archive appearing higher up is not looked for under the remembered
  // folder, but is found by a walk for any other folder.
  dir.WriteFile("top.rza", test_support::WriteArchive({
                               {"data/map/a.txt", BytesOf("top archive")},
                               {"other/x.txt", BytesOf("top other")},
                           }));
  EXPECT_EQ(Read("top/data/map/a.txt"), "from archive");
  EXPECT_EQ(Read("top/other/x.txt"), "top other");
  EXPECT_EQ(Read("top/data/map/a.txt"), "top archive");
}

}  // namespace

namespace {

TEST_F(RzArchiveAccessTest, SiblingFoldersDifferingOnlyInCaseStayApart) {
  const Bytes lowerArchive = test_support::WriteArchive({{"map/a.txt", BytesOf("lower archive")}});
  dir.WriteFile("Game/Data.rza", test_support::WriteArchive({{"map/a.txt", BytesOf("upper archive")}}));
  dir.WriteFile("game/Data/map/a.txt", "lower disk");
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower disk");
  EXPECT_EQ(Read("Game/Data/map/a.txt"), "upper archive");
  // Neither the open archive nor the last one found serves the other folder.
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower disk");

  // A preload and its drop name the archive they mean, also once its file
  // is gone.
  dir.WriteFile("game/Data.rza", lowerArchive);
  ASSERT_EQ(RuZiv::Archive_LoadIntoMemory((dir / "game/Data.rza").c_str(), 0), 0);
  std::filesystem::remove(dir.path() / "game/Data.rza");
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower archive");
  EXPECT_EQ(Read("Game/Data/map/a.txt"), "upper archive");
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower archive");
  EXPECT_EQ(RuZiv::Archive_DropFromMemory((dir / "game/Data.RZA").c_str()), 0);
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower disk");
  EXPECT_EQ(Read("Game/Data/map/a.txt"), "upper archive");

  // Both archives on disk, both open at once.
  dir.WriteFile("game/Data.rza", lowerArchive);
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower archive");
  EXPECT_EQ(Read("Game/Data/map/a.txt"), "upper archive");
  EXPECT_EQ(Read("game/Data/map/a.txt"), "lower archive");
}

// Reads a member whole through the installed table; "<none>" when it does
// not open. Safe on any thread.
std::string ReadQuietly(const std::u16string& path) {
  void* stream = RuZiv::FileAccess_Open(path.c_str(), 0, 0, 0);
  if (stream == nullptr) return "<none>";
  std::string text;
  char chunk[64];
  while (std::size_t got = RuZiv::FileAccess_Read(chunk, 1, sizeof chunk, stream)) text.append(chunk, got);
  RuZiv::FileAccess_Close(stream);
  return text;
}

// Names found by a search through the installed table.
int CountFound(const std::u16string& pattern) {
  RuZiv::FileFindInfo info{};
  const std::intptr_t search = RuZiv::FileAccess_FindFirst(pattern.c_str(), &info);
  if (search == -1) return 0;
  int found = 1;
  while (RuZiv::FileAccess_FindNext(search, &info) == 0) ++found;
  RuZiv::FileAccess_FindClose(search);
  return found;
}

TEST_F(RzArchiveAccessTest, OpensOnLoaderThreadsMeetSearchesPreloadsAndDrops) {
  const std::vector<std::string> names = {"one", "two", "three"};
  for (const std::string& name : names) {
    dir.WriteFile(name + ".rza", test_support::WriteArchive({
                                     {"map/a.txt", BytesOf(name + " a")},
                                     {"map/b.txt", BytesOf(name + " b")},
                                     {"top.txt", BytesOf(name + " top")},
                                 }));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> wrongReads{0};
  std::atomic<int> reads{0};
  const auto open = [&](int first) {
    for (int round = 0; !stop; ++round) {
      const std::string& name = names[static_cast<std::size_t>(first + round) % names.size()];
      for (const char* member : {"map/a.txt", "top.txt"}) {
        const std::string expected = name + (member[0] == 'm' ? " a" : " top");
        if (ReadQuietly(Wide(dir / (name + "/" + member))) != expected) ++wrongReads;
        ++reads;
      }
    }
  };
  std::thread loaders[] = {std::thread(open, 0), std::thread(open, 1), std::thread(open, 2)};

  // The main thread searches, preloads and drops until the deadline.
  int wrongSearches = 0;
  const std::string three = dir / "three.rza";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int round = 0; round < 2000 && std::chrono::steady_clock::now() < deadline; ++round) {
    if (CountFound(Wide(dir / "one/map/*.txt")) != 2) ++wrongSearches;
    if (CountFound(Wide(dir / "two/*")) != 3) ++wrongSearches;  // map, top.txt and "."
    if (RuZiv::Archive_LoadIntoMemory(three.c_str(), 0) != 0 ||
        RuZiv::Archive_IsMemoryLoadDone(three.c_str()) != 1)
      ++wrongSearches;
    RuZiv::Archive_DropFromMemory(three.c_str());
  }
  stop = true;
  for (std::thread& loader : loaders) loader.join();
  EXPECT_EQ(wrongSearches, 0);
  EXPECT_EQ(wrongReads, 0);
  EXPECT_GT(reads, 0);
}

}  // namespace

namespace {

// Each case: the files there at first, then an archive that appears, moves
// into place or goes away behind the layer's back after a file of its
// folder was read; the next read must follow the disk. The folders are let
// settle first, so that what the layer remembers about them (no archive at
// a level, folder listings) is kept and the change has to be noticed.
TEST_F(RzArchiveAccessTest, ArchivesChangedBehindTheLayersBackAreSeenAtOnce) {
  struct Case {
    const char* folder;
    const char* archiveAtFirst;  // null: none
    const char* renamedTo;       // null: the archive is removed instead
    const char* createdLater;    // null: none
    const char* before;
    const char* after;
  };
  // The archive opened first: an archive entering the table drops what was
  // remembered before.
  const Case cases[] = {
      {"removed", "removed/data.rza", nullptr, nullptr, "from archive", "from disk"},
      {"created", nullptr, nullptr, "created/data.rza", "from disk", "from archive"},
      {"createdInOtherCase", nullptr, nullptr, "createdInOtherCase/DATA.Rza", "from disk", "from archive"},
      {"renamed", "renamed/data.tmp", "renamed/Data.rza", nullptr, "from disk", "from archive"},
  };
  for (const Case& c : cases) {
    dir.WriteFile(std::string(c.folder) + "/data/map/a.txt", "from disk");
    if (c.archiveAtFirst != nullptr) WriteDataArchive(c.archiveAtFirst);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(win32::kFolderSettleSeconds * 1000 + 200));
  for (const Case& c : cases) EXPECT_EQ(Read(std::string(c.folder) + "/data/map/a.txt"), c.before) << c.folder;
  {
    // The archive read from stays open with no reference until closed.
    RuZiv::ArchiveLock lock(__FILE__, __LINE__);
    RuZiv::ArchiveTable_CloseUnused();
  }
  for (const Case& c : cases) {
    if (c.createdLater != nullptr) WriteDataArchive(c.createdLater);
    if (c.archiveAtFirst != nullptr && c.renamedTo != nullptr)
      std::filesystem::rename(dir.path() / c.archiveAtFirst, dir.path() / c.renamedTo);
    if (c.archiveAtFirst != nullptr && c.renamedTo == nullptr) std::filesystem::remove(dir.path() / c.archiveAtFirst);
  }
  for (const Case& c : cases) EXPECT_EQ(Read(std::string(c.folder) + "/data/map/a.txt"), c.after) << c.folder;
}

// Folders whose levels are known to hold no archive are answered from what
// was remembered of them; a path through other folders is walked, and finds
// the archive there, also right after such an answer. The folders are made
// where nothing else changes them (/var/tmp when there is one), so that
// what is remembered of them is kept from read to read.
TEST_F(RzArchiveAccessTest, AnArchiveIsFoundBesideFoldersKnownToHoldNone) {
  std::optional<test_support::ScopedEnvironment> quietTemp;
  if (std::filesystem::is_directory("/var/tmp") && ::access("/var/tmp", W_OK) == 0)
    quietTemp.emplace("TMPDIR", "/var/tmp");
  const test_support::TempDir quiet;
  quietTemp.reset();
  quiet.WriteFile("plain/data/map/a.txt", "plain from disk");
  quiet.WriteFile("packed/data/map/a.txt", "from disk");
  quiet.WriteFile("packed/data.rza", test_support::WriteArchive({{"map/a.txt", BytesOf("from archive")}}));
  std::this_thread::sleep_for(std::chrono::milliseconds(win32::kFolderSettleSeconds * 1000 + 200));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(ReadIn(quiet, "plain/data/map/a.txt"), "plain from disk");
    EXPECT_EQ(ReadIn(quiet, "plain/data/map/a.txt"), "plain from disk");
    EXPECT_EQ(ReadIn(quiet, "packed/data/map/a.txt"), "from archive");
    RuZiv::ArchiveLock lock(__FILE__, __LINE__);
    RuZiv::Archive_ForgetLastHit();
  }
}

}  // namespace

// The narrow form of a path, ASCII or not, is what converting it from the
// wide to the narrow code page gives, whatever the two code pages are.
TEST(RzArchiveNarrowPathTest, MatchesTheCodePageConversion) {
  using namespace RuZiv;
  CharCode_InitDefaults();
  const std::int32_t wideBefore = g_WideCodePage;
  const std::int32_t narrowBefore = g_NarrowCodePage;
  const std::u16string paths[] = {
      u"C:\\Game\\Data\\map001.dat",
      u"\\var\\tmp\\a~b\\c\\d.rza",
      u"C:\\\u30c7\u30fc\u30bf\\\u5730\u56f3.dat",
      std::u16string(u"C:\\Game\0\\tail", 13),
      u"",
  };
  const int narrowCodePages[] = {kCodePageShiftJis,   kCodePageSimplifiedChinese, kCodePageKorean,
                                 kCodePageWestern,    kCodePageUtf8,              kCodePageRaw8,
                                 kCodePageWesternEuro};
  for (const int wide : {kCodePageUtf16, kCodePageUtf16BigEndian}) {
    for (const int narrow : narrowCodePages) {
      g_WideCodePage = wide;
      g_NarrowCodePage = narrow;
      for (const std::u16string& path : paths) {
        std::string expected(path.size() * 6 + 16, '\0');
        CharCode_ConvertString(path.c_str(), -1, wide, expected.data(), static_cast<int>(expected.size()), narrow);
        expected.resize(std::strlen(expected.c_str()));
        EXPECT_EQ(Archive_NarrowPath(path), expected) << "wide " << wide << ", narrow " << narrow;
      }
    }
  }
  g_WideCodePage = wideBefore;
  g_NarrowCodePage = narrowBefore;
}
