// Saving: the file's bytes against a reference built from the format's
// definition, its name, the names refused, and a save that cannot be
// written leaving the previous one whole.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/variables/variables_save.h"
#include "game/save/character_state_save.h"
#include "game/save/game_state.h"
#include "game/save/map_state_save.h"
#include "game/save/picture_list_save.h"
#include "game/save/save_file.h"
#include "game/save/system_state_save.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "platform/win32/files/path.h"
#include "tests/game/save/save_file_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

using save_test::ReferenceRand;
using save_test::Unscrambled;
using SaveGameTest = save_test::SaveFileTest;

// The braces choose the iterator-range constructor, as string iterators do not convert to bytes.
// Negative chars become 128 to 255.
std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The whole file a save of `plainFromMarker` (bytes 20 to the end before
// scrambling) seeded with `time` must give.
std::vector<std::uint8_t> ReferenceSaveFile(std::uint32_t time, std::vector<std::uint8_t> plainFromMarker) {
  // A single generator serves the whole header, so the order of draws is part of the format: three
  // for the seeds, then twenty for the filler.
  ReferenceRand header(time);
  std::array<std::uint8_t, 3> seeds{};
  for (auto& seed : seeds) seed = static_cast<std::uint8_t>((header.Next() >> 4) & 0xFF);
  // Summed modulo 256 over the plain bytes, so it has to be taken before the streams are applied.
  std::uint8_t sum = 0;
  for (std::uint8_t byte : plainFromMarker) sum = static_cast<std::uint8_t>(sum + byte);
  // Each stream draws once per byte it touches. Byte 0 gets all three streams, byte 1 only the
  // first, byte 2 the first two, byte 5 the first and third.
  const int everyNth[3] = {1, 2, 5};
  for (int stream = 0; stream < 3; ++stream) {
    ReferenceRand key(seeds[stream]);
    // Next() gives at most 32767, and 32767 >> 12 is 7, so a stream changes only the lowest three
    // bits of a byte.
    for (std::size_t i = 0; i < plainFromMarker.size(); i += everyNth[stream])
      plainFromMarker[i] ^= static_cast<std::uint8_t>((key.Next() >> 12) & 0xFF);
  }
  std::vector<std::uint8_t> file(20);
  // All twenty bytes are drawn before the fixed positions are overwritten. Skipping those
  // positions would shift the filler after them.
  for (auto& byte : file) byte = static_cast<std::uint8_t>((header.Next() >> 8) & 0xFF);
  file[0] = seeds[0];
  file[3] = seeds[1];
  file[9] = seeds[2];
  file[2] = sum;
  file[6] = 0;
  file[8] = 0;
  file.insert(file.end(), plainFromMarker.begin(), plainFromMarker.end());
  return file;
}

TEST(SaveRandomTest, TheReferenceGeneratorIsTheRunTimesOne) {
  ReferenceRand reference(1);
  // Worked by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
  EXPECT_EQ(reference.Next(), 41);
  EXPECT_EQ(reference.Next(), 18467);
  EXPECT_EQ(reference.Next(), 6334);
}

TEST(SaveFileNameTest, SlotsAreNumberedAfterTheBaseAndSlotZeroTakesTheName) {
  // Numbers are padded to two digits and longer ones kept whole. The sign stands before the
  // padding, giving -01, where printf's %02d would give -1. Slot 0 gets no number and no added
  // ".sav".
  const struct {
    std::int32_t slot;
    const char* name;
    const char* expected;
  } cases[] = {
      {3, "Save/SaveData", "Save/SaveData03.sav"},
      {123, "Save/SaveData", "Save/SaveData123.sav"},
      {-1, "Save/SaveData", "Save/SaveData-01.sav"},
      {0, "Save/Mine.dat", "Save/Mine.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveFileName(c.slot, c.name), c.expected) << c.slot;
}

// Header, marker, title block and version are laid out by hand here; the
// body blocks come from their own writers (each tested on its own).
TEST_F(SaveGameTest, TheFileIsTheFormatsLayoutScrambledWithTheClocksSeeds) {
  // A recognisable value in the running game, to be found again in the entry that the store keeps.
  g_SystemState.messageSpeed = 77;
  ASSERT_TRUE(g_SaveStore.SaveGame(7, true, kSaveSlotBaseName));
  const std::string path = g_GameFolder + "Save/SaveData07.sav";
  GameState& entry = g_SaveStore.entries.at(path);
  EXPECT_EQ(entry.system.messageSpeed, 77);
  EXPECT_EQ(entry.system.snapshotValid, 1);

  // The marker 0x19, the title as a short string whose count 4 includes the zero, then the version
  // 136 (0x88) as a little-endian int16.
  std::vector<std::uint8_t> plain = {0x19, 0x04, 0x00, 'a', 'b', 'c', 0x00, 0x88, 0x00};
  // The blocks are written from the stored entry and in the file's order. Swapping two of them
  // would change the expected bytes.
  DataWriter body;
  WriteMapToSave(entry.map, true, body);
  WriteSystemState(entry.system, body);
  WriteVariablesToSave(entry.variables, body);
  WriteHeroToSave(entry.hero, body);
  WritePictureList(entry.pictures, body);
  plain.insert(plain.end(), body.bytes().begin(), body.bytes().end());
  // The variable database of no types, and the replay flag 0 (no record).
  plain.insert(plain.end(), {0x6F, 0x00, 0x00, 0x00, 0x00, 0x00});
  // The file ends with the same marker byte that opens the plain part.
  plain.push_back(0x19);

  const std::vector<std::uint8_t> expected = ReferenceSaveFile(static_cast<std::uint32_t>(now), plain);
  EXPECT_EQ(BytesOf(File("Save/SaveData07.sav")), expected);
  EXPECT_EQ(g_SystemState.saveSlot, 7);
  EXPECT_EQ(g_SaveStore.knownGood.at(path), 1);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(SaveGameTest, SavesInTheSameSecondAreEqualAndOtherSecondsDifferOnlyInScrambling) {
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  ASSERT_TRUE(g_SaveStore.SaveGame(2, true, kSaveSlotBaseName));
  // The clock is the seed, so one second more changes the seeds, the filler and the scrambling.
  now += 1;
  ASSERT_TRUE(g_SaveStore.SaveGame(3, true, kSaveSlotBaseName));
  const std::string first = File("Save/SaveData01.sav");
  EXPECT_EQ(File("Save/SaveData02.sav"), first);
  const std::string later = File("Save/SaveData03.sav");
  ASSERT_EQ(later.size(), first.size());
  EXPECT_NE(later, first);
  // Unscrambled leaves out the first 20 bytes, where the seeds and filler differ, and undoes the
  // streams on the rest.
  EXPECT_EQ(Unscrambled(later), Unscrambled(first));
  EXPECT_EQ(later[6], 0);
  EXPECT_EQ(later[8], 0);
}

TEST_F(SaveGameTest, NamesLeavingTheGameFolderAreRefusedAndReportedOnlyInTestPlay) {
  // One name goes up a folder and one is absolute. The last stays inside the folder but is refused
  // as well, because a part of it begins with two dots.
  for (const char* name : {"../Outside.sav", "C:/Outside.sav", "Save/..x.sav"}) {
    for (std::int32_t testPlay : {0, 1}) {
      g_TestPlay = testPlay;
      // Drops the reports of earlier rounds, so the count below is this attempt's alone: 0 outside
      // test play, 1 in it.
      recorder.ClearReports();
      EXPECT_FALSE(g_SaveStore.SaveGame(0, true, name)) << name;
      EXPECT_EQ(recorder.reports().size(), static_cast<std::size_t>(testPlay)) << name;
    }
  }
  // A refused name leaves no trace: no entry is made and the current slot does not change.
  EXPECT_TRUE(g_SaveStore.entries.empty());
  EXPECT_EQ(g_SystemState.saveSlot, -1);
  // Numbered slots use the base as given.
  EXPECT_TRUE(g_SaveStore.SaveGame(1, true, "Save/..Data"));
}

TEST_F(SaveGameTest, NothingIsWrittenDuringAReplay) {
  g_ReplayPlaying = 1;
  // The skipped save still returns true, so a caller cannot tell from the result that no file was
  // made.
  EXPECT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  EXPECT_FALSE(recorder.dir().Exists("Save"));
  EXPECT_TRUE(g_SaveStore.entries.empty());
}

// A disk that fills up part-way and a folder without write rights: the
// previous save stays as it was and the save reports failure.
TEST_F(SaveGameTest, ASaveThatCannotBeWrittenLeavesThePreviousOneWhole) {
  recorder.dir().WriteFile("Save/SaveData01.sav", "the previous save");
  {
    // The inner block ends the limit before the second half of the test, which must fail for
    // another reason.
    test_support::FileSizeLimit diskFillsAt(64);
    EXPECT_FALSE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  }
  EXPECT_EQ(File("Save/SaveData01.sav"), "the previous save");
  ASSERT_EQ(recorder.reports().size(), 1u);
  EXPECT_EQ(recorder.reports()[0],
            "セーブ処理エラー：ハードディスク容量が足りませんでした|"
            "不要なデータを削除して、ファイル容量を増やしてください|");
  // A failed save does not mark its path as known good.
  EXPECT_EQ(g_SaveStore.knownGood.count(g_GameFolder + "Save/SaveData01.sav"), 0u);

  const std::string folder = recorder.dir() / "Save";
  // Without write rights on the folder an existing file could still be overwritten in place, but
  // no new one can be created. The failure expected here therefore means that a save needs to
  // create a file in the folder.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const bool saved = g_SaveStore.SaveGame(1, true, kSaveSlotBaseName);
  // Rights are restored before the checks, so a failing check does not leave the folder locked.
  chmod(folder.c_str(), 0755);
  if (geteuid() != 0) {  // rights do not bind the superuser
    EXPECT_FALSE(saved);
  }
  if (!saved) {
    EXPECT_EQ(File("Save/SaveData01.sav"), "the previous save");
  }
  // One entry in either outcome: neither failed attempt may leave a partial file beside the save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_EQ(g_SystemState.saveSlot, saved ? 1 : -1);
}

}  // namespace
