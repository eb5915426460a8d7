// Game.ini: its written form byte for byte, the reader's rules on the edges
// of the format, and the writer's care for the file the user keeps.

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <string>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/game_ini.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// What the player writes for the defaults with the Japanese and the English
// comment: thirteen lines, each ending in CR LF.
const std::string kJapaneseDefaults =
    "Start=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"
    "FrameSkip=0\r\nProxy=\r\nProxyPort=\r\nScreenShotFlag=1\r\nF12_Reset=1\r\nDisplay_Number=0\r\n"
    "Old_DirectX_Use=0\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n";

// A row names its expectation as a change to default-constructed settings, so it lists just the
// fields that its text moves away from the defaults. A row whose change does nothing expects
// exactly the defaults.
struct ParseCase {
  const char* name;
  std::string text;
  std::function<void(GameIniSettings&)> expectedChange;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure;
// std::function has no readable printed form, so the row would otherwise appear as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class GameIniParseTest : public ::testing::TestWithParam<ParseCase> {};

// The comparison covers the whole settings object, so a value that lands in the wrong field fails
// the row just as a wrongly read one does.
TEST_P(GameIniParseTest, ReadsTheSettingsTheTextHolds) {
  GameIniSettings expected;
  GetParam().expectedChange(expected);
  EXPECT_EQ(ParseGameIni(GetParam().text), expected);
}

// Apart from Start, every value here differs from its default, so a key that was skipped cannot
// pass for one that was read. The SEandBGM line also carries a trailing comment that must not
// disturb its digit.
const std::string kUserFile =
    "Start=0\r\nSoftModeFlag=1\r\nWindowModeFlag=-1\r\nSEandBGM=2  # comment\r\nFrameSkip=2\r\nProxy=proxy.example\r\n"
    "ProxyPort=8080\r\nScreenShotFlag=0\r\nF12_Reset=0\r\nDisplay_Number=3\r\nOld_DirectX_Use=1\r\nClipBoard_Use=0\r\n"
    "MainText_to_ClipBoard=1\r\n";

// The settings that kUserFile describes; the two must be changed together. Start is left alone
// because the file holds 0, which is also the default. The function serves both as a row's
// expected change and as a way to fill g_GameIni.
void UserValues(GameIniSettings& s) {
  s.SoftModeFlag = 1;
  s.WindowModeFlag = -1;
  s.SEandBGM = 2;
  s.FrameSkip = 2;
  s.Proxy = "proxy.example";
  s.ProxyPort = "8080";
  s.ScreenShotFlag = 0;
  s.F12_Reset = 0;
  s.Display_Number = 3;
  s.Old_DirectX_Use = 1;
  s.ClipBoard_Use = 0;
  s.MainText_to_ClipBoard = 1;
}

// Takes its text by value, so the shared constant stays as it is and just the copy loses its
// carriage returns, turning CR LF line ends into LF.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The row names become test names, so they must be unique and made of letters and digits. Several
// rows choose a result unlike the default on purpose: FrameSkip and Start cannot do so for zero,
// but other rows with the same rule can.
INSTANTIATE_TEST_SUITE_P(
    Edges, GameIniParseTest,
    ::testing::Values(
        ParseCase{"EmptyTextGivesTheDefaults", "", [](GameIniSettings&) {}},
        ParseCase{"NoKeyAtAllGivesTheDefaults", "[Settings]\r\nVolume=3\r\n", [](GameIniSettings&) {}},
        ParseCase{"TheWrittenDefaultsReadBack", kJapaneseDefaults, [](GameIniSettings&) {}},
        ParseCase{"CrLfLines", kUserFile, UserValues},
        ParseCase{"LfLinesReadTheSameValues", WithoutCarriageReturns(kUserFile), UserValues},
        ParseCase{"ALastLineWithoutLineEndIsReadWhole", "ProxyPort=8080",
                  [](GameIniSettings& s) { s.ProxyPort = "8080"; }},
        ParseCase{"ALastLineEndingInCarriageReturnDropsIt", "Proxy=host\r", [](GameIniSettings& s) { s.Proxy = "host"; }},
        ParseCase{"BlanksVanishEvenInsideValues", "  Start = 1 \r\nProxy = my host .example \r\n",
                  [](GameIniSettings& s) {
                    // Blanks go before the keys are looked up: "  Start = 1 " becomes "Start=1",
                    // and "my host .example" closes up to "myhost.example".
                    s.Start = 1;
                    s.Proxy = "myhost.example";
                  }},
        ParseCase{"TabsStayAndAreNoDigit", "FrameSkip=\t2\r\n", [](GameIniSettings& s) { s.FrameSkip = 0; }},
        ParseCase{"StartNeedNotBeTheFirstLine", "SoftModeFlag=0\r\nStart=1\r\n", [](GameIniSettings& s) { s.Start = 1; }},
        ParseCase{"StartReadsEveryDigitAndASign", "Start=-25x\r\n", [](GameIniSettings& s) { s.Start = -25; }},
        ParseCase{"AStartBeyondThirtyTwoBitsIsHeldToTheRange", "Start=99999999999\r\n",
                  [](GameIniSettings& s) { s.Start = INT_MAX; }},
        ParseCase{"ANonNumericStartIsZero", "Start=abc\r\n", [](GameIniSettings& s) { s.Start = 0; }},
        ParseCase{"AFlagReadsOneDigit", "SoftModeFlag=12\r\n", [](GameIniSettings& s) { s.SoftModeFlag = 1; }},
        ParseCase{"ANonDigitFlagIsZero", "SEandBGM=x\r\nClipBoard_Use=-1\r\n",
                  [](GameIniSettings& s) {
                    // The defaults are 3 and 1, so the zeros prove that the keys were found and
                    // their values read. For ClipBoard_Use=-1 the single character looked at is
                    // the minus sign, which is no digit; WindowModeFlag, by contrast, does accept
                    // -1.
                    s.SEandBGM = 0;
                    s.ClipBoard_Use = 0;
                  }},
        ParseCase{"DisplayNumbersPastNineRead", "Display_Number=12\r\n", [](GameIniSettings& s) { s.Display_Number = 12; }},
        ParseCase{"WindowModeMinusOne", "WindowModeFlag=-1\r\n", [](GameIniSettings& s) { s.WindowModeFlag = -1; }},
        ParseCase{"WindowModeOneBeforeItsLineEnd", "WindowModeFlag=1\r\n", [](GameIniSettings& s) { s.WindowModeFlag = 1; }},
        ParseCase{"WindowModeAtTheEndOfTheText", "WindowModeFlag=0", [](GameIniSettings& s) { s.WindowModeFlag = 0; }},
        ParseCase{"AKeyInAnotherCaseIsNotFound", "start=1\r\nsoftmodeflag=1\r\n", [](GameIniSettings&) {}},
        ParseCase{"TheFirstOccurrenceCounts", "FrameSkip=1\r\nFrameSkip=2\r\n", [](GameIniSettings& s) { s.FrameSkip = 1; }},
        ParseCase{"ProxyIsNotFoundInProxyPort", "ProxyPort=81\r\n", [](GameIniSettings& s) { s.ProxyPort = "81"; }},
        ParseCase{"AnEmptyValueAtTheEnd", "Proxy=", [](GameIniSettings& s) { s.Proxy = ""; }}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The settings in memory, the read mark and the language are put back.
class GameIniFileTest : public test_support::TempDirTest {
 protected:
  // Language 0 selects the Japanese comment that kJapaneseDefaults expects. The message list is
  // cleared so that the tests can count the messages of their own writes.
  void SetUp() override {
    g_Language = 0;
    ClearShownStartupMessages();
  }
  // The three globals return to what they were when the fixture was built, so a test may change
  // them freely, even when one of its assertions stops it early.
  void TearDown() override {
    g_GameIni = savedSettings_;
    g_GameIniRead = savedRead_;
    g_Language = savedLanguage_;
    ClearShownStartupMessages();
  }

  // Gives the name without creating the file; a test that wants one there writes it itself, which
  // leaves the missing-file case as the starting state.
  std::string path() const { return dir / "Game.ini"; }

 private:
  // These initialisers run when the fixture is constructed, before SetUp sets the language, so
  // they hold the values from before the test.
  GameIniSettings savedSettings_ = g_GameIni;
  bool savedRead_ = g_GameIniRead;
  std::int32_t savedLanguage_ = g_Language;
};

TEST_F(GameIniFileTest, TheDefaultsAreWrittenByteForByteInJapanese) {
  g_GameIni = GameIniSettings{};
  // The writer refuses to work until the file counts as read, so a test that fills the settings by
  // hand has to set this mark too.
  g_GameIniRead = true;
  ASSERT_TRUE(WriteGameIniTo(path(), 0, 0, 0));
  EXPECT_EQ(dir.ReadFile("Game.ini"), kJapaneseDefaults);
}

TEST_F(GameIniFileTest, EnglishDiffersOnlyInTheComment) {
  g_Language = 1;
  g_GameIni = GameIniSettings{};
  // This puts SoftModeFlag 1 and FrameSkip 2 in memory, but the arguments of the write below are 0
  // and 1, and those are what the file must show. Start, SoftModeFlag and FrameSkip come from the
  // arguments, the other values from g_GameIni.
  UserValues(g_GameIni);
  g_GameIniRead = true;
  ASSERT_TRUE(WriteGameIniTo(path(), 1, 0, 1));
  EXPECT_EQ(dir.ReadFile("Game.ini"),
            "Start=1\r\nSoftModeFlag=0\r\nWindowModeFlag=-1\r\nSEandBGM=2  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"
            "FrameSkip=1\r\nProxy=proxy.example\r\nProxyPort=8080\r\nScreenShotFlag=0\r\nF12_Reset=0\r\n"
            "Display_Number=3\r\nOld_DirectX_Use=1\r\nClipBoard_Use=0\r\nMainText_to_ClipBoard=1\r\n");
}

TEST_F(GameIniFileTest, ALanguageWithoutCatalogueStillWritesTheSettings) {
  // Game.dat may name any language byte; the settings must not become the
  // text of a missing message.
  g_Language = 7;
  // With the defaults in memory, the expected text is the Japanese one: a language with no text of
  // its own falls back to that comment.
  g_GameIni = GameIniSettings{};
  g_GameIniRead = true;
  ASSERT_TRUE(WriteGameIniTo(path(), 0, 0, 0));
  EXPECT_EQ(dir.ReadFile("Game.ini"), kJapaneseDefaults);
}

TEST_F(GameIniFileTest, ALineEndInAProxyTextDoesNotAddALine) {
  g_GameIni = GameIniSettings{};
  // The reader takes the first occurrence of a key and Proxy is written before ClipBoard_Use, so a
  // line smuggled in here would win over the real one and give 0 instead of 1.
  g_GameIni.Proxy = "host\r\nClipBoard_Use=0";
  g_GameIniRead = true;
  ASSERT_TRUE(WriteGameIniTo(path(), 0, 0, 0));
  const GameIniSettings read = ParseGameIni(dir.ReadFile("Game.ini"));
  EXPECT_EQ(read.Proxy, "host");
  EXPECT_EQ(read.ClipBoard_Use, 1);
}

TEST_F(GameIniFileTest, ReadingStoresTheNamedValuesWhereAskedAndTheRestInMemory) {
  // Cuts off the nine characters of the first line and puts Start=1 in its place, because the 0 in
  // kUserFile could not be told from the default.
  dir.WriteFile("Game.ini", "Start=1\r\n" + kUserFile.substr(std::string("Start=0\r\n").size()));
  g_GameIni = GameIniSettings{};
  // -9 is neither a default nor a value in the file, so a target that was never stored to shows up
  // at once.
  std::int32_t start = -9;
  std::int32_t windowMode = -9;
  std::int32_t frameSkip = -9;
  // The pointers stand for Start, SoftModeFlag, WindowModeFlag, SEandBGM and FrameSkip, in that
  // order. A null pointer means the caller does not want that value, and it is then not put into
  // g_GameIni either.
  ReadGameIniFrom(path(), &start, nullptr, &windowMode, nullptr, &frameSkip);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(windowMode, -1);
  EXPECT_EQ(frameSkip, 2);
  // Not asked for: not stored.
  EXPECT_EQ(g_GameIni.SoftModeFlag, 0);
  // The file says 2, so the default 3 still standing here shows that the unrequested value was
  // dropped.
  EXPECT_EQ(g_GameIni.SEandBGM, 3);
  GameIniSettings expected;
  UserValues(expected);
  // The settings without a pointer parameter go straight into g_GameIni on any read.
  EXPECT_EQ(g_GameIni.Proxy, expected.Proxy);
  EXPECT_EQ(g_GameIni.ProxyPort, expected.ProxyPort);
  EXPECT_EQ(g_GameIni.Display_Number, 3);
  EXPECT_EQ(g_GameIni.MainText_to_ClipBoard, 1);
  EXPECT_TRUE(g_GameIniRead);
}

TEST_F(GameIniFileTest, AHugeFileIsReadWhole) {
  // The keys stand after more filler than any fixed buffer would hold.
  dir.WriteFile("Game.ini", std::string(1 << 20, '#') + "\r\nClipBoard_Use=0\r\nProxyPort=3128");
  // The filler is 1,048,576 characters long, and the last key has no line end after it. Finding
  // both keys therefore needs the full length of the file, down to its final character.
  ReadGameIniFrom(path(), nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_GameIni.ClipBoard_Use, 0);
  EXPECT_EQ(g_GameIni.ProxyPort, "3128");
}

TEST_F(GameIniFileTest, AMissingFileGivesTheDefaultsAndWritesThemBack) {
  // A leftover value in memory, to show that a missing file resets the proxy to its default
  // instead of leaving it untouched.
  g_GameIni.Proxy = "old";
  std::int32_t windowMode = 0;
  ReadGameIniFrom(path(), nullptr, nullptr, &windowMode, nullptr, nullptr);
  EXPECT_EQ(windowMode, 1);
  EXPECT_EQ(g_GameIni.Proxy, "");
  // The reader handed the window mode to the local variable, while the writer takes it from
  // g_GameIni, so the caller has to carry it over before writing.
  g_GameIni.WindowModeFlag = windowMode;
  // The write goes through because a missing file counts as read: there are no user settings that
  // it could destroy.
  ASSERT_TRUE(WriteGameIniTo(path(), 0, 0, 0));
  EXPECT_EQ(dir.ReadFile("Game.ini"), kJapaneseDefaults);
}

TEST_F(GameIniFileTest, NothingIsWrittenBeforeTheFileWasRead) {
  // A start that ended before it read Game.ini (no Game.dat) has only
  // defaults in memory; the shutdown must not put them over the user's file.
  dir.WriteFile("Game.ini", kUserFile);
  // WindowModeFlag 0 differs from the -1 in the user's file, so an unwanted write would change the
  // bytes compared below.
  g_GameIni = GameIniSettings{.WindowModeFlag = 0, .Proxy = {}, .ProxyPort = {}};
  g_GameIniRead = false;
  EXPECT_FALSE(WriteGameIniTo(path(), 0, g_GameIni.SoftModeFlag, 0));
  // With -1 the writer would take SoftModeFlag from the file. The file is readable here, yet the
  // write must still be refused, since the other values in memory never came from it.
  EXPECT_FALSE(WriteGameIniTo(path(), 0, -1, 0));
  EXPECT_EQ(dir.ReadFile("Game.ini"), kUserFile);
  // A refused write is silent; the message box belongs to a write that was tried and failed.
  EXPECT_TRUE(ShownStartupMessages().empty());
}

// As an argument, -1 for SoftModeFlag means "keep what the file has", here 1. Start and FrameSkip
// still follow their arguments, so FrameSkip goes from 2 in the file to 0.
TEST_F(GameIniFileTest, SoftModeMinusOneKeepsTheFilesValue) {
  dir.WriteFile("Game.ini", kUserFile);
  ReadGameIniFrom(path(), nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WriteGameIniTo(path(), 1, -1, 0));
  const GameIniSettings written = ParseGameIni(dir.ReadFile("Game.ini"));
  EXPECT_EQ(written.SoftModeFlag, 1);
  EXPECT_EQ(written.Start, 1);
  EXPECT_EQ(written.FrameSkip, 0);
  EXPECT_EQ(written.Proxy, "proxy.example");
}

TEST_F(GameIniFileTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  dir.WriteFile("Game.ini", kUserFile);
  g_GameIni = GameIniSettings{};
  // The proxy text alone takes 4096 bytes, four times the limit set below, so the new file cannot
  // be completed.
  g_GameIni.Proxy = std::string(4096, 'p');
  g_GameIniRead = true;
  {
    // The limit lives just for this block; it has to end before the checks so that nothing after
    // the write runs under it.
    test_support::FileSizeLimit diskFull(1024);
    EXPECT_FALSE(WriteGameIniTo(path(), 0, 0, 0));
  }
  // The old content must survive byte for byte, so the writer may not empty or overwrite Game.ini
  // before the new text is known to be complete.
  EXPECT_EQ(dir.ReadFile("Game.ini"), kUserFile);
  // This has to be an ASSERT, since the lines below index the first message and would read past an
  // empty list.
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "書き込みエラー");
  EXPECT_EQ(ShownStartupMessages()[0].text, "Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
}

// A game may have switched background loading on by the time the settings
// are read again for a write; the settings file must still be read whole
// then, and never into a buffer a later job writes to.
class GameIniWhileLoadingInTheBackgroundTest : public GameIniFileTest {
 protected:
  // The job system starts first, with this thread's id, then two worker threads, and background
  // loading is switched on last, when there is something to serve it. A failed ASSERT skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    GameIniFileTest::SetUp();
    ASSERT_EQ(RuZiv::AsyncJob_Start(RuZiv::SysThread_GetCurrentId()), 0);
    ASSERT_EQ(RuZiv::AsyncJob_StartThreads(2), 0);
    RuZiv::Library_SetAsyncLoading(1);
  }
  // Undoes SetUp backwards: no new background loads, then wait until no job is left, then stop the
  // threads and the job system. Stopping the threads before the count reaches zero could leave a
  // job unfinished.
  void TearDown() override {
    RuZiv::Library_SetAsyncLoading(0);
    // EXPECT and not ASSERT, because an ASSERT would leave TearDown here and skip both the stops
    // and the restoring of the globals.
    EXPECT_TRUE(core_test::ServeLoaderUntil([] { return RuZiv::AsyncJob_GetCount() == 0; }));
    RuZiv::AsyncJob_StopThreads();
    RuZiv::AsyncJob_Stop();
    GameIniFileTest::TearDown();
  }
};

TEST_F(GameIniWhileLoadingInTheBackgroundTest, TheFileIsReadWholeAndAWriteKeepsItsValues) {
  dir.WriteFile("Game.ini", kUserFile);
  std::int32_t softMode = -9;
  // The window mode and sound setting are stored directly in g_GameIni, where the later write
  // looks for them. SoftModeFlag goes to a local variable, as the write fetches it from the file
  // again.
  ReadGameIniFrom(path(), nullptr, &softMode, &g_GameIni.WindowModeFlag, &g_GameIni.SEandBGM, nullptr);
  EXPECT_EQ(softMode, 1);
  EXPECT_EQ(g_GameIni.Proxy, "proxy.example");
  EXPECT_EQ(g_GameIni.Display_Number, 3);
  ASSERT_TRUE(g_GameIniRead);
  // SoftModeFlag -1 reads the file again before the write.
  ASSERT_TRUE(WriteGameIniTo(path(), 0, -1, 2));
  // Start 0 and FrameSkip 2 were passed to the write with the file's own values, so the rewritten
  // file must parse to exactly the user's settings.
  GameIniSettings expected;
  UserValues(expected);
  EXPECT_EQ(ParseGameIni(dir.ReadFile("Game.ini")), expected);
}

TEST_F(GameIniWhileLoadingInTheBackgroundTest, AMissingFileGivesTheDefaults) {
  g_GameIni.Proxy = "old";
  std::int32_t windowMode = -9;
  ReadGameIniFrom(path(), nullptr, nullptr, &windowMode, nullptr, nullptr);
  EXPECT_EQ(windowMode, 1);
  EXPECT_EQ(g_GameIni.Proxy, "");
  // A file that is not there counts as read in this mode as well, so a later write may create it.
  EXPECT_TRUE(g_GameIniRead);
}

// A Game.ini that is there but cannot be read holds the user's settings all
// the same: reading it gives the defaults, and nothing may be written back.
enum class UnreadableForm { kFolder, kNoReadPermission };

// The parameter comes in through WithParamInterface because GameIniFileTest already derives from
// the GoogleTest base class; TestWithParam would bring in a second one.
class UnreadableGameIniTest : public GameIniFileTest, public ::testing::WithParamInterface<UnreadableForm> {
 protected:
  // Gives the owner full rights back even if the test stopped halfway. The overload with an error
  // code is used because it does not throw when there is no such path.
  void TearDown() override {
    std::error_code ignored;  // the skipped form made no file
    std::filesystem::permissions(path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    GameIniFileTest::TearDown();
  }
};

TEST_P(UnreadableGameIniTest, DoesNotCountAsReadAndIsNotReplaced) {
  if (GetParam() == UnreadableForm::kFolder) {
    // A folder of that name exists but cannot be read as a file, whoever runs the test.
    std::filesystem::create_directory(path());
  } else {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
    dir.WriteFile("Game.ini", kUserFile);
    std::filesystem::permissions(path(), std::filesystem::perms::owner_read, std::filesystem::perm_options::remove);
  }
  // Set beforehand so that the read has to take the mark away; a read that merely left it alone
  // would fail here.
  g_GameIniRead = true;
  std::int32_t windowMode = -9;
  ReadGameIniFrom(path(), nullptr, nullptr, &windowMode, nullptr, nullptr);
  EXPECT_EQ(windowMode, 1);
  EXPECT_FALSE(g_GameIniRead);
  // Both ways into the writer are tried: with a given SoftModeFlag, and with -1, which needs the
  // file's value. Neither may replace what is there.
  EXPECT_FALSE(WriteGameIniTo(path(), 0, 0, 0));
  EXPECT_FALSE(WriteGameIniTo(path(), 0, -1, 0));
  if (GetParam() == UnreadableForm::kFolder) {
    EXPECT_TRUE(std::filesystem::is_directory(path()));
  } else {
    // The test itself needs the read permission back before it can compare the content.
    std::filesystem::permissions(path(), std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    EXPECT_EQ(dir.ReadFile("Game.ini"), kUserFile);
  }
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(GameIniFileTest, AFileThatTurnsUnreadableBeforeTheWriteIsNotReplaced) {
  // The write with SoftModeFlag -1 reads the file again; finding it
  // unreadable then, it must not write the defaults that read gave.
  dir.WriteFile("Game.ini", kUserFile);
  ReadGameIniFrom(path(), nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(g_GameIniRead);
  // Swapping the file for a folder makes it unreadable for root too, so this test needs no skip.
  std::filesystem::remove(path());
  std::filesystem::create_directory(path());
  EXPECT_FALSE(WriteGameIniTo(path(), 0, -1, 0));
  EXPECT_TRUE(std::filesystem::is_directory(path()));
}

INSTANTIATE_TEST_SUITE_P(Forms, UnreadableGameIniTest,
                         ::testing::Values(UnreadableForm::kFolder, UnreadableForm::kNoReadPermission),
                         [](const ::testing::TestParamInfo<UnreadableForm>& info) {
                           // Without these names the two tests would be told apart by index alone.
                           return info.param == UnreadableForm::kFolder ? "Folder" : "NoReadPermission";
                         });

}  // namespace
