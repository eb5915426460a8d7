// The tile commands: a tile's setting word, the map's tile set, and chips
// written over a rectangle of a map layer with the auto-tile joins around
// it made again. They change the current map only (its save data keeps the
// changes) and raise the map scene's refresh flags, so that the next drawn
// frame shows them.
//
// A value that names no tile of the tile set, no layer or no place on the
// map is reported and changes nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/map/map_data.h"
#include "game/data/map/tile_set_file.h"
#include "game/interpreter/map/auto_tile_joins.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/scene/map_queries.h"
#include "game/data/map/tile_set.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "game/shell/text/chip_numbers.h"

namespace {

enum TileSettingArgument : std::size_t { kSettingChipArg = 1, kSettingWordArg = 2 };
constexpr std::size_t kTileSetArg = 1;
enum ChipOverwriteArgument : std::size_t {
  kLayerArg = 1,
  kXArg = 2,
  kYArg = 3,
  kWidthArg = 4,
  kHeightArg = 5,
  kChipArg = 6,
};

// Written as the tile of the setting command: every setting word goes back
// to the tile set's own.
constexpr std::int32_t kRestoreAllSettings = -1000000;
// Operands from here on are variable IDs.
constexpr std::int32_t kFirstVariableOperand = 1000000;
// Chips 0-15 are auto-tiles, the base tiles follow.
constexpr std::int32_t kAutoTileChips = static_cast<std::int32_t>(kAutoTileCount);
// An auto-tile cell joined on every side.
constexpr std::int32_t kJoinedEverywhere = 4444;
// Auto-tile kinds below this (base tiles, the empty auto-tile) have no joins.
constexpr std::int32_t kFirstJoinedKind = 2;

// In this tile layout the setting words of the tiles lie one place further.
bool SettingsShiftedByLayout() { return g_SystemState.tileSetValue == 1; }

// A chip as the command names it: in the editor's old numbering when
// written as a constant, in the current one when a variable holds it.
// Nothing for a written number the old numbering does not have: the
// conversion has reported it, and writing the chip it falls back to would
// change tiles the command never named.
std::optional<std::int32_t> ChipOf(EventInterpreter& interpreter, std::int32_t written) {
  const std::int32_t value = interpreter.GetVarRelative(written);
  if (written >= kFirstVariableOperand) return value;
  const std::int32_t converted = ConvertChipNumber(value);
  if (!IsOldChipNumber(value)) return std::nullopt;
  return converted;
}

void ReportOutOfRange(const std::string& message) { ReportError(message, GetEventPositionText(), ""); }

// The auto-tile kind of a cell value (0 for base tiles).
std::int32_t KindOf(std::int32_t cell) { return cell / kAutoTileChipBase; }

// Makes the joins of the auto-tile cells on the rectangle's border and in
// the ring of cells around it again; the cells inside it are joined on
// every side already. Neighbours outside the map count as the same tile.
void RejoinAround(MapLayer& layer, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  const std::int32_t firstColumn = x > 0 ? x - 1 : 0;
  const std::int32_t endColumn = x + w + 1 < layer.width ? x + w + 1 : layer.width;
  const std::int32_t firstRow = y > 0 ? y - 1 : 0;
  const std::int32_t endRow = y + h + 1 < layer.height ? y + h + 1 : layer.height;
  for (std::int32_t cx = firstColumn; cx < endColumn; ++cx) {
    for (std::int32_t cy = firstRow; cy < endRow; ++cy) {
      const bool inside = cx > x && cx < x + w - 1 && cy > y && cy < y + h - 1;
      const std::int32_t kind = KindOf(layer.at(cx, cy));
      if (inside || kind < kFirstJoinedKind) continue;
      std::array<bool, 9> same{};
      for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
          const std::size_t flag = static_cast<std::size_t>((dy + 1) * 3 + (dx + 1));
          same[flag] = !layer.Contains(cx + dx, cy + dy) || KindOf(layer.at(cx + dx, cy + dy)) == kind;
        }
      }
      layer.at(cx, cy) = kind * kAutoTileChipBase + AutoTileJoinCode(same);
    }
  }
}

}  // namespace

CommandResult ExecTileSetting(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  CurrentMap& map = g_CurrentMap;
  const std::int32_t written = ArgAt(command, kSettingChipArg);
  if (written == kRestoreAllSettings) {
    map.passability = map.basePassability;
  } else {
    const std::optional<std::int32_t> chip = ChipOf(interpreter, written);
    if (!chip) return CommandResult::Next;
    const std::int64_t tile = static_cast<std::int64_t>(*chip) + (SettingsShiftedByLayout() ? 1 : 0);
    const auto count = static_cast<std::int64_t>(map.passability.size());
    if (tile < 0 || tile >= count) {
      ReportOutOfRange(FormatText(
          LookupMessage("タイル設定エラー：タイル番号%dはタイルセットにありません（タイルは%d個です）"),
          static_cast<std::int32_t>(tile), static_cast<std::int32_t>(count)));
      return CommandResult::Next;
    }
    map.passability[static_cast<std::size_t>(tile)] = ArgAt(command, kSettingWordArg);
  }
  // The drawing takes each tile's priority from its setting word.
  g_RunState.g_TileSetReloadRequest = 1;
  return CommandResult::Next;
}

CommandResult ExecChangeTileSet(EventInterpreter& interpreter) {
  CurrentMap& map = g_CurrentMap;
  const std::int32_t number = interpreter.GetVarRelative(ArgAt(*interpreter.current, kTileSetArg));
  const std::int32_t count = CountTileSets(map.tileSets);
  if (number < 0 || number >= count) {
    ReportOutOfRange(FormatText(
        LookupMessage("タイルセット変更エラー：タイルセット番号%dはありません（タイルセットは%d個です）"),
        number, count));
    return CommandResult::Next;
  }
  TakeTileSet(map, number);
  g_RunState.g_TileSetReloadRequest = 1;
  if (SettingsShiftedByLayout()) g_TileSkipTableStale = 1;
  return CommandResult::Next;
}

CommandResult ExecChipOverwrite(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  CurrentMap& map = g_CurrentMap;
  const std::int64_t layerNumber = interpreter.GetVarRelative(ArgAt(command, kLayerArg));
  const std::int32_t x = interpreter.GetVarRelative(ArgAt(command, kXArg));
  const std::int32_t y = interpreter.GetVarRelative(ArgAt(command, kYArg));
  std::int32_t w = interpreter.GetVarRelative(ArgAt(command, kWidthArg));
  std::int32_t h = interpreter.GetVarRelative(ArgAt(command, kHeightArg));
  const std::optional<std::int32_t> named = ChipOf(interpreter, ArgAt(command, kChipArg));
  if (!named) return CommandResult::Next;
  const std::int32_t chip = *named;

  const bool layerExists = layerNumber >= 1 && layerNumber <= kMapLayerCount;
  MapLayer* layer = layerExists ? &map.mapData.layers[static_cast<std::size_t>(layerNumber - 1)] : nullptr;
  const bool chipExists = chip >= 0 && static_cast<std::size_t>(chip) < map.passability.size();
  if (layer == nullptr || !chipExists || !layer->Contains(x, y)) {
    ReportOutOfRange(
        FormatText(LookupMessage("チップ書き換えエラー：レイヤー%d X:%d Y:%d タイル番号%dはマップ(%d x "
                                 "%d)かタイルセット(%d個)の範囲外です"),
                   static_cast<std::int32_t>(layerNumber), x, y, chip, GetMapWidth(), GetMapHeight(),
                   static_cast<std::int32_t>(map.passability.size())));
    return CommandResult::Next;
  }
  // An empty rectangle writes nothing.
  if (w < 1 || h < 1) return CommandResult::Next;
  if (w >= layer->width - x) w = layer->width - x;
  if (h >= layer->height - y) h = layer->height - y;

  const std::int32_t cell =
      chip >= kAutoTileChips ? chip - kAutoTileChips : (chip + 1) * kAutoTileChipBase + kJoinedEverywhere;
  for (std::int32_t cx = x; cx < x + w; ++cx) {
    for (std::int32_t cy = y; cy < y + h; ++cy) layer->at(cx, cy) = cell;
  }
  RejoinAround(*layer, x, y, w, h);
  if (SettingsShiftedByLayout()) g_TileSkipTableStale = 1;
  return CommandResult::Next;
}
