// What the value escapes become: variables, strings, self and system
// variables, database names and cells, and the text of a picture.

#include <limits>
#include <string>

#include "game/data/database/database.h"
#include "game/shell/text/text_bytes.h"
#include "game/data/text/text_escape_parts.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

constexpr std::int64_t kIntVarBase = 2000000;
constexpr std::int64_t kSpareSetStep = 100000;
constexpr std::int64_t kStringVarBase = 3000000;
constexpr std::int64_t kMapSelfVarBase = 1000000;
constexpr std::int64_t kCommonSelfVarBase = 15000000;
constexpr std::int64_t kSystemVarBase = 9000000;
constexpr std::int64_t kSystemStringBase = 9900000;

// A sum that leaves the int32 range names no value at all.
std::int32_t VariableIdOf(std::int64_t id) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  return id < kLowest || id > kHighest ? static_cast<std::int32_t>(VariableIdRange::Unassigned)
                                       : static_cast<std::int32_t>(id);
}

std::string IntegerText(std::int64_t id) { return std::to_string(g_VariableStore.GetVar(VariableIdOf(id))); }
std::string StringText(std::int64_t id) { return g_VariableStore.GetStringVar(VariableIdOf(id)); }

struct DatabaseOfEscape {
  Database& database;
  std::int64_t idBase;
};

DatabaseOfEscape DatabaseOf(TextEscapeToken token) {
  switch (token) {
    case kEscapeVariableDatabase:
      return {g_VariableDatabase, static_cast<std::int64_t>(VariableIdRange::VariableDbCell)};
    case kEscapeSystemDatabase:
      return {g_SystemDatabase, static_cast<std::int64_t>(VariableIdRange::SystemDbCell)};
    default:
      return {g_UserDatabase, static_cast<std::int64_t>(VariableIdRange::UserDbCell)};
  }
}

// The cell as a string when it is a text item, else as a number; true for
// a string.
std::pair<std::string, bool> DatabaseCellText(TextEscapeToken token, std::int32_t t, std::int32_t d,
                                              std::int32_t i) {
  const DatabaseOfEscape db = DatabaseOf(token);
  // A cell address can only be written as a variable ID when every part
  // fits its digits; otherwise the ID would name a cell of another type,
  // data or even database. Such cells are read from the database itself,
  // which reports them as missing.
  const bool addressable =
      t >= 0 && t < 100 && d >= 0 && d < kDbMaxDataPerType && i >= 0 && i < kDbMaxItemsPerType;
  if (addressable) {
    const std::int32_t id = VariableIdOf(db.idBase + std::int64_t{t} * 1000000 + std::int64_t{d} * 100 + i);
    std::string text = g_VariableStore.GetStringVar(id);
    if (text != kNoStringValue) return {std::move(text), true};
    return {std::to_string(g_VariableStore.GetVar(id)), false};
  }
  std::string text = db.database.DbGetString(t, d, i);
  if (text != kNoStringValue) return {std::move(text), true};
  return {std::to_string(db.database.DbGetInt(t, d, i)), false};
}

}  // namespace

std::string ValueEscapeText(TextEscapeToken token, std::int32_t n, const TextEscapeContext& context) {
  switch (token) {
    case kEscapeVariable:
      return IntegerText(kIntVarBase + n);
    case kEscapeStringVariable:
      return StringText(kStringVarBase + n);
    case kEscapeSelfVariable:
      g_VariableStore.oneShotMapNumber = context.mapNumber;
      return IntegerText(kMapSelfVarBase + std::int64_t{context.eventId} * 10 + n);
    case kEscapeCommonSelfVariable: {
      const std::int64_t id = kCommonSelfVarBase + std::int64_t{context.commonEventId} * 100 + n;
      return IsCommonSelfStringSlot(n) ? StringText(id) : IntegerText(id);
    }
    case kEscapeSystemVariable:
      return IntegerText(kSystemVarBase + n);
    case kEscapeSystemString:
      return StringText(kSystemStringBase + n);
    case kEscapePictureText:
      return g_LiveGameHooks.pictures.pictureText(n);
    default:
      if (token >= kEscapeSpareVariable1 && token <= kEscapeSpareVariable9) {
        const std::int64_t set = token - kEscapeVariable;
        return IntegerText(kIntVarBase + set * kSpareSetStep + n);
      }
      return {};
  }
}

bool ExpandDatabaseEscape(std::string& text, std::size_t pos, TextEscapeToken token) {
  // "\udb[": the first number follows the "[".
  const std::size_t firstNumber = pos + 5;
  // The ":" are looked for in the rest of the text, not only inside the
  // brackets, and the "]" after the last of them.
  const std::size_t firstColon = FindTextChar(text, pos, ':');
  const std::size_t secondColon =
      firstColon == std::string::npos ? std::string::npos : FindTextChar(text, firstColon + 1, ':');
  const std::size_t lastColon = secondColon != std::string::npos ? secondColon : firstColon;
  const std::size_t close =
      FindTextChar(text, lastColon != std::string::npos ? lastColon + 1 : firstNumber, ']');
  if (close == std::string::npos) {
    ReportError(LookupMessage("エラー：\\?dbの「]」が見つかりません"), GetEventPositionText(), "");
    return false;
  }
  const std::int32_t t = ReadEscapeNumber(text, firstNumber);
  const DatabaseOfEscape db = DatabaseOf(token);
  std::string replacement;
  bool expandAgain = false;
  if (firstColon == std::string::npos) {
    replacement = db.database.DbGetTypeName(t);
  } else if (secondColon == std::string::npos) {
    replacement = db.database.DbGetDataName(t, ReadEscapeNumber(text, firstColon + 1));
    expandAgain = true;
  } else {
    auto [cell, isString] = DatabaseCellText(token, t, ReadEscapeNumber(text, firstColon + 1),
                                             ReadEscapeNumber(text, secondColon + 1));
    replacement = std::move(cell);
    expandAgain = isString;
  }
  text.replace(pos, close + 1 - pos, replacement);
  return expandAgain;
}
