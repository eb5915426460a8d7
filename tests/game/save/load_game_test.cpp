// Loading saves: what a good save gives back, and how damaged saves, saves of
// another game or a newer format, and names that are not allowed are
// refused, reported and set aside while the running game goes on.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/files/broken_file.h"
#include "game/save/load_game.h"
#include "tests/game/save/save_file_fixture.h"

namespace {

using save_test::Unscrambled;

class LoadGameTest : public save_test::SaveFileTest {
 protected:
  // Saves slot 1 with a state the fresh one does not have, and forgets the
  // store so that a load must read the file.
  std::string SaveSlotOne() {
    g_SystemState.messageSpeed = 77;
    EXPECT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
    g_SystemState.messageSpeed = 120;
    g_SystemState.saveSlot = -1;
    g_SaveStore = SaveStore();
    return File(kSlotOne);
  }
  std::string Path(const std::string& name) const { return g_GameFolder + name; }
  // The load refused with one report, the file set aside under `suffix`, and
  // the running game as it was.
  void ExpectRefusedAndSetAside(const std::string& suffix, const std::string& label) {
    EXPECT_FALSE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName)) << label;
    EXPECT_EQ(recorder.reports().size(), 1u) << label;
    EXPECT_FALSE(recorder.dir().Exists(kSlotOne)) << label;
    EXPECT_TRUE(recorder.dir().Exists(std::string(kSlotOne) + suffix)) << label;
    EXPECT_EQ(g_SaveStore.knownGood.count(Path(kSlotOne)), 0u) << label;
    EXPECT_EQ(g_SystemState.messageSpeed, 120) << label;
  }
  void Reset(const std::string& file) {
    std::filesystem::remove_all(recorder.dir().path() / "Save");
    recorder.dir().WriteFile(kSlotOne, file);
    recorder.ClearReports();
    g_SaveStore = SaveStore();
  }

  static constexpr const char* kSlotOne = "Save/SaveData01.sav";
};

TEST_F(LoadGameTest, SaveLoadSaveGivesTheSameBytesThroughTheFileAndTheStore) {
  const std::string saved = SaveSlotOne();
  ASSERT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  const GameState& entry = g_SaveStore.entries.at(Path(kSlotOne));
  EXPECT_EQ(entry.system.messageSpeed, 77);
  EXPECT_EQ(entry.system.snapshotValid, 1);
  EXPECT_EQ(entry.variables.systemState, &entry.system);
  EXPECT_EQ(g_SaveStore.knownGood.at(Path(kSlotOne)), 1);
  EXPECT_EQ(g_SystemState.saveSlot, -1);  // a load into the store only

  ASSERT_TRUE(g_SaveStore.SaveGame(1, false, kSaveSlotBaseName));
  EXPECT_EQ(File(kSlotOne), saved);
  EXPECT_TRUE(recorder.reports().empty());
}

// The variable database travels with the save: its values come back, and the
// save written from what was read is the same file.
TEST_F(LoadGameTest, TheVariableDatabaseComesBackAndSavesAgainTheSame) {
  DatabaseType type;
  type.itemCodes = {1000, 2000, 1001};
  type.nameMode = 1;
  type.data.resize(2);
  type.data[0].numbers = {3, 4};
  type.data[0].strings = {"first"};
  type.data[1].numbers = {5};  // grows to two numbers in the save's copy
  type.data[1].strings = {"second"};
  g_VariableDatabase.types = {type, DatabaseType()};
  const std::string saved = SaveSlotOne();
  EXPECT_EQ(g_VariableDatabase.types[0].data[1].numbers.size(), 1u);  // the game's own is not changed

  ASSERT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  const Database& read = g_SaveStore.entries.at(Path(kSlotOne)).variableDatabase;
  ASSERT_EQ(read.DbGetTypeCount(), 2);
  EXPECT_EQ(read.types[0].itemCodes, type.itemCodes);
  EXPECT_EQ(read.types[0].nameMode, 1);
  EXPECT_EQ(read.types[0].data[0].numbers, (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(read.types[0].data[1].numbers, (std::vector<std::int32_t>{5, 0}));
  EXPECT_EQ(read.types[0].data[1].strings, std::vector<std::string>{"second"});
  ASSERT_TRUE(g_SaveStore.SaveGame(1, false, kSaveSlotBaseName));
  EXPECT_EQ(File(kSlotOne), saved);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(LoadGameTest, TheStoreAnswersForPathsItHasReadOrFoundMissing) {
  EXPECT_FALSE(g_SaveStore.LoadGame(2, false, false, kSaveSlotBaseName));
  EXPECT_EQ(g_SaveStore.knownMissing.at(Path("Save/SaveData02.sav")), 1);
  const std::string saved = SaveSlotOne();
  recorder.dir().WriteFile("Save/SaveData02.sav", saved);
  g_SaveStore.knownMissing[Path("Save/SaveData02.sav")] = 1;
  EXPECT_FALSE(g_SaveStore.LoadGame(2, false, false, kSaveSlotBaseName));  // not read again
  ASSERT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  std::filesystem::remove(recorder.dir() / kSlotOne);
  EXPECT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(LoadGameTest, NegativeSlotsAndNamesLeavingTheGameFolderAreRefusedBeforeAnyFileIsTried) {
  g_TestPlay = 1;
  EXPECT_FALSE(g_SaveStore.LoadGame(-1, false, false, kSaveSlotBaseName));
  EXPECT_TRUE(g_SaveStore.knownMissing.empty());
  EXPECT_TRUE(g_SaveStore.loadingPath.empty());
  for (const char* name : {"../SaveData01.sav", "C:/SaveData01.sav"}) {
    recorder.ClearReports();
    EXPECT_FALSE(g_SaveStore.LoadGame(0, false, false, name)) << name;
    EXPECT_EQ(recorder.reports().size(), 1u) << name;
  }
  EXPECT_TRUE(g_SaveStore.knownMissing.empty());
  EXPECT_TRUE(g_SaveStore.entries.empty());
}

// Bytes all over the body changed one at a time (every third, and the last
// ones): each is caught, by the block readers, the markers or the check
// byte, and the game goes on.
TEST_F(LoadGameTest, ChangedBytesOfTheBodyAreRefused) {
  const std::string saved = SaveSlotOne();
  const std::size_t bodyStart = 20 + 1 + 2 + 4 + 2;
  for (std::size_t at = bodyStart; at < saved.size(); at += (at + 8 < saved.size() ? 3 : 1)) {
    std::string changed = saved;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    Reset(changed);
    ExpectRefusedAndSetAside(".broken", "byte " + std::to_string(at));
  }
}

TEST_F(LoadGameTest, AChangedCheckByteIsReportedAsAlteredAndTheGameGoesOn) {
  std::string changed = SaveSlotOne();
  changed[2] = static_cast<char>(changed[2] + 1);
  Reset(changed);
  ExpectRefusedAndSetAside(".broken", "check byte");
  ASSERT_EQ(recorder.reports().size(), 1u);
  EXPECT_EQ(recorder.reports()[0],
            "ファイル " + Path(kSlotOne) +
                " が改竄されたか、破損している可能性があります。\nファイル名を変更しました。||");
}

TEST_F(LoadGameTest, CutSavesAreRefusedAtEverySixteenth) {
  const std::string saved = SaveSlotOne();
  for (std::size_t sixteenth = 0; sixteenth < 16; ++sixteenth) {
    const std::size_t length = saved.size() * sixteenth / 16;
    Reset(saved.substr(0, length));
    const std::string label = "cut at " + std::to_string(length);
    EXPECT_FALSE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName)) << label;
    EXPECT_LE(recorder.reports().size(), 1u) << label;
    // Only a file cut in its body is known damaged; one cut before is kept.
    EXPECT_EQ(recorder.dir().Exists(kSlotOne), recorder.reports().empty()) << label;
    EXPECT_EQ(g_SaveStore.knownGood.count(Path(kSlotOne)), 0u) << label;
  }
}

TEST_F(LoadGameTest, UpTo199BytesAfterTheBodyAreAllowed) {
  const std::string saved = SaveSlotOne();
  Reset(saved + std::string(199, 'x'));
  EXPECT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  Reset(saved + std::string(200, 'x'));
  ExpectRefusedAndSetAside(".broken", "200 bytes more");
  EXPECT_EQ(recorder.reports()[0],
            "セーブデータが破損しています、.brokenファイルに置き換えました|" + Path(kSlotOne) + "|");
}

TEST_F(LoadGameTest, WrongMarkersAreBroken) {
  const std::string saved = SaveSlotOne();
  for (std::size_t at : {std::size_t{20}, saved.size() - 1}) {
    std::string changed = saved;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    Reset(changed);
    ExpectRefusedAndSetAside(".broken", "marker at " + std::to_string(at));
    EXPECT_EQ(recorder.reports()[0], "セーブデータが破損しています、.brokenファイルに置き換えました||");
  }
}

TEST_F(LoadGameTest, SavesOfAnotherGameOrANewerFormatAreSetAside) {
  const std::string saved = SaveSlotOne();
  g_GameInfo.texts[kGameTextTitle] = "xyz";
  Reset(saved);
  recorder.dir().WriteFile("Save/SaveData01.sav.anotherGame", "taken");
  ExpectRefusedAndSetAside(".anotherGamex", "another game");
  EXPECT_EQ(recorder.reports()[0],
            "【セーブエラー】|"
            "異なるゲーム「abc」のセーブデータをロードしようとしました。セーブファイル名を変更します|"
            "ファイル 「" +
                Path(kSlotOne) + ".anotherGamex」 を削除して下さい");

  g_GameInfo.texts[kGameTextTitle] = "abc";
  std::string newer = saved;
  newer[27] = static_cast<char>(newer[27] ^ 0x01);  // version 136 (0x88) becomes 137
  Reset(newer);
  ExpectRefusedAndSetAside(".anotherGame", "newer");
  EXPECT_EQ(recorder.reports()[0],
            "【セーブエラー】|新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n"
            "読み込めないためセーブファイル名を変更します。|ファイル 「" +
                Path(kSlotOne) + ".anotherGame」 を削除して下さい");
}

TEST_F(LoadGameTest, ASaveWhoseNewNamesAreAllTakenKeepsItsName) {
  std::string changed = SaveSlotOne();
  changed[20] = 0;
  Reset(changed);
  std::string taken = std::string(kSlotOne) + ".broken";
  for (std::int32_t i = 0; i < kBrokenFileNameTries; ++i, taken += "x") recorder.dir().WriteFile(taken, "");
  EXPECT_FALSE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  EXPECT_TRUE(recorder.dir().Exists(kSlotOne));
  EXPECT_EQ(recorder.reports().size(), 1u);
}

// Titles are compared by their first 511 bytes, so a game with a longer
// title still loads its own saves, and nothing reads past what is held.
TEST_F(LoadGameTest, LongTitlesAreComparedCut) {
  g_GameInfo.texts[kGameTextTitle] = std::string(600, 't');
  SaveSlotOne();
  EXPECT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  g_SaveStore = SaveStore();
  g_GameInfo.texts[kGameTextTitle] = std::string(511, 't') + "different end";
  EXPECT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  EXPECT_TRUE(recorder.reports().empty());
}

// A save with its three seeds 0 is stored plain and not checked.
TEST_F(LoadGameTest, AnUnscrambledSaveIsReadPlainWithoutItsCheckByte) {
  const std::string saved = SaveSlotOne();
  std::string plain = saved.substr(0, 20) + Unscrambled(saved);
  plain[0] = plain[3] = plain[9] = 0;
  plain[2] = 0x55;
  Reset(plain);
  ASSERT_TRUE(g_SaveStore.LoadGame(1, false, false, kSaveSlotBaseName));
  EXPECT_EQ(g_SaveStore.entries.at(Path(kSlotOne)).system.messageSpeed, 77);
}

TEST_F(LoadGameTest, AReplayLoadSendsTheGameToTheTitleToPlayTheRecord) {
  SaveSlotOne();
  g_RunState.SceneState = 1;
  ASSERT_TRUE(g_SaveStore.LoadGame(1, false, true, kSaveSlotBaseName));
  EXPECT_EQ(g_RunState.SceneState, 0);
  EXPECT_EQ(g_ReplayPlaying, 1);
  EXPECT_EQ(g_ReplayEnded, 0);
}

}  // namespace
