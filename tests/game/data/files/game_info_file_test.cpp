/*
 * Checks how Game.dat is read into the global g_GameInfo, together with the message language and
 * text charset that follow from it. Files are built from a GameDatRecord, changed either in the
 * record or at byte offsets given by a GameDatLayout, and then passed to LoadGameInfo. Its second
 * argument decides whether problems are shown in startup boxes; damage is also reported through
 * the recorder. A rejected file must leave the globals as they were. The last test covers
 * ProbeArchiveKey, which changes the current folder of the process.
 */
#include "game/data/files/game_info_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/text_charset.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/gamedata/game_dat_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using game_test_support::ReportRecorder;
using test_gamedata::GameDatLayout;
using test_gamedata::GameDatRecord;
using test_gamedata::Storage;
using test_gamedata::WriteGameDat;

using Bytes = std::vector<std::uint8_t>;

// The text as the recorder gets it, with two bars at the end. A startup box shows the same
// sentence without them.
constexpr char kDamaged[] = "Basic info data Game.dat is corrupted.||";

// A game with every array longer than the defaults and its values already
// completed as reading completes them. Its messages are in English.
GameInfo SampleInfo() {
  // Starts from the defaults, so elements not named below keep their default values.
  GameInfo info;
  info.settingBytes[kGameSettingTileSize] = 16;
  info.settingBytes[kGameSettingFrameRate] = 30;
  info.settingBytes[kGameSettingMoveDirections] = 4;
  info.settingBytes[kGameSettingWalkPatterns] = 5;
  info.settingBytes[kGameSettingLanguage] = 1;
  // Two elements beyond the 22 defaults, to show that a longer stored array is kept whole.
  info.settingBytes.push_back(-7);
  info.settingBytes.push_back(99);
  info.shortValues[kGameValueGameNumber] = 12345;
  info.shortValues[kGameValueFirstSpeedTable + 2] = 3;
  info.shortValues[kGameValueSecondSpeedTable + 12] = 100;
  info.shortValues[kGameValueCompatibilityVersion] = 220;
  // Must match the tile size, or the sample would not read back equal: with no fixed screen size,
  // reading computes 16 * 20 = 320 and 16 * 15 = 240.
  info.shortValues[kGameValueScreenWidth] = 320;
  info.shortValues[kGameValueScreenHeight] = 240;
  // Below 237, the version above which data counts as newer, so the sample itself raises no
  // warning.
  info.shortValues[kGameValueEditorVersion] = 230;
  info.shortValues.push_back(-1);
  // Nine texts are the default count; the tenth is an extra one that must survive.
  info.texts = {"サンプルゲーム", "1234-5678", "ｶﾅ scattered ﾃｷｽﾄ", "ＭＳ ゴシック", "Face2", "",
                "Face4",          "Hero.png",  "overlay",           "extra"};
  return info;
}

class GameInfoFileTest : public ::testing::Test {
 protected:
  // The loaded data and the list of shown boxes are global, so they are cleared on both sides of a
  // test to keep one test from affecting the next.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  void Reset() {
    // g_Language is not reset here, so a test that compares English text before a file has set the
    // language has to set it itself.
    g_GameInfo = GameInfo();
    g_TextCharset = 1;
    ClearShownStartupMessages();
  }

  std::string Write(const Bytes& file) {
    recorder.dir().WriteFile("Data/BasicData/Game.dat", file);
    return recorder.dir() / "Data/BasicData/Game.dat";
  }

  ReportRecorder recorder;
};

TEST_F(GameInfoFileTest, GameDatOfTheKitReadsBackIntoTheSameGameInfo) {
  const GameInfo sample = SampleInfo();
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(3), Storage::Scrambled(77)}) {
    SCOPED_TRACE(storage.scrambled ? "scrambled" : "plain");
    Reset();
    // Set to the other language first, so that the 1 found after loading must have come from the
    // file.
    g_Language = 0;
    EXPECT_TRUE(LoadGameInfo(Write(WriteGameDat(GameDatRecord::FromGameInfo(sample), storage)), true));
    EXPECT_EQ(g_GameInfo.settingBytes, sample.settingBytes);
    EXPECT_EQ(g_GameInfo.shortValues, sample.shortValues);
    EXPECT_EQ(g_GameInfo.texts, sample.texts);
    EXPECT_EQ(g_Language, 1);
    EXPECT_EQ(g_TextCharset, 1);
  }
  EXPECT_TRUE(recorder.reports().empty());
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(GameInfoFileTest, AChangedByteInAScrambledGameDatGoesUnnoticed) {
  GameDatLayout layout;
  Bytes file = WriteGameDat(GameDatRecord::FromGameInfo(SampleInfo()), Storage::Scrambled(), &layout);
  // The text count takes 4 bytes and the length of the first text another 4, hence the 8.
  file[static_cast<std::size_t>(layout.textCount) + 8] ^= 0x01;  // the first byte of the title
  const std::string path = Write(file);

  // The load succeeds with a wrong letter in the title: unlike the checked data files, a changed
  // byte in this file does not set it aside or end the program.
  EXPECT_TRUE(LoadGameInfo(path, true));
  EXPECT_NE(g_GameInfo.text(kGameTextTitle), SampleInfo().text(kGameTextTitle));
  EXPECT_EQ(g_GameInfo.text(kGameTextSerial), "1234-5678");
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/Game.dat"));
  EXPECT_TRUE(recorder.reports().empty());
}

// One change to the sample's record and what reading then gives.
struct CompletionCase {
  const char* name;
  // Runs on a fresh copy of the sample's record before it is written to the file.
  std::function<void(GameDatRecord&)> change;
  // Looks at the globals after the load, since that is where the results end up.
  std::function<void()> check;
};

TEST_F(GameInfoFileTest, ReadingCompletesTheValuesThatFollowFromOthers) {
  const std::vector<CompletionCase> cases = {
      {"20 setting bytes keep bytes 20 and 21: Japanese, size from tiles",
       [](GameDatRecord& r) {
         // Drops the language and fixed screen size bytes from the file. Their defaults, both 0,
         // then stay in force.
         r.settingBytes.resize(20);
         // A value that must not survive: without a fixed size, the width is computed again from
         // the tile size of 16.
         r.shortValues[kGameValueScreenWidth] = 999;
       },
       [] {
         EXPECT_EQ(g_GameInfo.settingBytes.size(), kGameSettingDefaultCount);
         EXPECT_EQ(g_GameInfo.setting(kGameSettingLanguage), 0);
         EXPECT_EQ(g_GameInfo.setting(kGameSettingFixedScreenSize), 0);
         EXPECT_EQ(g_Language, 0);
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenWidth), 320);
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenHeight), 240);
       }},
      {"tile size 48 gives 960 x 720", [](GameDatRecord& r) { r.settingBytes[kGameSettingTileSize] = 48; },
       [] {
         // The same rule of 20 by 15 tiles: 48 * 20 = 960 and 48 * 15 = 720.
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenWidth), 960);
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenHeight), 720);
       }},
      {"a fixed screen size keeps the stored size",
       [](GameDatRecord& r) {
         // With this byte set the stored size wins, even though tiles of 16 would give 320 x 240.
         r.settingBytes[kGameSettingFixedScreenSize] = 1;
         r.shortValues[kGameValueScreenWidth] = 800;
         r.shortValues[kGameValueScreenHeight] = 600;
       },
       [] {
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenWidth), 800);
         EXPECT_EQ(g_GameInfo.value(kGameValueScreenHeight), 600);
       }},
      {"speeds below 1 become 1",
       [](GameDatRecord& r) {
         // Zero, a small negative and the lowest 16-bit value all have to be raised to 1.
         r.shortValues[3] = 0;
         r.shortValues[4] = -5;
         r.shortValues[14] = -32768;
       },
       [] {
         EXPECT_EQ(g_GameInfo.value(GameInfoValue{3}), 1);
         EXPECT_EQ(g_GameInfo.value(GameInfoValue{4}), 1);
         EXPECT_EQ(g_GameInfo.value(GameInfoValue{14}), 1);
         EXPECT_EQ(g_GameInfo.value(GameInfoValue{1}), 1);
         // Element 15 is the compatibility version, just behind the speeds, and must come through
         // unchanged.
         EXPECT_EQ(g_GameInfo.value(GameInfoValue{15}), 220);  // not a speed
       }},
      {"MIDI playback is always on", [](GameDatRecord& r) { r.settingBytes[kGameSettingMidiPlayback] = 0; },
       [] { EXPECT_EQ(g_GameInfo.setting(kGameSettingMidiPlayback), 1); }},
      {"text code 2 means English messages whatever byte 20 says",
       [](GameDatRecord& r) {
         // The two bytes contradict each other on purpose, to show that the text code wins over
         // the language byte.
         r.settingBytes[kGameSettingTextCode] = 2;
         r.settingBytes[kGameSettingLanguage] = 0;
       },
       [] {
         EXPECT_EQ(g_Language, 1);
         EXPECT_EQ(g_TextCharset, 2);
       }},
      {"a text stored with length 1 is empty", [](GameDatRecord& r) { r.texts[kGameTextSerial] = ""; },
       [] { EXPECT_EQ(g_GameInfo.text(kGameTextSerial), ""); }},
      {"no scattered text reads no table", [](GameDatRecord& r) { r.scatteredText.clear(); },
       [] { EXPECT_EQ(g_GameInfo.text(kGameTextScattered), ""); }},
      {"a longer file keeps the extra elements", [](GameDatRecord& r) { r.texts.resize(15, "more"); },
       [] { EXPECT_EQ(g_GameInfo.texts.back(), "more"); }},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to start from the defaults. The shortened file in the first case leaves some
    // elements untouched, and these would otherwise hold what an earlier load put there.
    Reset();
    GameDatRecord record = GameDatRecord::FromGameInfo(SampleInfo());
    c.change(record);
    // Stops at a failed load, because the check would then only see the defaults.
    ASSERT_TRUE(LoadGameInfo(Write(WriteGameDat(record, Storage::Plain())), true));
    c.check();
  }
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(GameInfoFileTest, NewerDataIsWarnedAboutInTheFilesLanguageAndStillRead) {
  struct VersionCase {
    std::int16_t version;
    bool warn;
    bool boxShown;
  };
  // Covers both conditions for the box: the data must be newer than 237 and the caller must ask
  // for warnings. Version 237 is the limit and still passes silently. The file is read in all four
  // cases.
  for (const VersionCase& c : {VersionCase{240, true, true}, VersionCase{240, false, false},
                               VersionCase{237, true, false}, VersionCase{1234, true, true}}) {
    SCOPED_TRACE(c.version);
    Reset();
    GameDatRecord record = GameDatRecord::FromGameInfo(SampleInfo());
    record.shortValues[kGameValueEditorVersion] = c.version;
    EXPECT_TRUE(LoadGameInfo(Write(WriteGameDat(record, Storage::Plain())), c.warn));
    EXPECT_EQ(g_GameInfo.value(kGameValueEditorVersion), c.version);
    ASSERT_EQ(ShownStartupMessages().size(), c.boxShown ? 1u : 0u);
    if (!c.boxShown) continue;
    const StartupMessage& box = ShownStartupMessages()[0];
    // The last two digits go behind the point: 240 is 2 and 40, 1234 is 12 and 34.
    const std::string dataVersion = c.version == 240 ? "2.40" : "12.34";
    EXPECT_EQ(box.text,
              "The version of Game.exe is older than the version of the edited game data,\r\nso the game may "
              "crash.\r\nIn that case, please use a newer Game.exe.\r\n\r\nGame data version:" +
                  dataVersion + "\r\nGame.exe version:2.37");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.buttons, StartupMessageButtons::kOk);
  }
}

TEST_F(GameInfoFileTest, AMissingFileIsShownOnlyWhenAskedAndChangesNothing) {
  g_Language = 1;
  // A full copy, so that a change to any compared element by the failed loads would show at the
  // end.
  const GameInfo before = g_GameInfo;
  const std::string path = recorder.dir() / "Data/BasicData/Game.dat";

  // Without the flag the return value is the only sign that the file is missing.
  EXPECT_FALSE(LoadGameInfo(path, false));
  EXPECT_TRUE(ShownStartupMessages().empty());

  EXPECT_FALSE(LoadGameInfo(path, true));
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  const StartupMessage& box = ShownStartupMessages()[0];
  EXPECT_EQ(box.text,
            "Cannot locate basic info data " + path +
                ".\r\nThe following are possible reasons.\r\n* The file is missing.\r\n* The version of "
                "the encrypted file and Game.exe are different.");
  EXPECT_EQ(box.caption, "Read Error");
  EXPECT_EQ(box.buttons, StartupMessageButtons::kOkCancel);
  EXPECT_TRUE(g_GameInfo == before);
  // A missing file is not treated as damage, so nothing reaches the recorder even when the box is
  // shown.
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(GameInfoFileTest, AWrongMarkerByteIsReportedAndTheFileStillTaken) {
  GameDatRecord record = GameDatRecord::FromGameInfo(SampleInfo());
  record.marker = 0xC3;
  // The marker is the one fault here that does not reject the file: the load returns true and the
  // values are all taken, yet the damage report is still made.
  EXPECT_TRUE(LoadGameInfo(Write(WriteGameDat(record, Storage::Scrambled())), true));
  EXPECT_EQ(recorder.reports(), std::vector<std::string>{kDamaged});
  EXPECT_TRUE(g_GameInfo == SampleInfo());
}

TEST_F(GameInfoFileTest, EveryTruncationIsRejectedAndReported) {
  // The expected report is English, and a rejected file does not get to set the language.
  g_Language = 1;
  const GameInfo before = g_GameInfo;
  for (Storage storage : {Storage::Plain(), Storage::Scrambled()}) {
    const Bytes file = WriteGameDat(GameDatRecord::FromGameInfo(SampleInfo()), storage);
    // Tries every length short of the whole file, so the data ends once inside each field,
    // including inside counts, lengths and tables.
    for (std::size_t length = 0; length < file.size(); ++length) {
      SCOPED_TRACE(testing::Message()
                   << (storage.scrambled ? "scrambled, " : "plain, ") << length << " bytes");
      EXPECT_FALSE(LoadGameInfo(Write(Bytes(file.begin(), file.begin() + length)), false));
      // However far the reading got before the end, none of its values may show up in g_GameInfo.
      EXPECT_TRUE(g_GameInfo == before);
      EXPECT_EQ(recorder.reports(), std::vector<std::string>{kDamaged});
      // Each length must give exactly one report, so the list is emptied before the next.
      recorder.ClearReports();
    }
  }
  // Language and charset are stored in the file too, but must not be taken from one that was
  // rejected.
  EXPECT_EQ(g_Language, 1);
  EXPECT_EQ(g_TextCharset, 1);
}

TEST_F(GameInfoFileTest, ADamagedFileGetsABoxAtStartUp) {
  g_Language = 1;
  const Bytes file = WriteGameDat(GameDatRecord::FromGameInfo(SampleInfo()), Storage::Plain());
  // One missing byte is enough for the whole file to be refused. With the flag set, a box appears
  // as well.
  EXPECT_FALSE(LoadGameInfo(Write(Bytes(file.begin(), file.end() - 1)), true));
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].text, "Basic info data Game.dat is corrupted.");
  EXPECT_EQ(ShownStartupMessages()[0].caption, "Read Error");
}

// Overwrites four bytes with the value, lowest byte first: 0x01020304 is stored as 04 03 02 01,
// and -1 as four bytes of 0xFF.
void PatchInt32(Bytes& file, std::int32_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    file[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(GameInfoFileTest, CountsLengthsAndOffsetsOutsideTheFileAreRejected) {
  struct Corruption {
    const char* name;
    // Changes the file bytes in place, using the layout to find the field to spoil.
    std::function<void(Bytes&, const GameDatLayout&)> apply;
  };
  // Builds a change that overwrites one field. The member pointer names which offset of the layout
  // to use, and the offset itself is looked up when the change is applied.
  const auto field = [](std::int32_t GameDatLayout::*at, std::int32_t value) {
    return [at, value](Bytes& file, const GameDatLayout& layout) { PatchInt32(file, layout.*at, value); };
  };
  const auto size = [](const Bytes& file) { return static_cast<std::int32_t>(file.size()); };
  // Negative, huge and slightly too large values are all tried, because each can slip past a
  // different careless range check. For example, 0x40000000 values of 2 bytes need 0x80000000
  // bytes, which no longer fits a signed 32-bit number.
  const std::vector<Corruption> corruptions = {
      {"negative setting count", field(&GameDatLayout::settingCount, -1)},
      {"huge setting count", field(&GameDatLayout::settingCount, 0x7FFFFFFF)},
      {"huge text count", field(&GameDatLayout::textCount, 0x10000000)},
      {"negative text length", [](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.textCount + 4, -1); }},
      {"huge text length",
       [](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.textCount + 4, 0x7FFFFFF0); }},
      {"negative scattered length", field(&GameDatLayout::scatteredLengthField, -1)},
      {"huge scattered length", field(&GameDatLayout::scatteredLengthField, 0x7FFFFFFF)},
      {"scattered length past the tables", field(&GameDatLayout::scatteredLengthField, 40)},
      {"negative value count", field(&GameDatLayout::valueCount, -1)},
      {"huge value count", field(&GameDatLayout::valueCount, 0x40000000)},
      {"marker offset at the end",
       [&](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.markerOffsetField, size(f)); }},
      {"negative marker offset", field(&GameDatLayout::markerOffsetField, -1)},
      {"first table running past the end",
       [&](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.tableOffsetFields, size(f) - 3); }},
      {"negative first table",
       [](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.tableOffsetFields, -4); }},
      {"second table beyond the end",
       [&](Bytes& f, const GameDatLayout& l) { PatchInt32(f, l.tableOffsetFields + 4, size(f) + 100); }},
      {"a character beyond the end",
       [](Bytes& f, const GameDatLayout& l) {
         // Entries of the first character summing to 0xFFFF.
         const auto second = static_cast<std::uint16_t>(f[l.secondTable] | (f[l.secondTable + 1] << 8));
         // The entries of both tables are added to place a character, so the first is chosen to
         // complete the second: if that is 0x1234, this becomes 0xEDCB and the sum is 0xFFFF, far
         // behind the end of this file.
         const auto first = static_cast<std::uint16_t>(0xFFFF - second);
         f[l.firstTable] = static_cast<std::uint8_t>(first);
         f[l.firstTable + 1] = static_cast<std::uint8_t>(first >> 8);
       }},
  };
  g_Language = 1;
  const GameInfo before = g_GameInfo;
  GameDatLayout layout;
  const Bytes file = WriteGameDat(GameDatRecord::FromGameInfo(SampleInfo()), Storage::Plain(), &layout);
  // The untouched file must load, which proves that the rejections below come from the changes
  // alone.
  ASSERT_TRUE(LoadGameInfo(Write(file), false));
  // That load filled the global, so the old state is put back for the comparisons in the loop.
  g_GameInfo = before;
  for (const Corruption& corruption : corruptions) {
    SCOPED_TRACE(corruption.name);
    // Each change is applied to a new copy, so that faults do not add up.
    Bytes damaged = file;
    corruption.apply(damaged, layout);
    EXPECT_FALSE(LoadGameInfo(Write(damaged), false));
    EXPECT_TRUE(g_GameInfo == before);
    EXPECT_EQ(recorder.reports(), std::vector<std::string>{kDamaged});
    recorder.ClearReports();
    g_Language = 1;
  }
}

class ProbeArchiveKeyTest : public test_support::TempDirTest {
 protected:
  // ProbeArchiveKey moves the whole process to another folder. Going back here keeps later tests
  // from running there, and it happens before the base class is destroyed.
  ~ProbeArchiveKeyTest() override { std::filesystem::current_path(startFolder_); }
  // Taken when the fixture is built, before the test body can change the folder.
  std::filesystem::path startFolder_ = std::filesystem::current_path();
};

TEST_F(ProbeArchiveKeyTest, TellsWhetherTheFileOpensAndLeavesTheProgramFolderCurrent) {
  dir.WriteFile("Data/BasicData/Game.dat", "x");
  EXPECT_TRUE(ProbeArchiveKey(dir / "Data/BasicData/Game.dat"));
  // On Linux /proc/self/exe links to the running program, so its parent is the program's folder.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
  // The result depends on whether the file opens, not on its content: the single byte above was
  // enough for true.
  EXPECT_FALSE(ProbeArchiveKey(dir / "Data/BasicData/Missing.dat"));
}

}  // namespace
