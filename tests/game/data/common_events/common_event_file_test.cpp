/*
 * Writes common event files with the test writer, loads them and compares the records, the return
 * value and the messages shown at start-up. The cases cover plain and scrambled storage, records
 * of generations 1 to 5, wrong markers, cut or oversized data, a failed check byte and export
 * files. An unknown generation marker gives a message while loading goes on, whereas damage around
 * or inside the records makes the load fail. Most tests share a fixture that clears the messages,
 * since each test counts them.
 */
#include "game/data/common_events/common_event_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/commands/command_codes.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_log.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using test_gamedata::CommonEventFileRecord;
using test_gamedata::Storage;
using test_gamedata::StoredCommonEvent;
using test_gamedata::WriteCommonEventData;
using test_gamedata::WriteCommonExportFile;

using Bytes = std::vector<std::uint8_t>;

// Used as a key for LookupMessage, so the comparisons follow whatever language the messages are
// in.
constexpr char kVersionMessage[] =
    "コモンイベントファイルの読み込みに失敗しました。\r\n"
    "データのバージョンが違う可能性があります、最新ツールでロードしてください。";

// Puts the code in front, so the given arguments start at args[1].
EventCommand Command(std::int32_t code, std::vector<std::int32_t> args = {},
                     std::vector<std::string> strings = {}) {
  EventCommand command;
  command.args = {code};
  command.args.insert(command.args.end(), args.begin(), args.end());
  command.strings = std::move(strings);
  return command;
}

// A record with every field away from its default, commands ending as read.
CommonEventRecord FullRecord(const std::string& name, std::int32_t seed) {
  CommonEventRecord record = ConstructCommonEventRecord();
  record.name = name;
  record.trigger = 0x32;
  // The seed makes records differ: seed 2 gives variable 2000002 and, on the next line, value 6.
  record.startConditionVariable = 2000000 + seed;
  record.startConditionValue = seed * 3;
  record.settingPair = {1, 2};
  // The list closes with its end command; a record without any commands is refused as damaged, as
  // a later test shows.
  record.commands = {Command(CmdMessage, {}, {"こんにちは"}), Command(122, {1, 2, seed}),
                     Command(CmdEndOfList)};
  record.settingBytes = {4, 5};
  record.settingText = "setting";
  record.stringSettings.assign(12, "s");
  record.byteSettings = {9, 8, 7};
  record.stringListSettings.assign(10, {"a", "b"});
  record.numberListSettings.assign(11, {1, 2, 3});
  record.numberSettings = {1, 2, 3, 4, 5, 6};
  for (std::size_t i = 0; i < record.selfVariableNames.size(); ++i)
    record.selfVariableNames[i] = "self" + std::to_string(i);
  record.extraNumber = 77;
  record.secondExtraText = "second";
  record.returnSelfVariable = 10;
  return record;
}

class CommonEventFileTest : public test_support::TempDirTest {
 protected:
  // The shown messages are a list that outlives a single test, so it is emptied before and after
  // each one.
  void SetUp() override { ClearShownStartupMessages(); }
  void TearDown() override { ClearShownStartupMessages(); }

  // Stores the bytes where the loader looks, then hands it the folder alone; the loader adds
  // BasicData/CommonEvent.dat itself. Whatever the list holds beforehand stays visible to the
  // loader, which some tests rely on.
  bool Load(CommonEventList& list, const Bytes& file) {
    dir.WriteFile("BasicData/CommonEvent.dat", file);
    return LoadCommonEvents(list, dir / "");
  }
};

TEST_F(CommonEventFileTest, ReadsBackWhatWasWrittenPlainAndScrambledWithIdsFromPositions) {
  for (const Storage storage : {Storage::Plain(), Storage::Scrambled()}) {
    CommonEventFileRecord file;
    for (std::int32_t i = 0; i < 3; ++i)
      file.events.push_back({FullRecord("ev" + std::to_string(i), i), 5, 7});
    CommonEventList list = ConstructCommonEventList();
    ASSERT_TRUE(Load(list, WriteCommonEventData(file, storage))) << storage.scrambled;
    ASSERT_EQ(list.size(), 3u);
    for (std::int32_t i = 0; i < 3; ++i) {
      // Only the id is replaced in the expected record, by the event's position 0, 1 or 2; all
      // other fields must come back as written.
      CommonEventRecord expected = file.events[static_cast<std::size_t>(i)].record;
      expected.id = i;
      EXPECT_EQ(list[static_cast<std::size_t>(i)], expected) << i;
    }
    EXPECT_TRUE(ShownStartupMessages().empty());
  }
}

TEST_F(CommonEventFileTest, OlderGenerationsKeepWhatTheyDoNotReach) {
  CommonEventRecord stored = FullRecord("old", 1);
  stored.settingBytes.clear();  // no setting text in the file
  CommonEventFileRecord file;
  // One event of each generation, so list[0] is generation 1 and list[3] is generation 4.
  file.events = {{stored, 1}, {stored, 2}, {stored, 3}, {stored, 4}};
  CommonEventList list;
  ASSERT_TRUE(Load(list, WriteCommonEventData(file, Storage::Plain())));
  const CommonEventRecord fresh = ConstructCommonEventRecord();

  // Generation 1 into a new record: every later list at its reset size.
  EXPECT_EQ(list[0].stringSettings, fresh.stringSettings);
  EXPECT_EQ(list[0].byteSettings, fresh.byteSettings);
  EXPECT_EQ(list[0].stringListSettings, fresh.stringListSettings);
  EXPECT_EQ(list[0].numberListSettings, fresh.numberListSettings);
  EXPECT_EQ(list[0].numberSettings, fresh.numberSettings);
  EXPECT_EQ(list[0].selfVariableNames, fresh.selfVariableNames);
  // The stored record has 10 here, but generation 1 ends before that field, so the reset value -1
  // remains.
  EXPECT_EQ(list[0].returnSelfVariable, -1);
  EXPECT_EQ(list[0].settingBytes, fresh.settingBytes);
  EXPECT_EQ(list[0].commands, stored.commands);

  // Each generation adds to the one before: 2 reaches the number settings, 3 also the self
  // variable names and the extra number, and 4 still stops short of the second extra text and the
  // return variable.
  EXPECT_EQ(list[1].numberSettings, stored.numberSettings);
  EXPECT_EQ(list[1].selfVariableNames, fresh.selfVariableNames);
  EXPECT_EQ(list[2].selfVariableNames, stored.selfVariableNames);
  EXPECT_EQ(list[2].extraNumber, 77);
  EXPECT_EQ(list[3].returnSelfVariable, -1);
  EXPECT_EQ(list[3].secondExtraText, "");

  // Read again over the live list, the unreached fields keep their values.
  list[0].returnSelfVariable = 42;
  list[0].selfVariableNames[3] = "kept";
  // The second load goes into the same list without a reset, so it may write only the fields that
  // generation 1 holds.
  ASSERT_TRUE(Load(list, WriteCommonEventData(file, Storage::Plain())));
  EXPECT_EQ(list[0].returnSelfVariable, 42);
  EXPECT_EQ(list[0].selfVariableNames[3], "kept");
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(CommonEventFileTest, UnknownLastMarkerIsReportedOnceAndKeepsTheRecord) {
  CommonEventFileRecord file;
  StoredCommonEvent event{FullRecord("x", 2)};
  event.lastMarker = 0x93;
  file.events = {event};
  CommonEventList list;
  // The load still succeeds: an unknown last marker brings a message but is no failure.
  ASSERT_TRUE(Load(list, WriteCommonEventData(file, Storage::Plain())));
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].text, LookupMessage(kVersionMessage));
  EXPECT_EQ(ShownStartupMessages()[0].caption, LookupMessage("読み込み失敗"));
  // The marker comes after the last field, so the return variable had already been read.
  EXPECT_EQ(list[0].returnSelfVariable, 10);
}

// A generation marker just outside the values accepted at its place: the
// message is shown once, the record ends there and the next one is read.
TEST_F(CommonEventFileTest, MarkersOutsideTheAcceptedValuesAreReportedAndEndTheRecord) {
  struct MarkerCase {
    std::int32_t generation;  // which marker is the last one written
    std::uint8_t marker;
  };
  // The two markers of a generation enclose the accepted ones: 0x8E and 0x91 leave 0x8F and 0x90
  // for generation 2, while 0x91 and 0x93 leave only 0x92 for generation 5.
  const MarkerCase cases[] = {{2, 0x8E}, {2, 0x91}, {3, 0x8F}, {3, 0x92},
                              {4, 0x90}, {4, 0x93}, {5, 0x91}, {5, 0x93}};
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "generation " << c.generation << ", marker " << int{c.marker});
    ClearShownStartupMessages();
    CommonEventFileRecord file;
    file.events = {{FullRecord("odd", 1), c.generation, {}, c.marker}, {FullRecord("next", 2)}};
    CommonEventList list;
    ASSERT_TRUE(Load(list, WriteCommonEventData(file, Storage::Plain())));
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].text, LookupMessage(kVersionMessage));
    const CommonEventRecord fresh = ConstructCommonEventRecord();
    const CommonEventRecord stored = FullRecord("odd", 1);
    // Even the shortest case here, generation 2, holds the number settings before its marker.
    EXPECT_EQ(list[0].numberSettings, stored.numberSettings);
    EXPECT_EQ(list[0].selfVariableNames,
              c.generation >= 3 ? stored.selfVariableNames : fresh.selfVariableNames);
    // Generation 5 gets 10 from the file before its bad marker is met; the earlier ones keep -1.
    EXPECT_EQ(list[0].returnSelfVariable, c.generation >= 5 ? stored.returnSelfVariable : -1);
    CommonEventRecord next = FullRecord("next", 2);
    next.id = 1;
    // A full match of the second event proves that the reader stopped at the right byte of the
    // first; one byte off would garble all that follows.
    EXPECT_EQ(list[1], next);
  }
}

// A wrong marker around the records is damage: the damaged-file message
// names the file. Before the records the list is left as it was; after
// them it holds what was read.
TEST_F(CommonEventFileTest, WrongMarkersAreReportedAsDamage) {
  const struct {
    const char* name;
    std::uint8_t opening;
    std::uint8_t closing;
    // With a bad opening marker the list keeps the single event it was constructed with; with a
    // bad closing marker both events have already been read.
    std::size_t listSize;
  } cases[] = {{"opening", 0x8E, 0x8F, 1}, {"closing", 0x8F, 0x00, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShownStartupMessages();
    CommonEventFileRecord file;
    file.events = {{FullRecord("a", 1)}, {FullRecord("b", 2)}};
    file.openingMarker = c.opening;
    file.closingMarker = c.closing;
    CommonEventList list = ConstructCommonEventList();
    EXPECT_FALSE(Load(list, WriteCommonEventData(file, Storage::Plain())));
    EXPECT_EQ(list.size(), c.listSize);
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].caption, "Error");
    const std::string path = dir / "BasicData/CommonEvent.dat";
    EXPECT_EQ(ShownStartupMessages()[0].text,
              FormatText(LookupMessage("コモンイベントファイル \"%s\"が破損しています。"), path.c_str()));
  }
}

TEST_F(CommonEventFileTest, MissingFileIsReportedAndKeepsTheList) {
  CommonEventList list = ConstructCommonEventList();
  list[0].name = "kept";
  // Called directly, because Load would first write the file that has to be missing here.
  EXPECT_FALSE(LoadCommonEvents(list, dir / ""));
  EXPECT_EQ(list[0].name, "kept");
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].text, LookupMessage("コモンイベントデータの読み込みに失敗しました"));
}

TEST_F(CommonEventFileTest, DamagedFilesAreReportedNotRead) {
  CommonEventFileRecord file;
  file.events = {{FullRecord("a", 1)}};
  const Bytes whole = WriteCommonEventData(file, Storage::Plain());
  // A command list needs at least one command, so an empty one counts as damage.
  CommonEventRecord noCommands = FullRecord("b", 1);
  noCommands.commands.clear();
  // A name of 512 characters is more than the reader accepts.
  CommonEventRecord longName = FullRecord(std::string(512, 'n'), 1);
  // The first entry loses its last 20 bytes. The last one keeps 11 bytes, the 10 of the header and
  // the opening marker, and then claims 2147483647 events.
  const std::vector<Bytes> damaged = {
      Bytes(whole.begin(), whole.end() - 20),
      WriteCommonEventData(CommonEventFileRecord({noCommands}), Storage::Plain()),
      WriteCommonEventData(CommonEventFileRecord({longName}), Storage::Plain()),
      // A count far beyond what the file holds.
      test_support::ByteBuilder()
          .Raw(Bytes(whole.begin(), whole.begin() + 11))
          .I32(0x7FFFFFFF)
          .U8(0x8F)
          .bytes(),
  };
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    ClearShownStartupMessages();
    CommonEventList list;
    // The huge count must lead to an ordinary failure with one message, not to an attempt to make
    // room for that many events.
    EXPECT_FALSE(Load(list, damaged[i])) << i;
    ASSERT_EQ(ShownStartupMessages().size(), 1u) << i;
    EXPECT_EQ(ShownStartupMessages()[0].caption, "Error");
  }
}

// The check byte is the sum of the plain bytes from 10 to the closing
// marker; it is compared whenever a seed byte (0, 3 or 9) is not 0, even in
// a file with the plain header.
TEST(CommonEventFileDeathTest, AFailedCheckSetsTheFileAsideReportsItAndEndsTheProgram) {
  CommonEventFileRecord file;
  file.events = {{FullRecord("event", 1)}, {FullRecord("other", 2)}};
  // Builds a plain file whose check byte is off by checkOffset: 0 gives a matching file, 1 a
  // failing one. The sum wraps at 256, and bytes 0 and 2 lie before byte 10, so setting them
  // afterwards leaves the sum valid.
  const auto plainWithSeed = [&](std::int32_t checkOffset) {
    Bytes bytes = WriteCommonEventData(file, Storage::Plain());
    std::uint8_t sum = 0;
    for (std::size_t i = 10; i < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    bytes[0] = 1;  // a seed byte
    bytes[2] = static_cast<std::uint8_t>(sum + checkOffset);
    return bytes;
  };
  // Header, opening marker, count, then the first event's begin byte, id,
  // trigger, condition variable and value and setting bytes: its name's text.
  constexpr std::size_t kFirstNameText = 10 + 1 + 4 + 1 + 4 + 1 + 4 + 4 + 2 + 4;
  Bytes tampered = WriteCommonEventData(file, Storage::Scrambled());
  // The offset adds up to 35. Flipping one bit there changes the name's text and leaves the header
  // as it was.
  tampered[kFirstNameText] ^= 0x01;

  game_test_support::ReportRecorder recorder;
  // Language 1 is English, which the error log text expected below needs.
  g_Language = 1;
  const std::string path = recorder.dir() / "BasicData/CommonEvent.dat";

  recorder.dir().WriteFile("BasicData/CommonEvent.dat", plainWithSeed(0));
  CommonEventList list;
  // The matching file must load first; this shows that the seeded variant below fails for its
  // check byte and not for the seed.
  EXPECT_TRUE(LoadCommonEvents(list, recorder.dir() / ""));
  EXPECT_EQ(list.size(), 2u);

  const std::vector<std::pair<const char*, Bytes>> failing = {{"scrambled, one byte changed", tampered},
                                                              {"plain header with a seed", plainWithSeed(1)}};
  for (const auto& [name, bytes] : failing) {
    SCOPED_TRACE(name);
    // Leftovers of the previous case go first, otherwise its renamed file and its log would
    // satisfy the checks of this one.
    std::filesystem::remove(recorder.dir() / "BasicData/CommonEvent.dat.broken");
    std::filesystem::remove(recorder.dir() / kErrorLogFileName);
    recorder.dir().WriteFile("BasicData/CommonEvent.dat", bytes);
    // The load ends the program, so it runs in a child process. Changes to memory are lost with
    // that child, and only the files it leaves can be checked afterwards.
    EXPECT_EXIT(LoadCommonEvents(list, recorder.dir() / ""), testing::ExitedWithCode(1), "");
    EXPECT_FALSE(recorder.dir().Exists("BasicData/CommonEvent.dat"));
    EXPECT_TRUE(recorder.dir().Exists("BasicData/CommonEvent.dat.broken"));
    EXPECT_NE(recorder.ErrorLogBytes().find("The file " + path +
                                            " may be corrupted or missing. The file has been renamed."),
              std::string::npos)
        << recorder.ErrorLogBytes();
  }
}

TEST_F(CommonEventFileTest, ExportFileAppendsAtTheFirstIndex) {
  dir.WriteFile("extra.common",
                WriteCommonExportFile({{FullRecord("x", 1), 5, 9}, {FullRecord("y", 2), 5, 9}}));
  CommonEventList list;
  ResizeCommonEventList(list, 3);
  // With false the call only reports the 2 events in the file; the list stays at 3.
  EXPECT_EQ(LoadCommonEventFile(list, dir / "extra.common", 5, false), 2);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(LoadCommonEventFile(list, dir / "extra.common", 5, true), 2);
  // The events go to index 5 and 6, so the list grows from 3 to 7 and the gap at 3 and 4 is filled
  // with fresh records.
  ASSERT_EQ(list.size(), 7u);
  const CommonEventRecord fresh = ConstructCommonEventRecord();
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].id, i);
  EXPECT_EQ(list[3].name, fresh.name);
  EXPECT_EQ(list[4].commands, fresh.commands);
  EXPECT_EQ(list[5].name, "x");
  EXPECT_EQ(list[6].name, "y");
  EXPECT_EQ(list[6].returnSelfVariable, 10);
}

TEST_F(CommonEventFileTest, ExportFileWithWrongMagicOrDamageLeavesTheList) {
  dir.WriteFile("bad.common", WriteCommonExportFile({{FullRecord("x", 1)}}, 0x030C386D));
  Bytes cut = WriteCommonExportFile({{FullRecord("x", 1)}, {FullRecord("y", 1)}});
  // Only the end of the second event is missing, yet the intact first one must not be added
  // either.
  cut.resize(cut.size() - 10);
  dir.WriteFile("cut.common", cut);
  CommonEventList list = ConstructCommonEventList();
  // Wrong magic, cut data and a missing file all give -1, even with the flag that lets a good file
  // change the list.
  EXPECT_EQ(LoadCommonEventFile(list, dir / "bad.common", 1, true), -1);
  EXPECT_EQ(LoadCommonEventFile(list, dir / "cut.common", 1, true), -1);
  EXPECT_EQ(LoadCommonEventFile(list, dir / "missing.common", 1, true), -1);
  EXPECT_EQ(list.size(), 1u);
}

TEST(CommonEventListTest, ResizeAndCopyKeepIdsAndDepth) {
  CommonEventList list = ConstructCommonEventList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].commands.size(), 1u);
  // A wrong id on purpose: resizing has to renumber the events that were already there, not just
  // the new ones.
  list[0].id = 9;
  ResizeCommonEventList(list, 4);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].id, i);
  ResizeCommonEventList(list, 2);
  EXPECT_EQ(list.size(), 2u);
  CommonEventList copy;
  CopyCommonEventList(copy, list);
  // Adding to the copy must leave the original at one command, so the command lists can't be
  // shared.
  copy[1].commands.push_back(EventCommand());
  EXPECT_EQ(list[1].commands.size(), 1u);
  // Position 99 is far past the single command, yet the insertion still takes place and the count
  // becomes 2.
  InsertCommonEventCommand(copy[0], 99);
  EXPECT_EQ(copy[0].commands.size(), 2u);
}

}  // namespace
