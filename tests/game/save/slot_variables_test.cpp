// Single variables of save slots: read from the save without loading it,
// changed in place, refused IDs and slots, and the store sparing every
// further read of a slot's file (opens counted by the kernel's file
// notifications on the save folder).

#include "game/save/slot_variables.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "tests/game/save/save_file_fixture.h"

namespace {

// Counts the opens of files in one folder from the moment it is made.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpenCounter() { close(fd_); }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  // Opens of `name` seen since the last call.
  int OpensOf(const std::string& name) {
    int opens = 0;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t length = read(fd_, buffer.data(), buffer.size());
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        if (event->len > 0 && name == event->name) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  int fd_;
};

constexpr std::int32_t kVariable5 = 2000005;
constexpr std::int32_t kSnapshotValid = 9000024;
constexpr std::int32_t kStringVariable1 = 3000001;

class SlotVariablesTest : public save_test::SaveFileTest {
 protected:
  void SetUp() override {
    savedSystemDatabase = g_SystemDatabase;
    g_SystemDatabase = Database(DatabaseKind::System);
    g_SystemDatabase.types.resize(24);
    g_SystemDatabase.types[kNormalVariablesDbType].data.resize(10);
    SaveFileTest::SetUp();
  }
  void TearDown() override {
    SaveFileTest::TearDown();
    g_SystemDatabase = savedSystemDatabase;
  }
  std::string SaveFolder() { return recorder.dir() / "Save"; }

  Database savedSystemDatabase;
};

TEST_F(SlotVariablesTest, AVariableOfASlotIsReadFromItsSaveAndTheFileOnlyOnce) {
  g_VariableStore.SetVar(kVariable5, 1234);
  ASSERT_TRUE(g_SaveStore.SaveGame(3, true, kSaveSlotBaseName));
  g_VariableStore.SetVar(kVariable5, 0);
  g_SaveStore = SaveStore();

  OpenCounter opens(SaveFolder());
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 3, kVariable5, kSaveSlotBaseName), 1234);
  EXPECT_GE(opens.OpensOf("SaveData03.sav"), 1);
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 3, kSnapshotValid, kSaveSlotBaseName), 1);
  EXPECT_EQ(ReadSavedStringVariable(g_SaveStore, 3, kStringVariable1, kSaveSlotBaseName), "");
  EXPECT_EQ(opens.OpensOf("SaveData03.sav"), 0);

  // A missing slot: 0, nothing reported, and its file tried only once.
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 4, kSnapshotValid, kSaveSlotBaseName), 0);
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 4, kVariable5, kSaveSlotBaseName), 0);
  EXPECT_EQ(g_SaveStore.knownMissing.at(g_GameFolder + "Save/SaveData04.sav"), 1);
  EXPECT_EQ(g_VariableStore.GetVar(kVariable5), 0);
  EXPECT_TRUE(recorder.reports().empty());

  // The title entry's fresh store reads the file again.
  g_SaveStore = SaveStore();
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 3, kVariable5, kSaveSlotBaseName), 1234);
  EXPECT_GE(opens.OpensOf("SaveData03.sav"), 1);
}

// Negative slots and the running events' self variables: nothing is read,
// written or opened.
TEST_F(SlotVariablesTest, RefusedSlotsAndIdsTouchNoFile) {
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  g_SaveStore = SaveStore();
  OpenCounter opens(SaveFolder());
  for (std::int32_t id : {1100003, 1199999, 1600000, 1699999}) {
    EXPECT_EQ(ReadSavedVariable(g_SaveStore, 1, id, kSaveSlotBaseName), 0) << id;
    WriteSavedVariable(g_SaveStore, 1, id, 5, kSaveSlotBaseName);
  }
  EXPECT_EQ(ReadSavedStringVariable(g_SaveStore, 1, 1600005, kSaveSlotBaseName), "");
  WriteSavedStringVariable(g_SaveStore, 1, 1600005, "x", kSaveSlotBaseName);
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, -1, kVariable5, kSaveSlotBaseName), 0);
  WriteSavedVariable(g_SaveStore, -1, kVariable5, 5, kSaveSlotBaseName);
  EXPECT_EQ(ReadSavedStringVariable(g_SaveStore, -1, kStringVariable1, kSaveSlotBaseName),
            "ERROR -1番目以下のデータを読みに行っています");
  EXPECT_EQ(opens.OpensOf("SaveData01.sav"), 0);
  EXPECT_FALSE(recorder.dir().Exists("Save/SaveData-01.sav"));
  EXPECT_TRUE(g_SaveStore.entries.empty());
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(SlotVariablesTest, WritingIntoASlotWithoutASaveMakesOneHoldingTheValue) {
  g_VariableStore.SetVar(kVariable5, 99);  // the running game's, not saved
  WriteSavedVariable(g_SaveStore, 12, kVariable5, 321, kSaveSlotBaseName);
  WriteSavedStringVariable(g_SaveStore, 12, kStringVariable1, "note", kSaveSlotBaseName);
  ASSERT_TRUE(recorder.dir().Exists("Save/SaveData12.sav"));
  EXPECT_EQ(g_SystemState.saveSlot, 12);

  g_SaveStore = SaveStore();
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 12, kVariable5, kSaveSlotBaseName), 321);
  EXPECT_EQ(ReadSavedStringVariable(g_SaveStore, 12, kStringVariable1, kSaveSlotBaseName), "note");
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 12, kSnapshotValid, kSaveSlotBaseName), 1);
  EXPECT_EQ(g_VariableStore.GetVar(kVariable5), 99);
  EXPECT_TRUE(recorder.reports().empty());
}

// A change keeps the rest of the save, and the store answers the next read
// without opening the file it has just written.
TEST_F(SlotVariablesTest, WritingIntoASaveChangesOnlyThatValue) {
  g_VariableStore.SetVar(kVariable5, 1);
  g_VariableStore.SetVar(kVariable5 + 1, 2);
  ASSERT_TRUE(g_SaveStore.SaveGame(2, true, kSaveSlotBaseName));
  g_SaveStore = SaveStore();
  WriteSavedVariable(g_SaveStore, 2, kVariable5, 10, kSaveSlotBaseName);
  OpenCounter opens(SaveFolder());
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 2, kVariable5, kSaveSlotBaseName), 10);
  EXPECT_EQ(opens.OpensOf("SaveData02.sav"), 0);
  g_SaveStore = SaveStore();
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 2, kVariable5, kSaveSlotBaseName), 10);
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 2, kVariable5 + 1, kSaveSlotBaseName), 2);
}

// A slot whose file belongs to another game: the load sets it aside and
// reports it, then the new value is saved under the slot's name.
TEST_F(SlotVariablesTest, WritingIntoAnotherGamesSaveSetsItAsideAndSavesAFreshOne) {
  ASSERT_TRUE(g_SaveStore.SaveGame(5, true, kSaveSlotBaseName));
  g_SaveStore = SaveStore();
  g_GameInfo.texts[kGameTextTitle] = "xyz";
  WriteSavedVariable(g_SaveStore, 5, kVariable5, 7, kSaveSlotBaseName);
  EXPECT_TRUE(recorder.dir().Exists("Save/SaveData05.sav.anotherGame"));
  EXPECT_EQ(recorder.reports().size(), 1u);
  g_SaveStore = SaveStore();
  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 5, kVariable5, kSaveSlotBaseName), 7);
  EXPECT_EQ(recorder.reports().size(), 1u);
}

// A slot read once and damaged since: a load that reads its file again
// refuses it, and the slot's snapshot starts afresh. Its variables then read
// the fresh snapshot's own system state, whichever way the save was refused.
TEST_F(SlotVariablesTest, ASlotFoundDamagedOnALaterLoadReadsAsAFreshState) {
  struct Case {
    const char* label;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"cut in the body", [](std::string& file) { file.resize(file.size() / 2); }},
      {"check byte changed", [](std::string& file) { file[2] = static_cast<char>(file[2] ^ 0x01); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_SaveStore = SaveStore();
    g_VariableStore.SetVar(kVariable5, 1234);
    ASSERT_TRUE(g_SaveStore.SaveGame(3, true, kSaveSlotBaseName));
    ASSERT_EQ(ReadSavedVariable(g_SaveStore, 3, kSnapshotValid, kSaveSlotBaseName), 1);
    std::string file = File("Save/SaveData03.sav");
    c.damage(file);
    recorder.dir().WriteFile("Save/SaveData03.sav", file);

    EXPECT_FALSE(g_SaveStore.PrepareLiveLoad(3, kSaveSlotBaseName));
    const GameState& entry = g_SaveStore.entries.at(g_GameFolder + "Save/SaveData03.sav");
    EXPECT_EQ(entry.variables.systemState, &entry.system);
    EXPECT_EQ(ReadSavedVariable(g_SaveStore, 3, kSnapshotValid, kSaveSlotBaseName), 0);
    EXPECT_EQ(ReadSavedVariable(g_SaveStore, 3, kVariable5, kSaveSlotBaseName), 0);
  }
}

}  // namespace
