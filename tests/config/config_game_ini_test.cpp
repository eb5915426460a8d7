// The settings tool's Game.ini: its reading rules on the edges of the
// format, reading a file of any size from any path, the bytes it writes,
// and a failed write that leaves the user's file as it was.

#include "config/config_game_ini.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/files/path.h"
#include "platform/win32/windows/message_box.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The file the tool writes for the defaults, 246 bytes.
const std::string kToolDefaults =
    "Start=-2\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM "
    "3:SE+BGM ON\r\n"
    "FrameSkip=0\r\nProxy=\r\nProxyPort=\r\nScreenShotFlag=1\r\nF12_Reset=1\r\nDisplay_Number=0\r\n"
    "Old_DirectX_Use=0\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n";

struct ParseCase {
  const char* name;
  std::string text;
  // Edits a default ConfigGameIni into the expected result, so a case names only the fields that
  // differ from the defaults, and a field changed by mistake still fails the comparison.
  std::function<void(ConfigGameIni&)> expectedChange;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ConfigParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParseTest, ReadsWhatTheTextHolds) {
  ConfigGameIni expected;
  GetParam().expectedChange(expected);
  EXPECT_EQ(ConfigParseGameIni(GetParam().text), expected);
}

// The cases feed text straight to the parser, with no file involved. The tool's own defaults read
// back with one difference, Start, which is written as -2 but is 0 when the text has no such line.
INSTANTIATE_TEST_SUITE_P(
    Edges, ConfigParseTest,
    ::testing::Values(
        ParseCase{"EmptyTextGivesTheDefaults", "", [](ConfigGameIni&) {}},
        ParseCase{"TheToolsOwnDefaultsReadBack", kToolDefaults, [](ConfigGameIni& v) { v.Start = -2; }},
        // Bare line feeds: the values keep their last byte, and an empty
        // proxy stays empty instead of taking the rest of the file.
        ParseCase{"BareLineFeedsKeepTheProxysLastByte", "Proxy=proxy:8080\nProxyPort=81\nFrameSkip=2\n",
                  [](ConfigGameIni& v) {
                    v.Proxy = "proxy:8080";
                    v.ProxyPort = "81";
                    v.FrameSkip = 2;
                  }},
        ParseCase{"AnEmptyProxyOnABareLineFeedStaysEmpty", "Proxy=\nProxyPort=\nScreenShotFlag=0\n",
                  [](ConfigGameIni& v) { v.ScreenShotFlag = 0; }},
        ParseCase{"ALastLineWithoutLineEndIsReadWhole", "ProxyPort=8080",
                  [](ConfigGameIni& v) { v.ProxyPort = "8080"; }},
        ParseCase{"ALastLineEndingInCarriageReturnDropsIt", "Proxy=host\r",
                  [](ConfigGameIni& v) { v.Proxy = "host"; }},
        ParseCase{"ACarriageReturnInsideAValueStays", "Proxy=a\rb\r\n",
                  [](ConfigGameIni& v) { v.Proxy = "a\rb"; }},
        ParseCase{"BlanksVanishEvenInsideValues", " Start = 1 \r\nProxy = my host \r\n",
                  [](ConfigGameIni& v) {
                    // Blanks are dropped before keys are matched, so " Start = 1 " is found and
                    // read as 1, and the blank inside "my host" goes too.
                    v.Start = 1;
                    v.Proxy = "myhost";
                  }},
        ParseCase{"StartReadsEveryDigitAndASign", "SoftModeFlag=0\r\nStart=-25x\r\n",
                  [](ConfigGameIni& v) { v.Start = -25; }},
        ParseCase{"AStartBeyondThirtyTwoBitsIsHeldToTheRange", "Start=99999999999\r\n",
                  [](ConfigGameIni& v) { v.Start = INT_MAX; }},
        ParseCase{"AFlagReadsOneByte", "SoftModeFlag=12\r\nSEandBGM=x\r\nClipBoard_Use=-1\r\n",
                  [](ConfigGameIni& v) {
                    // Only the first byte after the equals sign counts: "12" gives 1, "x" is no
                    // digit and gives 0, and the minus sign of "-1" also gives 0.
                    v.SoftModeFlag = 1;
                    v.SEandBGM = 0;
                    v.ClipBoard_Use = 0;
                  }},
        ParseCase{"WindowModeReadsTwoBytes", "WindowModeFlag=-1\r\n",
                  [](ConfigGameIni& v) { v.WindowModeFlag = -1; }},
        ParseCase{"WindowModeAtTheEndOfTheText", "WindowModeFlag=0",
                  [](ConfigGameIni& v) { v.WindowModeFlag = 0; }},
        // The player writes displays past 9; one byte would make 12 a 1.
        ParseCase{"DisplayNumbersPastNineRead", "Display_Number=12\r\n",
                  [](ConfigGameIni& v) { v.Display_Number = 12; }},
        ParseCase{"TheFirstOccurrenceCounts", "FrameSkip=1\r\nFrameSkip=2\r\n",
                  [](ConfigGameIni& v) { v.FrameSkip = 1; }},
        ParseCase{"AKeyInAnotherCaseIsNotFound", "start=1\r\nframeskip=1\r\n", [](ConfigGameIni&) {}},
        ParseCase{"ProxyIsNotFoundInProxyPort", "ProxyPort=81\r\n",
                  [](ConfigGameIni& v) { v.ProxyPort = "81"; }}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// g_ConfigSettings is put back after each test.
class ConfigFileTest : public test_support::TempDirTest {
 protected:
  void TearDown() override { g_ConfigSettings = saved_; }
  std::string path() const { return dir / "Game.ini"; }

  struct Read {
    // 1 when the file was read, even an empty one, and -1 when there was none.
    int result;
    std::int32_t start, softMode, windowMode, seAndBgm, frameSkip;
  };
  // Five values come back through the pointers. The others, such as the proxy and the display
  // number, are left in g_ConfigSettings, where the tests look for them.
  Read ReadFile(const std::string& at) {
    Read read{};
    read.result =
        ConfigReadGameIni(at, &read.start, &read.softMode, &read.windowMode, &read.seAndBgm, &read.frameSkip);
    return read;
  }

 private:
  ConfigGameIni saved_ = g_ConfigSettings;
};

TEST_F(ConfigFileTest, AMissingFileGivesTheDefaultsStartMinusOneAndLeavesTheSettings) {
  // A marker that no default would produce, to show that a missing file leaves the settings
  // untouched.
  g_ConfigSettings.Proxy = "kept";
  const Read read = ReadFile(path());
  EXPECT_EQ(read.result, -1);
  // A Start of -1 sets a missing file apart from an empty one, which gives 0.
  EXPECT_EQ(read.start, -1);
  EXPECT_EQ(read.softMode, 0);
  EXPECT_EQ(read.windowMode, 1);
  EXPECT_EQ(read.seAndBgm, 3);
  EXPECT_EQ(read.frameSkip, 0);
  EXPECT_EQ(g_ConfigSettings.Proxy, "kept");
}

TEST_F(ConfigFileTest, AnEmptyFileIsReadAsTheDefaults) {
  dir.WriteFile("Game.ini", "");
  // The opposite of the default, so the 1 expected below can only come from the read.
  g_ConfigSettings.ScreenShotFlag = 0;
  const Read read = ReadFile(path());
  EXPECT_EQ(read.result, 1);
  EXPECT_EQ(read.start, 0);
  EXPECT_EQ(read.windowMode, 1);
  EXPECT_EQ(g_ConfigSettings.ScreenShotFlag, 1);
}

TEST_F(ConfigFileTest, AFileOfAnySizeIsReadWhole) {
  // A long comment block before the settings: far past any fixed buffer.
  std::string text;
  while (text.size() < 200000) text += "# " + std::string(60, '-') + "\r\n";
  // The loop stops after 3125 lines of 64 bytes, so these settings begin at byte 200000.
  text +=
      "Start=0\r\nSoftModeFlag=1\r\nWindowModeFlag=-1\r\nFrameSkip=2\r\nProxy=far.example\r\nDisplay_Number="
      "2\r\n";
  dir.WriteFile("Game.ini", text);
  const Read read = ReadFile(path());
  EXPECT_EQ(read.result, 1);
  EXPECT_EQ(read.softMode, 1);
  EXPECT_EQ(read.windowMode, -1);
  EXPECT_EQ(read.frameSkip, 2);
  EXPECT_EQ(g_ConfigSettings.Proxy, "far.example");
  EXPECT_EQ(g_ConfigSettings.Display_Number, 2);
}

TEST_F(ConfigFileTest, TheTextEndsAtANulByte) {
  // The length is given because a string built from the literal alone would stop at the first NUL.
  // It counts 18 bytes for the first line, the NUL, 13 bytes for the second line and the literal's
  // own terminator, 33 in all.
  dir.WriteFile("Game.ini", std::string("Display_Number=2\r\n\0FrameSkip=2\r\n", 33));
  const Read read = ReadFile(path());
  EXPECT_EQ(g_ConfigSettings.Display_Number, 2);
  EXPECT_EQ(read.frameSkip, 0);
}

TEST_F(ConfigFileTest, APathLongerThanAnyFixedBufferIsReadAndWritten) {
  std::string folder;
  while (folder.size() < 1500) folder += std::string(60, 'f') + "/";
  // Each folder name has 60 characters, so no single name is long; 25 of them with their slashes
  // make 1525 bytes.
  dir.WriteFile(folder + "Game.ini", "Start=0\r\nFrameSkip=1\r\nProxy=deep\r\n");
  const std::string at = dir / (folder + "Game.ini");
  ASSERT_GT(at.size(), 1500u);
  const Read read = ReadFile(at);
  EXPECT_EQ(read.frameSkip, 1);
  EXPECT_EQ(g_ConfigSettings.Proxy, "deep");
  // The proxy is not an argument: it comes from g_ConfigSettings, where the read above put it. The
  // write therefore has to follow the read.
  ASSERT_TRUE(ConfigWriteGameIni(at, -2, 0, 1));
  EXPECT_NE(dir.ReadFile(folder + "Game.ini").find("Proxy=deep\r\nProxyPort=\r\n"), std::string::npos);
}

TEST(ConfigGameIniPathTest, TheFileIsTheOneBesideTheProgramWhateverTheCurrentFolder) {
  test_support::CurrentFolderGuard keep;
  test_support::TempDir elsewhere;
  // With the current folder moved to an unrelated place, a path built from it would not lead to
  // the program.
  std::filesystem::current_path(elsewhere.path());
  const std::string folder = ConfigGetExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == '\\' || folder.back() == '/');
  EXPECT_EQ(ConfigGameIniPath(), folder + "Game.ini");
  // The tool's path is in Windows form, so it is turned into one on disk before it is compared
  // with the folder of the running program.
  const std::optional<std::string> onDisk = win32::ResolvePath(ConfigGameIniPath());
  ASSERT_TRUE(onDisk.has_value());
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  // weakly_canonical accepts a path whose last part does not exist, and there need not be a
  // Game.ini beside the test program.
  EXPECT_EQ(std::filesystem::weakly_canonical(*onDisk), program.parent_path() / "Game.ini");
}

// Started through a link in another folder, the tool edits the Game.ini
// beside the link, wherever the path it was started by is counted from.
TEST(ConfigGameIniPathTest, ThePathItWasStartedByGivesTheFolderNotTheLinksTarget) {
  constexpr char kLabel[] = "settings file: ";
  // The test runs itself again in new processes. Such a process only prints the path it finds and
  // returns; the label lets the parent find that line among the rest of the test output.
  if (test_support::InFreshTestProcess()) {
    std::cout << kLabel << ConfigGameIniPath() << std::endl;
    return;
  }
  test_support::TempDir root;
  // Written only to create the folder "real", which serves as a current folder below.
  root.WriteFile("real/note.txt", "");
  std::filesystem::create_directory(root.path() / "linked");
  test_support::LinkTestProgram(root.path() / "linked/Config");
  struct Start {
    std::string startedAs;
    std::string currentFolder;  // below the root
  };
  // The same link is named in four ways: by its full path, from its own folder, from the folder
  // above and from a sibling folder with a "." in the middle. All four must give the folder
  // "linked".
  const Start starts[] = {
      {root / "linked/Config", "real"},
      {"./Config", "linked"},
      {"linked/Config", ""},
      {"../linked/./Config", "real"},
  };
  const std::string expected =
      win32::WindowsFolderForm((root.path() / "linked").string()).value() + "\\Game.ini";
  for (const Start& start : starts) {
    SCOPED_TRACE(start.startedAs + " from " + start.currentFolder);
    const test_support::FreshRun run =
        test_support::RunTestAfreshFrom(root.path() / start.currentFolder, start.startedAs);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The line end is part of the search, so a longer path that merely begins with the expected
    // one does not pass.
    EXPECT_NE(run.output.find(kLabel + expected + "\n"), std::string::npos) << run.output;
  }
}

TEST_F(ConfigFileTest, TheDefaultsAreWrittenAsTheThirteenLinesOfTheFormat) {
  g_ConfigSettings = ConfigGameIni{};
  // The -2 in the file comes from this argument, as the Start of fresh settings is 0.
  ASSERT_TRUE(ConfigWriteGameIni(path(), -2, 0, 0));
  const std::string written = dir.ReadFile("Game.ini");
  EXPECT_EQ(written, kToolDefaults);
  EXPECT_EQ(written.size(), 246u);
}

TEST_F(ConfigFileTest, AFailedWriteLeavesTheOldFileWholeAndSaysSo) {
  // The extra line is one the tool does not write, so a file rewritten or cut short cannot pass
  // for the old one.
  const std::string old = kToolDefaults + "# the user's own notes\r\n";
  dir.WriteFile("Game.ini", old);
  g_ConfigSettings = ConfigGameIni{};
  struct Shown {
    std::string text, caption;
    win32::UINT type;
  };
  std::vector<Shown> shown;
  // Answers the message box in place of a user and records it, so the test does not wait for a
  // click and can check what was said.
  win32::SetMessageBoxScript([&shown](const std::string& text, const std::string& caption, win32::UINT type) {
    shown.push_back({text, caption, type});
    return win32::IDOK;
  });
  // Starts as true, so the false expected below has to come from the call.
  bool written = true;
  {
    // The disk fills up after 100 bytes of any file.
    test_support::FileSizeLimit full(100);
    // The thirteen lines take well over 100 bytes, so the write fails partway. The limit ends with
    // this block, before the results are checked.
    written = ConfigWriteGameIni(path(), -2, 1, 2);
  }
  // The script refers to the local `shown`, so it is removed before that goes out of scope.
  win32::SetMessageBoxScript(nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(dir.ReadFile("Game.ini"), old);
  // Fatal, since the lines below index the first entry. It also requires the message to appear
  // just once.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Cannot write to Game.ini.\r\nCheck Access Permission.");
  EXPECT_EQ(shown[0].caption, "Writing Error");
  EXPECT_EQ(shown[0].type, win32::MB_OK);
  // Nothing else stays behind in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
