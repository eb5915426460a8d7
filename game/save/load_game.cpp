// Loading a save: checking the file's markers, origin, body and check byte
// before anything of it is used.

#include "game/save/load_game.h"

#include <array>

#include "game/data/common_events/common_event.h"
#include "game/data/files/broken_file.h"
#include "game/data/files/game_info.h"
#include "game/data/files/scramble.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variables_save.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/save/character_state_save.h"
#include "game/save/map_state_save.h"
#include "game/save/picture_list_save.h"
#include "game/save/replay_block.h"
#include "game/save/save_fields.h"
#include "game/save/save_file.h"
#include "game/save/system_state_save.h"
#include "game/save/variable_database_block.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// Takes the title by value, so the caller's string keeps its full length. Two 600-byte titles that
// differ only after their first 511 bytes compare as equal.
std::string CutTitle(std::string title) {
  if (title.size() > kLongestComparedSaveTitle) title.resize(kLongestComparedSaveTitle);
  return title;
}

// The snapshot of a refused save starts afresh. A copy keeps the variable
// store's link, which would name the fresh temporary's system state.
void ForgetSnapshot(SaveStore& store, const std::string& path) {
  GameState& entry = store.entries[path];
  entry = GameState();
  entry.LinkVariables();
}

// Sets the damaged file aside and tells the player; `detail` is the second
// line of the report.
void RefuseBrokenSave(SaveStore& store, const std::string& path, const std::string& detail) {
  ForgetSnapshot(store, path);
  SetAsideBrokenSave(path, detail);
}

// The file whose check byte does not match what it holds: set aside and
// reported like any damaged data file, but the game goes on.
void RefuseAlteredSave(SaveStore& store, const std::string& path) {
  ForgetSnapshot(store, path);
  SetAsideBrokenFile(path);
  ReportError(
      FormatText(
          LookupMessage(
              "ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。"),
          path.c_str()),
      "", "");
}

// The sum wraps at 256: bytes 200 and 100 give 300, kept as 44. `to` is exclusive, and the range
// is not checked here, so the caller must keep it inside `bytes`.
std::uint8_t SumOfBytes(const std::vector<std::uint8_t>& bytes, std::int32_t from, std::int32_t to) {
  std::uint8_t sum = 0;
  for (std::int32_t at = from; at < to; ++at) sum = static_cast<std::uint8_t>(sum + bytes[at]);
  return sum;
}

}  // namespace

void SetAsideBrokenSave(const std::string& path, const std::string& detail) {
  SetAsideBrokenFile(path);
  ReportError(LookupMessage("セーブデータが破損しています、.brokenファイルに置き換えました"), detail, "");
}

void ResetForLoad(GameState& state) {
  ResetCurrentMap(state.map);
  // Sized for the game as it is now; the reader keeps these sizes where the
  // save holds fewer.
  state.variables = VariableStore(g_SystemDatabase, g_CommonEvents.size());
  state.hero = Hero();
  state.system = SystemState();
  ClearPictureList(state.pictures, false);
  state.variableDatabase = Database(DatabaseKind::Variable);
  // Stays 0 until ReadSaveFile has passed its last check.
  state.system.snapshotValid = 0;
  // Must come after the variables and the system state have both been replaced, since the new
  // store has to point at this state's own system object.
  state.LinkVariables();
}

bool ReadStateBlocks(const StateParts& parts, bool live, DataBuffer& save) {
  const bool read = ReadMapFromSave(parts.map, live, save) && ReadSystemState(parts.system, save) &&
                    ReadVariablesFromSave(parts.variables, live, save);
  if (!read) return false;
  // `parts` only holds references, so the address taken is that of the caller's own system state
  // and outlives `parts`. The link is made before the hero, picture and variable database blocks
  // are read.
  parts.variables.systemState = &parts.system;
  return ReadHeroFromSave(parts.hero, save) && ReadPictureList(parts.pictures, save, live) &&
         ReadVariableDatabaseFromSave(parts.variableDatabase, save);
}

bool ReadGameState(GameState& state, DataBuffer& save) {
  ResetCurrentMap(state.map);
  ClearPictureList(state.pictures, false);
  const StateParts parts{state.map,  state.system,   state.variables,
                         state.hero, state.pictures, state.variableDatabase};
  const bool read = ReadStateBlocks(parts, false, save) && ReadReplayBlock(state.replay, save);
  // Some block readers return false without marking the data, as ReadPictureList does for a
  // negative count. Marking it here lets ReadSaveFile judge by damaged() alone.
  if (!read) save.MarkDamaged();
  return read;
}

// Reads the title and version that stand before the state body, leaving `save` at the body's first
// byte. On a mismatch it renames the file at `loadingPath`, so the caller must have set that
// first. A title or version that cannot be read gives false without a rename or report.
bool SaveStore::CheckSaveOrigin(DataBuffer& save) {
  std::string title;
  if (!ReadShortString(save, title)) return false;
  const std::int16_t version = save.ReadInt16();
  if (save.damaged()) return false;
  // Set before the body is read, because the block readers choose their layout by it. A save
  // refused below still leaves its version here.
  g_SaveVersion = version;

  const std::string storedTitle = CutTitle(title);
  const bool otherGame = storedTitle != CutTitle(g_GameInfo.text(kGameTextTitle));
  // Older and equal versions pass; only a newer one is refused. If title and version are both
  // wrong, the report names the other game.
  if (!otherGame && version <= kSaveFormatVersion) return true;

  std::string newName = SetAsideFile(loadingPath, ".anotherGame");
  if (newName.empty()) newName = loadingPath;  // it could not be renamed
  const std::string reason =
      otherGame
          ? FormatText(
                LookupMessage(
                    "異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します"),
                storedTitle.c_str())
          : LookupMessage(
                "新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n読み込めないためセーブ"
                "ファイル名を変更します。");
  ReportError(LookupMessage("【セーブエラー】"), reason,
              FormatText(LookupMessage("ファイル 「%s」 を削除して下さい"), newName.c_str()));
  return false;
}

bool SaveStore::ReadSaveFile(const std::string& path, DataBuffer& save, std::int32_t* bodyStart) {
  loadingPath = path;
  GameState& entry = entries[path];
  ResetForLoad(entry);

  if (save.size() <= kSaveHeaderSize) return false;
  std::array<std::uint8_t, 3> seeds{};
  // The check byte and the seeds are picked up first; the seeds are needed to turn the rest of the
  // file back into plain bytes in place. Every read after ScrambleData, and the sum further down,
  // works on those plain bytes.
  std::uint8_t checkByte = save.ByteAt(kSaveCheckOffsets[0]);
  for (std::size_t i = 0; i < 3; ++i) seeds[i] = save.ByteAt(kSaveSeedOffsets[i]);
  ScrambleData(path, save.bytes(), kSaveHeaderSize, save.size(), seeds, kScrambleNoCheck, {});
  save.Seek(kSaveHeaderSize);

  if (save.ReadByte() != kSaveMarker) {
    RefuseBrokenSave(*this, path, "");
    return false;
  }
  if (!CheckSaveOrigin(save)) return false;
  if (bodyStart != nullptr) *bodyStart = save.position();
  g_RunState.g_CurrentInterpreter = nullptr;
  // The result can be ignored: a failed read leaves `save` marked damaged, which the next test
  // catches.
  ReadGameState(entry, save);
  // The closing marker is still unread here, so it counts: 200 bytes left pass, 201 are refused.
  if (save.damaged() || save.remaining() > kMostBytesAfterSaveBody) {
    RefuseBrokenSave(*this, path, path);
    return false;
  }
  if (save.remaining() < 1) return false;
  if (save.ReadByte() != kSaveMarker) {
    RefuseBrokenSave(*this, path, "");
    return false;
  }
  // The closing marker has just been read, so position() is one past it: the sum covers the marker
  // but not the bytes that may follow. With three zero seeds the sum is not compared.
  if (seeds != std::array<std::uint8_t, 3>{} &&
      SumOfBytes(save.bytes(), kSaveHeaderSize, save.position()) != checkByte) {
    RefuseAlteredSave(*this, path);
    return false;
  }
  entry.LinkVariables();
  entry.system.snapshotValid = 1;
  // Lets a later ReadAndCheckSave that consults the marks answer true from the snapshot without
  // opening the file.
  knownGood[path] = 1;
  return true;
}

// Leaves `path` empty when the slot or name is refused. With `consultMarks` it can return true
// with `save` and `bodyStart` untouched, so a caller that needs the bytes must pass false, as
// PrepareLiveLoad does.
bool SaveStore::ReadAndCheckSave(std::int32_t slot, const std::string& name, bool consultMarks,
                                 std::string& path, DataBuffer& save, std::int32_t* bodyStart) {
  path.clear();
  if (slot < 0 || !CheckSaveName(slot, name)) return false;
  path = g_GameFolder + SaveFileName(slot, name);
  if (consultMarks) {
    // count() comes first because operator[] alone would add an entry for a path never seen.
    if (knownGood.count(path) != 0 && knownGood[path] != 0) return true;
    if (knownMissing.count(path) != 0 && knownMissing[path] != 0) return false;
  }

  loadingPath = path;
  if (!save.LoadFile(path)) {
    knownMissing[path] = 1;
    return false;
  }
  knownMissing.erase(path);
  return ReadSaveFile(path, save, bodyStart);
}

bool SaveStore::LoadGame(std::int32_t slot, bool applyLive, bool replay, const std::string& name) {
  if (applyLive) return PrepareLiveLoad(slot, name) && ApplyPendingLoad();
  std::string path;
  DataBuffer save;
  // A replay ignores the marks and reads the file again, so the record taken below comes from the
  // file as it is now.
  if (!ReadAndCheckSave(slot, name, !replay, path, save, nullptr)) return false;
  if (replay) {
    g_RunState.SceneState = 0;
    g_ReplayPlaying = 1;
    g_ReplayEnded = 0;
    g_ReplayRecord = entries[path].replay;
  }
  return true;
}

bool SaveStore::PrepareLiveLoad(std::int32_t slot, const std::string& name, bool transition) {
  PendingLoad load;
  load.slot = slot;
  load.transition = transition;
  // Everything is gathered in the local `load`, so a failure here or below leaves an earlier
  // `pendingLoad` as it was.
  if (!ReadAndCheckSave(slot, name, false, load.path, load.save, &load.bodyStart)) return false;
  // A game whose state lost its variable database would go on without the
  // data its events keep there: the load is stopped before anything of the
  // running game changes.
  if (entries[load.path].variableDatabase.DbGetTypeCount() == 0) {
    ReportError(LookupMessage("可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"),
                GetEventPositionText(), "");
    return false;
  }
  // Kept with the load because g_SaveVersion is shared: checking another save before this one is
  // applied would overwrite it.
  load.saveVersion = g_SaveVersion;
  pendingLoad = std::move(load);
  return true;
}
