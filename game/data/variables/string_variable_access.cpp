// The string accessors of the variable IDs: GetStringVar and SetStringVar.

#include <optional>
#include <string>
#include <utility>

#include "game/data/database/database.h"
#include "game/data/variables/element_or_null.h"
#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"

namespace {

using R = VariableIdRange;

// The map event or party member whose graphic file a field-9 ID names; none
// for the other fields.
std::optional<std::int32_t> GraphicFileCharacter(R range, std::int32_t id) {
  const CharacterFieldAddress address = range == R::PartyField ? DecodePartyField(id) : DecodeEventField(id);
  if (address.field != CharacterField::GraphicFile) return std::nullopt;
  return address.character;
}

}  // namespace

std::string VariableStore::GetStringVar(std::int32_t id, Database* database) {
  const R range = RangeOfVariableId(id);
  switch (range) {
    case R::OldCommonSelfVar:
      ReportVariableError(LookupMessage("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"));
      return kNoStringValue;
    case R::CommonSelfVar: {
      const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
      if (!IsCommonSelfStringSlot(address.slot)) return kNoStringValue;
      const auto* strings = ElementOrNull(commonSelfStrings, address.commonEvent);
      const std::string* text = strings != nullptr ? ElementOrNull(*strings, address.slot - 5) : nullptr;
      return text != nullptr ? *text : std::string();
    }
    case R::StringVar: {
      const std::string* text = ElementOrNull(stringVars, DecodeStringVar(id));
      return text != nullptr ? *text : std::string();
    }
    case R::SystemString:
      return GetSystemString(DecodeSystemString(id));
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      Database& db = DatabaseOfRange(range, database);
      const DbCellAddress cell = DecodeDbCell(id);
      if (range == R::VariableDbCell && database == nullptr) GrowToHoldData(db, cell);
      return db.DbGetString(cell.type, cell.data, cell.item);
    }
    case R::PartyField:
    case R::EventField: {
      // A missing character reads as the error text, as do the other fields.
      const std::optional<std::int32_t> character = GraphicFileCharacter(range, id);
      const std::string* name = character ? g_LiveGameHooks.scene.characterGraphic(range, *character) : nullptr;
      return name != nullptr ? *name : kNoStringValue;
    }
    default:
      return kNoStringValue;
  }
}

void VariableStore::SetStringVar(std::int32_t id, std::string text, Database* database) {
  // No string lives in a map's self variables, but a pending one-shot map
  // number is used up all the same.
  TakeMapNumber(*this);
  const R range = RangeOfVariableId(id);
  switch (range) {
    case R::OldCommonSelfVar:
      ReportVariableError(
          LookupMessage("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"));
      return;
    case R::CommonSelfVar: {
      const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
      if (!IsCommonSelfStringSlot(address.slot)) {
        ReportVariableError(LookupMessage("文字列をコモンセルフの整数域に代入しようとしました"),
                            StorageDetail(id));
        return;
      }
      const std::size_t entry = static_cast<std::size_t>(address.slot - 5);
      if (commonSelfStrings.size() <= static_cast<std::size_t>(address.commonEvent)) {
        commonSelfStrings.resize(address.commonEvent + 1);
      }
      auto& strings = commonSelfStrings[address.commonEvent];
      if (strings.size() <= entry) strings.resize(entry + 1);
      strings[entry] = std::move(text);
      return;
    }
    case R::StringVar: {
      const std::size_t index = static_cast<std::size_t>(DecodeStringVar(id));
      if (stringVars.size() <= index) stringVars.resize(index + 1);
      stringVars[index] = std::move(text);
      return;
    }
    case R::SystemString:
      SetSystemString(DecodeSystemString(id), std::move(text));
      return;
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      Database& db = DatabaseOfRange(range, database);
      const DbCellAddress cell = DecodeDbCell(id);
      GrowToHoldData(db, cell);
      if (!db.DbSetString(cell.type, cell.data, cell.item, std::move(text))) {
        ReportVariableError(LookupMessage(TextIntoNumericItemMessage(range)), StorageDetail(id));
      }
      return;
    }
    case R::PartyField:
    case R::EventField:
      if (const std::optional<std::int32_t> character = GraphicFileCharacter(range, id)) {
        g_LiveGameHooks.scene.chooseCharacterGraphic(range, *character, std::move(text), true);
      }
      return;
    default:
      ReportVariableError(
          FormatText(LookupMessage("格納先 %d 代入値「%s」  "
                                   "文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました"),
                     id, text.c_str()));
      return;
  }
}
