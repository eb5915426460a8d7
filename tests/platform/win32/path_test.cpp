#include "platform/win32/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/types.h"
#include "tests/platform/win32/file_test_support.h"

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
