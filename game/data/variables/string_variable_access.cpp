// The string accessors of the variable IDs: GetStringVar and SetStringVar.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    case R::CommonSelfVar:
      if (!IsCommonSelfStringSlot(DecodeCommonSelfVar(id).slot)) return kNoStringValue;
      [[fallthrough]];
    case R::StringVar: {
      const std::string* text = StoredString(id);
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

const std::string* VariableStore::StoredString(std::int32_t id) const {
  switch (RangeOfVariableId(id)) {
    case R::CommonSelfVar: {
      const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
      if (!IsCommonSelfStringSlot(address.slot)) return nullptr;
      const auto* strings = ElementOrNull(commonSelfStrings, address.commonEvent);
      return strings != nullptr ? ElementOrNull(*strings, address.slot - 5) : nullptr;
    }
    case R::StringVar:
      return ElementOrNull(stringVars, DecodeStringVar(id));
    default:
      return nullptr;
  }
}

std::string* VariableStore::StoredString(std::int32_t id) {
  return const_cast<std::string*>(std::as_const(*this).StoredString(id));
}

namespace {

// Entry `index` of `list`, the list grown to hold it, takes `text`. A text
// given by reference may be another entry of that list (a read in place):
// it is taken before the list grows.
template <typename Text>
void AssignGrowing(std::vector<std::string>& list, std::size_t index, Text&& text) {
  if (index < list.size()) {
    list[index] = std::forward<Text>(text);
    return;
  }
  std::string taken(std::forward<Text>(text));
  list.resize(index + 1);
  list[index] = std::move(taken);
}

// `text` is a std::string, copied or moved into the slot as it was given.
template <typename Text>
void StoreStringVar(VariableStore& store, std::int32_t id, Text&& text, Database* database) {
  // No string lives in a map's self variables, but a pending one-shot map
  // number is used up all the same.
  TakeMapNumber(store);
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
      if (store.commonSelfStrings.size() <= static_cast<std::size_t>(address.commonEvent)) {
        store.commonSelfStrings.resize(address.commonEvent + 1);
      }
      AssignGrowing(store.commonSelfStrings[address.commonEvent], entry, std::forward<Text>(text));
      return;
    }
    case R::StringVar: {
      AssignGrowing(store.stringVars, static_cast<std::size_t>(DecodeStringVar(id)), std::forward<Text>(text));
      return;
    }
    case R::SystemString:
      store.SetSystemString(DecodeSystemString(id), std::forward<Text>(text));
      return;
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      Database& db = DatabaseOfRange(range, database);
      const DbCellAddress cell = DecodeDbCell(id);
      GrowToHoldData(db, cell);
      if (!db.DbSetString(cell.type, cell.data, cell.item, std::forward<Text>(text))) {
        ReportVariableError(LookupMessage(TextIntoNumericItemMessage(range)), StorageDetail(id));
      }
      return;
    }
    case R::PartyField:
    case R::EventField:
      if (const std::optional<std::int32_t> character = GraphicFileCharacter(range, id)) {
        g_LiveGameHooks.scene.chooseCharacterGraphic(range, *character, std::forward<Text>(text), true);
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

}  // namespace

void VariableStore::SetStringVar(std::int32_t id, std::string&& text, Database* database) {
  StoreStringVar(*this, id, std::move(text), database);
}

void VariableStore::SetStringVar(std::int32_t id, const std::string& text, Database* database) {
  StoreStringVar(*this, id, text, database);
}
