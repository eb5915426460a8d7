/*
 * Turns a game state into the bytes of a save file, and makes and checks the file names of saves.
 * BuildSaveFile runs the title and body writers through both passes of WriteSaveData behind an
 * empty header, scrambles what follows the header, and fills the header last, because the check
 * bytes come out of the scrambling. The title goes before the body, so the body's writers run with
 * g_SaveVersion already at the current format.
 */
#include "game/save/save_file.h"

#include <array>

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
#include "game/save/save_data.h"
#include "game/save/save_fields.h"
#include "game/save/system_state_save.h"
#include "game/save/variable_database_block.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"

std::function<std::time_t()> g_SaveClock = [] { return std::time(nullptr); };

std::string SaveFileName(std::int32_t slot, const std::string& name) {
  if (slot == 0) return name;
  // The precision is a minimum, so slot 120 keeps its three digits.
  return FormatText("%s%.2i.sav", name.c_str(), slot);
}

bool SaveNameStaysInGameFolder(const std::string& name) {
  // The two dots are refused anywhere in the name, so "Save/a..b.sav" fails as well as "../a.sav".
  return name.find(':') == std::string::npos && name.find("..") == std::string::npos;
}

bool CheckSaveName(std::int32_t slot, const std::string& name) {
  if (slot != 0 || SaveNameStaysInGameFolder(name)) return true;
  if (g_TestPlay != 0) {
    ReportError(LookupMessage("[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
                LookupMessage("ゲームフォルダ外部にはファイル出力できません。"), GetEventPositionText());
  }
  return false;
}

void WriteSaveTitle(DataWriter& save) {
  WriteShortString(save, g_GameInfo.text(kGameTextTitle));
  // Set in the measuring pass already, so both passes run under the same version. The version of a
  // save loaded earlier is lost here.
  g_SaveVersion = kSaveFormatVersion;
  WriteSaveInt16(save, kSaveFormatVersion);
}

void WriteGameState(GameState& state, DataWriter& save) {
  // A game may ask for its tile layers to be left out of saves.
  WriteMapToSave(state.map, state.system.mapSaveValue == 0, save);
  // The order of these calls is the file layout; moving one makes existing saves unreadable.
  WriteSystemState(state.system, save);
  WriteVariablesToSave(state.variables, save);
  WriteHeroToSave(state.hero, save);
  WritePictureList(state.pictures, save);
  WriteVariableDatabase(state.variableDatabase, save);
  WriteReplayBlock(g_ReplayRecord, save);
  state.system.snapshotValid = 1;
}

namespace {

// A draw of the run time's generator as the header uses it.
std::uint8_t DrawByte(ScrambleRandom& random, int shift) {
  // Keeps eight bits of the draw: 0x1234 gives 0x23 with a shift of 4 and 0x12 with a shift of 8.
  return static_cast<std::uint8_t>((random.Next() >> shift) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> BuildSaveFile(GameState& state, std::time_t seedTime) {
  std::vector<std::uint8_t> bytes;
  const bool samePasses = WriteSaveData(
      [&](DataWriter& save) {
        const std::array<std::uint8_t, kSaveHeaderSize> header{};
        save.WriteBytes(header);  // filled once the body is scrambled
        save.WriteByte(kSaveMarker);
        WriteSaveTitle(save);
        WriteGameState(state, save);
        save.WriteByte(kSaveMarker);
      },
      bytes);
  if (!samePasses) return bytes;

  ScrambleRandom random(static_cast<std::uint32_t>(seedTime));
  std::array<std::uint8_t, 3> seeds{};
  for (std::uint8_t& seed : seeds) seed = DrawByte(random, 4);
  if (seeds == std::array<std::uint8_t, 3>{}) {
    // Unscrambled saves are legal but easy to edit; one more draw makes
    // them rare.
    for (std::uint8_t& seed : seeds) seed = DrawByte(random, 4);
  }
  std::array<std::uint8_t, 3> checks{};
  ScrambleData("", bytes, kSaveHeaderSize, static_cast<std::int32_t>(bytes.size()), seeds,
               kScrambleStoreCheck, checks);
  // The filler covers the whole header, so the seeds and check bytes must be put in after it; a
  // reader needs the seeds to undo the scrambling.
  for (std::int32_t at = 0; at < kSaveHeaderSize; ++at) bytes[at] = DrawByte(random, 8);
  for (std::size_t i = 0; i < 3; ++i) {
    bytes[kSaveSeedOffsets[i]] = seeds[i];
    bytes[kSaveCheckOffsets[i]] = checks[i];
  }
  return bytes;
}
