// Saving the game: a snapshot made into a save file and put in place of the
// previous one.

#include "game/messages/message_lookup.h"
#include "game/save/game_state.h"
#include "game/save/save_file.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/files/folder_creation.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/replacing_write.h"

bool SaveStore::SaveGame(std::int32_t slot, bool keepCopy, const std::string& name) {
  if (g_ReplayPlaying != 0) return true;
  if (!CheckSaveName(slot, name)) return false;
  const std::string path = g_GameFolder + SaveFileName(slot, name);
  // Without keepCopy the entry is written as it stands in the store, which is how a value changed
  // by WriteSavedVariable reaches the file.
  GameState& entry = keepCopy ? TakeSnapshot(path) : entries[path];

  const std::vector<std::uint8_t> bytes = BuildSaveFile(entry, g_SaveClock());
  if (bytes.empty()) return false;

  win32::SetCurrentDirectoryA(g_GameFolder.c_str());
  CreateFoldersForPath(SaveFileName(slot, name), g_GameFolder);
  if (!win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size())) {
    // Asked right after the failed write, before another system call can replace the error code.
    if (win32::GetLastError() == win32::ERROR_DISK_FULL) {
      ReportError(LookupMessage("セーブ処理エラー：ハードディスク容量が足りませんでした"),
                  LookupMessage("不要なデータを削除して、ファイル容量を増やしてください"), "");
    }
    return false;
  }
  // Reached only once the file is written; a failed write returns before the slot and the marks
  // change. The good mark keeps StateToChange from resetting this entry at the next variable
  // write.
  g_SystemState.saveSlot = slot;
  knownGood[path] = 1;
  knownMissing.erase(path);
  return true;
}
