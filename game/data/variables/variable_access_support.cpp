/*
 * Steps that variable reads and writes share: choosing the map, choosing and growing the database,
 * and wording a refusal. GetVar and SetVar take the map number before they branch on the range, so
 * even a constant uses up a pending one. For a cell they pick the database, grow it where needed,
 * then access it.
 */
#include "game/data/variables/variable_access_support.h"

#include <utility>

#include "game/data/database/database.h"
#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

std::int32_t TakeMapNumber(VariableStore& store) {
  // Map 0 counts as pending; only a negative number falls back to the current map.
  const std::int32_t mapNumber = store.oneShotMapNumber >= 0 ? store.oneShotMapNumber
                                                            : g_LiveGameHooks.scene.currentMapId();
  // Without this reset, later accesses would keep going to the same map.
  store.oneShotMapNumber = -1;
  return mapNumber;
}

void ReportVariableError(std::string message, std::string detail) {
  ReportError(std::move(message), GetEventPositionText(), std::move(detail));
}

std::string StorageDetail(std::int32_t id) { return FormatText(LookupMessage("格納先 %d"), id); }

Database& DatabaseOfRange(VariableIdRange range, Database* given) {
  switch (range) {
    case VariableIdRange::UserDbCell:
      return g_UserDatabase;
    case VariableIdRange::SystemDbCell:
      return g_SystemDatabase;
    default:
      // `given` matters only here; the user and system ranges ignore it.
      return given != nullptr ? *given : g_VariableDatabase;
  }
}

void GrowToHoldData(Database& database, const DbCellAddress& cell) {
  // Data indexes start at 0: ID 1100000500 means data 5, so a count of 5 becomes 6. A larger count
  // is never cut.
  if (database.DbGetDataCount(cell.type) <= cell.data) database.DbSetDataCount(cell.type, cell.data + 1);
}

const char* IntegerIntoTextItemMessage(VariableIdRange range) {
  switch (range) {
    case VariableIdRange::UserDbCell:
      return "ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
    case VariableIdRange::SystemDbCell:
      return "システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
    // Stands for the variable database, as in DatabaseOfRange.
    default:
      return "可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
  }
}

const char* TextIntoNumericItemMessage(VariableIdRange range) {
  switch (range) {
    case VariableIdRange::UserDbCell:
      return "ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    case VariableIdRange::SystemDbCell:
      return "システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    default:
      return "可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
  }
}
