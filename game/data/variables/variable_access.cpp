// The integer accessors of the variable IDs: GetVar and SetVar.

#include <string>

#include "game/data/database/database.h"
#include "game/data/variables/element_or_null.h"
#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"

namespace {

using R = VariableIdRange;

// IDs from here on are database cells or name nothing; their accesses leave
// a pending one-shot map number in place.
constexpr std::int32_t kFirstDbCellId = 1000000000;

// The slot if it exists; reads never create one.
std::int32_t* ExistingMapSelfVar(VariableStore& store, std::int32_t mapNumber, MapSelfVarAddress address) {
  auto* events = ElementOrNull(store.mapSelfVars, mapNumber);
  auto* slots = events != nullptr ? ElementOrNull(*events, address.event) : nullptr;
  return slots != nullptr ? ElementOrNull(*slots, address.slot) : nullptr;
}

// Creates the map, the event and the slot as needed (new slots 0). Without a
// map (none loaded and none pending) there is nowhere to keep it: null.
std::int32_t* GrownMapSelfVar(VariableStore& store, std::int32_t mapNumber, MapSelfVarAddress address) {
  // A script can name any map number; one far beyond any game's map count
  // would otherwise ask for gigabytes, so it is ignored like a negative one.
  constexpr std::int32_t kLargestMapNumber = 1'000'000;
  if (mapNumber < 0 || mapNumber > kLargestMapNumber) return nullptr;
  auto& maps = store.mapSelfVars;
  if (maps.size() <= static_cast<std::size_t>(mapNumber)) maps.resize(static_cast<std::size_t>(mapNumber) + 1);
  auto& events = maps[mapNumber];
  if (events.size() <= static_cast<std::size_t>(address.event)) events.resize(address.event + 1);
  auto& slots = events[address.event];
  if (slots.size() <= static_cast<std::size_t>(address.slot)) slots.resize(address.slot + 1, 0);
  return &slots[address.slot];
}

// A common event's integer self variable; null for its string slots and for
// a common event or slot beyond the lists (a load may have kept fewer slots).
std::int32_t* CommonSelfInt(VariableStore& store, CommonSelfVarAddress address) {
  if (IsCommonSelfStringSlot(address.slot)) return nullptr;
  auto* slots = ElementOrNull(store.commonSelfInts, address.commonEvent);
  return slots != nullptr ? ElementOrNull(*slots, address.slot) : nullptr;
}

std::int32_t* IntVar(VariableStore& store, IntVarAddress address) {
  auto* set = ElementOrNull(store.intVarSets, address.set);
  return set != nullptr ? ElementOrNull(*set, address.index) : nullptr;
}

void ReportMissingIntVar(std::int32_t id, IntVarAddress address) {
  const std::string message =
      address.set == 0 ? FormatText(LookupMessage("エラー：以下の変数の保存領域が確保されていません、通常変数"
                                                  "のサイズを%d個に増やしてください"),
                                    address.index + 1)
                       : FormatText(LookupMessage("エラー：以下の変数の保存領域が確保されていません、予備変数"
                                                  "%dのサイズを%d個に増やしてください"),
                                    address.set, address.index + 1);
  // This one report puts the processing point first.
  ReportError(GetEventPositionText(), message, std::to_string(id));
}

}  // namespace

std::int32_t VariableStore::GetVar(std::int32_t id, Database* database) {
  const R range = RangeOfVariableId(id);
  const std::int32_t mapNumber = id < kFirstDbCellId ? TakeMapNumber(*this) : -1;
  switch (range) {
    case R::OldCommonSelfVar:
      ReportVariableError(LookupMessage("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"));
      return 0;
    case R::Constant:
      return id;
    case R::MapSelfVar: {
      const std::int32_t* slot = ExistingMapSelfVar(*this, mapNumber, DecodeMapSelfVar(id));
      return slot != nullptr ? *slot : 0;
    }
    case R::CommonSelfVar: {
      const std::int32_t* slot = CommonSelfInt(*this, DecodeCommonSelfVar(id));
      return slot != nullptr ? *slot : 0;
    }
    case R::IntVar: {
      const std::int32_t* slot = IntVar(*this, DecodeIntVar(id));
      return slot != nullptr ? *slot : 0;
    }
    case R::StringVar:
      ReportVariableError(
          FormatText(LookupMessage("「変数」呼び出し時の呼び出しIDが不適切です => ID %d"), id));
      return -1;
    case R::RandomValue: {
      const std::uint32_t draw = GameRandom(kGameRandomDraw);
      return static_cast<std::int32_t>(draw % (static_cast<std::uint32_t>(DecodeRandomBound(id)) + 1));
    }
    case R::SystemVar:
      return GetSystemVariable(DecodeSystemVar(id));
    case R::EventField: {
      std::int32_t value = 0;
      g_LiveGameHooks.scene.readCharacterField(range, DecodeEventField(id), &value);
      return value;
    }
    case R::PartyField: {
      std::int32_t value = 0;
      return g_LiveGameHooks.scene.readCharacterField(range, DecodePartyField(id), &value) ? value : -1;
    }
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      Database& db = DatabaseOfRange(range, database);
      const DbCellAddress cell = DecodeDbCell(id);
      // Only the game's own variable database grows on a read.
      if (range == R::VariableDbCell && database == nullptr) GrowToHoldData(db, cell);
      return db.DbGetInt(cell.type, cell.data, cell.item);
    }
    default:
      return 0;
  }
}

void VariableStore::SetVar(std::int32_t id, std::int32_t value, Database* database) {
  const R range = RangeOfVariableId(id);
  const std::int32_t mapNumber = id < kFirstDbCellId ? TakeMapNumber(*this) : -1;
  switch (range) {
    case R::MapSelfVar:
      if (std::int32_t* slot = GrownMapSelfVar(*this, mapNumber, DecodeMapSelfVar(id))) *slot = value;
      return;
    case R::CommonSelfVar: {
      const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
      if (IsCommonSelfStringSlot(address.slot)) {
        ReportVariableError(LookupMessage("整数をコモンセルフの文字列域に代入しようとしました"),
                            std::to_string(id));
      } else if (std::int32_t* slot = CommonSelfInt(*this, address)) {
        *slot = value;
      }
      return;
    }
    case R::IntVar: {
      const IntVarAddress address = DecodeIntVar(id);
      if (std::int32_t* slot = IntVar(*this, address)) {
        *slot = value;
      } else {
        ReportMissingIntVar(id, address);
      }
      return;
    }
    case R::SystemVar:
      SetSystemVariable(DecodeSystemVar(id), value);
      return;
    case R::PartyField: {
      const CharacterFieldAddress address = DecodePartyField(id);
      if (!g_LiveGameHooks.scene.writeCharacterField(range, address, value)) return;
      // The hero's and the members' shadows are settings of the system state
      // too, which put them back on the characters every frame.
      if (address.field != CharacterField::ShadowNumber || systemState == nullptr) return;
      if (address.character == 0) {
        systemState->heroShadowNumber = static_cast<std::int16_t>(value);
      } else if (std::int32_t* shadow =
                     ElementOrNull(systemState->partyShadowNumbers, address.character - 1)) {
        *shadow = value;
      }
      return;
    }
    case R::EventField:
      g_LiveGameHooks.scene.writeCharacterField(range, DecodeEventField(id), value);
      return;
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      Database& db = DatabaseOfRange(range, database);
      const DbCellAddress cell = DecodeDbCell(id);
      GrowToHoldData(db, cell);
      if (!db.DbSetInt(cell.type, cell.data, cell.item, value)) {
        ReportVariableError(LookupMessage(IntegerIntoTextItemMessage(range)), StorageDetail(id));
      }
      return;
    }
    default:
      if (id >= kFirstDbCellId) {
        ReportVariableError(
            FormatText(LookupMessage("格納先 %d 代入値 %d  変数処理:エラー、代入できません"), id, value));
      }
      return;
  }
}
