#include "platform/win32/files/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"
#include "tests/platform/win32/files/file_test_support.h"

namespace {

using win32_test::Utf8;

class ResolvePathTest : public win32_test::InTempDirTest {
 protected:
  void SetUp() override {
    InTempDirTest::SetUp();
    dir.WriteFile("basicdata/GAME.DAT", "game");
    dir.WriteFile("Data/Picture/face.png", "png");
    dir.WriteFile("readme.txt", "lower");
    dir.WriteFile("README.TXT", "upper");
    // "表" and "ソ" end in the byte 0x5C in CP932, which is also "\".
    dir.WriteFile(Utf8(u8"データ/表ソ.png"), "jp");
  }
};

TEST_F(ResolvePathTest, MapsWindowsPathsOntoTheDisk) {
  struct Case {
    const char* windowsPath;
    std::string diskPath;
  };
  const Case cases[] = {
      {"BasicData\\Game.dat", "basicdata/GAME.DAT"},
      {"basicdata/GAME.DAT", "basicdata/GAME.DAT"},
      {"C:BasicData\\Game.dat", "basicdata/GAME.DAT"},
      {".\\BasicData\\.\\Game.dat", "basicdata/GAME.DAT"},
      {"BasicData\\\\Game.dat\\", "basicdata/GAME.DAT"},
      {"Data\\Picture\\..\\..\\BASICDATA\\game.dat", "basicdata/GAME.DAT"},
      {"DATA/picture\\FACE.PNG", "Data/Picture/face.png"},
      // A component that is not there keeps its spelling, so it can be created;
      // so does everything below it.
      {"BasicData\\New.dat", "basicdata/New.dat"},
      {"NewFolder\\Game.DAT", "NewFolder/Game.DAT"},
      // The exact spelling wins; among the others the smallest name does.
      {"readme.txt", "readme.txt"},
      {"README.TXT", "README.TXT"},
      {"ReadMe.Txt", "README.TXT"},
      {"データ\\表ソ.PNG", Utf8(u8"データ/表ソ.png")},
      {".", "."},
      {"Data\\..", "."},
      {"Data\\..\\..", ".."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::ResolvePath(c.windowsPath), c.diskPath) << c.windowsPath;
  }
}

TEST_F(ResolvePathTest, ResolvesAbsolutePathsWithOrWithoutDrive) {
  std::string root = *win32::ToWindowsPath(dir.path().string());
  std::string expected = dir / "basicdata/GAME.DAT";
  EXPECT_EQ(win32::ResolvePath(root + "\\BASICDATA\\game.dat"), expected);
  EXPECT_EQ(win32::ResolvePath("C:" + root + "\\BasicData\\Game.dat"), expected);
  // ".." cannot climb above the root.
  EXPECT_EQ(win32::ResolvePath("\\..\\..\\" + root + "\\basicdata\\game.dat"), expected);
  EXPECT_EQ(win32::ResolvePath("\\"), "/");
}

TEST_F(ResolvePathTest, SeesFilesCreatedAfterAnEarlierLookup) {
  EXPECT_EQ(win32::ResolvePath("Later.txt"), "Later.txt");
  dir.WriteFile("LATER.TXT", "");
  EXPECT_EQ(win32::ResolvePath("Later.txt"), "LATER.TXT");
}

TEST_F(ResolvePathTest, ResolveExistingPathAnswersOnlyForEntriesThatAreThere) {
  struct Case {
    const char* windowsPath;
    std::optional<std::string> diskPath;
  };
  const Case cases[] = {
      {"basicdata\\GAME.DAT", "basicdata/GAME.DAT"},
      {"BASICDATA\\game.dat", "basicdata/GAME.DAT"},
      {"Data\\picture", "Data/Picture"},
      {"Data\\Picture\\Missing.png", std::nullopt},
      {"Missing\\face.png", std::nullopt},
      {"data\\PICTURE\\missing.png", std::nullopt},
      {"readme.txt\\inside", std::nullopt},
      {"bad|name", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::ResolveExistingPath(c.windowsPath), c.diskPath) << c.windowsPath;
    // Where something is there, the answer is ResolvePath's.
    if (c.diskPath) {
      EXPECT_EQ(win32::ResolvePath(c.windowsPath), c.diskPath) << c.windowsPath;
    }
  }
  // An entry created or removed after a lookup is seen at once.
  EXPECT_EQ(win32::ResolveExistingPath("basicdata\\new.dat"), std::nullopt);
  dir.WriteFile("basicdata/NEW.DAT", "");
  EXPECT_EQ(win32::ResolveExistingPath("basicdata\\new.dat"), "basicdata/NEW.DAT");
  std::filesystem::remove(dir.path() / "basicdata/NEW.DAT");
  EXPECT_EQ(win32::ResolveExistingPath("basicdata\\new.dat"), std::nullopt);
}

// Among names that differ only in case the exact spelling wins, else the
// smallest; a probe that asks the folder's listing first answers the same.
TEST_F(ResolvePathTest, ExactSpellingWinsAmongNamesThatDifferInCase) {
  dir.WriteFile("Twice/SAME.TXT", "");
  dir.WriteFile("Twice/same.txt", "");
  const std::pair<const char*, const char*> cases[] = {
      {"Twice\\same.txt", "Twice/same.txt"},
      {"Twice\\SAME.TXT", "Twice/SAME.TXT"},
      {"Twice\\Same.txt", "Twice/SAME.TXT"},
      {"twice\\same.txt", "Twice/same.txt"},
  };
  for (const auto& [windowsPath, diskPath] : cases) {
    EXPECT_EQ(win32::ResolvePath(windowsPath), diskPath) << windowsPath;
    EXPECT_EQ(win32::ResolveExistingPath(windowsPath), diskPath) << windowsPath;
  }
}

// Names that unpacking a Windows archive left as raw CP932 bytes.
TEST_F(ResolvePathTest, FindsNamesStoredAsRawCp932Bytes) {
  const std::string rawFolder = "\x83\x5A\x81\x5B\x83\x75";  // "セーブ"
  dir.WriteFile(rawFolder + "/\x95\x5C.dat", "raw");         // "表.dat"
  dir.WriteFile("Map/\x83\x41.txt", "a");                    // "ア.txt"
  // Both spellings of "両.txt": this layer's own, UTF-8, wins.
  dir.WriteFile(Utf8(u8"両.txt"), "utf8");
  dir.WriteFile("\x97\xBC.TXT", "raw");
  struct Case {
    const char* windowsPath;
    std::string diskPath;
  };
  const Case cases[] = {
      {"セーブ\\表.dat", rawFolder + "/\x95\x5C.dat"},
      {"セーブ\\表.DAT", rawFolder + "/\x95\x5C.dat"},
      {"セーブ\\新.dat", rawFolder + "/" + Utf8(u8"新.dat")},  // to be created: in UTF-8
      {"MAP\\ア.TXT", "Map/\x83\x41.txt"},
      // The second byte of "ヂ" (83 61) is "a", of "ア" (83 41) "A": not the same.
      {"Map\\ヂ.txt", "Map/" + Utf8(u8"ヂ.txt")},
      {"両.txt", Utf8(u8"両.txt")},
      {"両.TXT", Utf8(u8"両.txt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::ResolvePath(c.windowsPath), c.diskPath) << c.windowsPath;
  }
}

// Windows drops a trailing "." from a folder's name and all trailing dots
// and spaces from the last name; a folder's trailing space stays.
TEST_F(ResolvePathTest, TrimsTrailingDotsAndSpacesAsWindowsDoes) {
  struct Case {
    const char* windowsPath;
    std::string diskPath;
  };
  const Case cases[] = {
      {"readme.txt.", "readme.txt"},
      {"readme.txt ", "readme.txt"},
      {"readme.txt . .", "readme.txt"},
      {"BasicData.\\Game.dat", "basicdata/GAME.DAT"},
      {"BasicData.\\", "basicdata"},
      {"Data\\Picture\\face.png...", "Data/Picture/face.png"},
      {"データ\\表ソ.png.", Utf8(u8"データ/表ソ.png")},
      {"BasicData \\Game.dat", "BasicData /Game.dat"},
      {"Data\\...", "Data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::ResolvePath(c.windowsPath), c.diskPath) << c.windowsPath;
  }
}

// A folder without a usable Windows form gets a substitute drive, which
// maps back to it; other drives stay the root.
class SubstituteDriveTest : public win32_test::InTempDirTest {
 protected:
  void TearDown() override { win32::ForgetSubstituteDrives(); }
};

TEST_F(SubstituteDriveTest, AFolderWithoutACp932FormIsReachedThroughItsDrive) {
  const std::string cafe = dir / Utf8(u8"café");
  dir.WriteFile(Utf8(u8"café/Data/Game.dat"), "game");
  std::optional<std::string> form = win32::WindowsFolderForm(cafe);
  ASSERT_TRUE(form.has_value());
  ASSERT_EQ(form->size(), 3u);
  EXPECT_GE((*form)[0], 'D');
  EXPECT_LE((*form)[0], 'Z');
  EXPECT_EQ(form->substr(1), ":\\");
  // The same folder, or one below it, goes through the same drive.
  EXPECT_EQ(win32::WindowsFolderForm(cafe), form);
  EXPECT_EQ(win32::WindowsFolderForm(cafe + "/Data"), *form + "Data");

  const std::string drive = form->substr(0, 2);
  EXPECT_EQ(win32::ResolvePath(drive + "\\data\\GAME.DAT"), cafe + "/Data/Game.dat");
  EXPECT_EQ(win32::ResolvePath(drive + "data\\game.dat"), cafe + "/Data/Game.dat");
  EXPECT_EQ(win32::ResolvePath(drive + "\\"), cafe);
  // Like any drive root, ".." stays at it.
  EXPECT_EQ(win32::ResolvePath(drive + "\\..\\..\\Data\\Game.dat"), cafe + "/Data/Game.dat");
  // Drive letters no folder is bound to still mean the root.
  EXPECT_EQ(win32::ResolvePath("C:\\tmp"), "/tmp");

  win32::ForgetSubstituteDrives();
  EXPECT_EQ(win32::ResolvePath(drive + "\\tmp"), "/tmp");
}

TEST_F(SubstituteDriveTest, AFolderPathTooLongForWindowsGetsADriveToo) {
  std::string longFolder = dir.path().string();
  while (longFolder.size() <= win32::kLongestFolderForm) longFolder += "/" + std::string(40, 'x');
  std::filesystem::create_directories(longFolder);
  std::optional<std::string> form = win32::WindowsFolderForm(longFolder);
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->substr(1), ":\\");
  EXPECT_EQ(win32::ResolvePath(*form + "new.txt"), longFolder + "/new.txt");
  // A folder that fits keeps its plain form.
  EXPECT_EQ(win32::WindowsFolderForm(dir.path().string()), win32::ToWindowsPath(dir.path().string()));
}

TEST(ResolvePath, RefusesInvalidNames) {
  const char* invalid[] = {"", "\x81", "Save\\\x82", "a*b.txt", "what?.txt", "a|b", "tab\there"};
  for (const char* path : invalid) {
    win32::SetLastError(0);
    EXPECT_EQ(win32::ResolvePath(path), std::nullopt) << path;
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_NAME) << path;
  }
  // An embedded zero byte would cut the name short.
  EXPECT_EQ(win32::ResolvePath(std::string_view("a\0b", 3)), std::nullopt);
}

// Plain paths and those the rules of text change, side by side: the disk
// is not asked, so nothing here needs to exist.
TEST(SpeltPath, AppliesTheRulesOfTextOnly) {
  struct Case {
    std::string_view windowsPath;
    std::optional<std::string> spelt;
  };
  const Case cases[] = {
      {"\\var\\tmp\\Game\\Data.rza", "/var/tmp/Game/Data.rza"},
      {"/var/tmp/Game/", "/var/tmp/Game"},
      {"\\", "/"},
      {"Data\\Map 1~2.dat", "Data/Map 1~2.dat"},
      {"Data", "Data"},
      {"Data\\", "Data"},
      {"\\Data\\", "/Data"},
      {"Data\\\\", "Data"},
      {"Data\\Map.dat ", "Data/Map.dat"},
      {"Data \\Map.dat", "Data /Map.dat"},
      {"Data\\\\Map.dat", "Data/Map.dat"},
      {"\\\\Server\\Share", "/Server/Share"},
      {"Data.\\Map.dat. ", "Data/Map.dat"},
      {"Data\\.\\Sub\\..\\Map.dat", "Data/Map.dat"},
      {"..\\Data", "../Data"},
      {".", "."},
      {"a..\\b", "a../b"},
      {"\x83\x66\x81\x5B\x83\x5E\\a.dat", Utf8(u8"\u30c7\u30fc\u30bf/a.dat")},
      {"", std::nullopt},
      {"a*b", std::nullopt},
      {"|Data", std::nullopt},
      {std::string_view("a\0b", 3), std::nullopt},
  };
  int speltInBuffer = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(win32::SpeltPath(c.windowsPath), c.spelt) << c.windowsPath;
    // Spelt into a buffer where no taking apart is needed: the same text.
    char out[64];
    std::memset(out, 'x', sizeof(out));
    if (win32::PlainSpeltPathIn(c.windowsPath, out, sizeof(out))) {
      ++speltInBuffer;
      EXPECT_EQ(std::optional<std::string>(out), c.spelt) << c.windowsPath;
    }
  }
  EXPECT_EQ(speltInBuffer, 7);
}

TEST(SpeltPath, IntoABufferOnlyWhenThePathAndItsEndFit) {
  const std::string path = "\\var\\tmp\\Game\\Data.rza";
  std::vector<char> out(path.size() + 1, 'x');
  EXPECT_FALSE(win32::PlainSpeltPathIn(path, out.data(), path.size()));
  EXPECT_EQ(out[0], 'x');
  ASSERT_TRUE(win32::PlainSpeltPathIn(path, out.data(), out.size()));
  EXPECT_EQ(std::string(out.data()), "/var/tmp/Game/Data.rza");
}

// Every ASCII byte inside a name (past where a drive's colon would stand):
// refused when Windows refuses it, a separator for either slash, else kept
// as it is.
TEST(SpeltPath, EachAsciiByteInsideANameIsKeptTurnedOrRefused) {
  for (int byte = 1; byte < 0x80; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string path = std::string("ab") + c + "d";
    std::optional<std::string> expected = path;
    if (byte < 0x20 || std::string_view("*?\"<>|").find(c) != std::string_view::npos) expected = std::nullopt;
    if (c == '\\' || c == '/') expected = "ab/d";
    EXPECT_EQ(win32::SpeltPath(path), expected) << "byte " << byte;
  }
}

TEST(ToWindowsPath, TurnsDiskPathsIntoCp932WithBackslashes) {
  EXPECT_EQ(win32::ToWindowsPath("/tmp/game/Save"), "\\tmp\\game\\Save");
  EXPECT_EQ(win32::ToWindowsPath("Data/x.png"), "Data\\x.png");
  EXPECT_EQ(win32::ToWindowsPath(Utf8(u8"/ゲーム/表.dat")), "\\ゲーム\\表.dat");
  EXPECT_EQ(win32::ToWindowsPath(""), "");
}

TEST(ToWindowsPath, RefusesNamesWithoutAWindowsSpelling) {
  // (A name with no CP932 character stays out of the assertion, whose text
  // is kept in CP932.)
  std::string emoji = Utf8(u8"/tmp/😀.png");
  EXPECT_EQ(win32::ToWindowsPath(emoji), std::nullopt);
  EXPECT_EQ(win32::ToWindowsPath("/tmp/a\\b"), std::nullopt);  // would read back as a folder
  EXPECT_EQ(win32::ToWindowsPath("/tmp/\xff"), std::nullopt);  // not UTF-8
}

TEST(MatchesWildcard, MatchesLikeWindows) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "anything.dat", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"*.png", "Face.PNG", true},
      {"*.png", "face.pngx", false},
      {"*.png", "face.png.bak", false},
      {"SAVE??.sav", "Save01.sav", true},
      {"Save??.sav", "Save1.sav", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYYcZ", false},
      {"*a*a", "aaaa", true},
      // A final ".*" also matches a name without an extension.
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"Game.*", "Game", true},
      {"Game.*", "Gamer", false},
      // A double-byte character is one character for "?".
      {"?.txt", "あ.txt", true},
      {"??.txt", "あ.txt", false},
      {"データ*.dat", "データ01.dat", true},
      // Only ASCII letters ignore case: "ア" (83 41) is not "ャ" (83 61),
      // nor full-width "Ａ" the same as "ａ".
      {"ア.txt", "ャ.txt", false},
      {"Ａ", "ａ", false},
      {"x?", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

}  // namespace
