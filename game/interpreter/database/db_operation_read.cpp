// The database operation's read (direction 1): a type, data or item name or
// number, a count, or a cell, into the receiving variable. Numbers combine
// by the operator; texts replace (operator 0) or append (operator 1).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/shell/text/text_bytes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/database/db_operation.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

// The system database's sound lists, which hold spare entries for sounds
// played by file name; a count leaves those out.
constexpr std::int32_t kFirstSoundType = 1;
constexpr std::int32_t kLastSoundType = 3;

// An item name with each "\d[n]" replaced by n + `offset` (32-bit, wrapping),
// so that numbered items share one name ("Lv\d[10]" for item 3 reads Lv13).
// A "\d[" without a closing "]" only loses its "\d".
std::string NumberItemName(std::string_view name, std::int32_t offset) {
  constexpr std::string_view kEscape = "\\d[";
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.substr(i, kEscape.size()) != kEscape) {
      const std::size_t step = TextStepAt(name, i);
      out.append(name.substr(i, step));
      i += step;
      continue;
    }
    const std::size_t close = FindTextChar(name, i + kEscape.size(), ']');
    if (close == std::string_view::npos) {
      i += 2;
      continue;
    }
    const std::string_view digits = name.substr(i + kEscape.size(), close - i - kEscape.size());
    const auto sum =
        static_cast<std::uint32_t>(LeadingDecimalNumber(digits)) + static_cast<std::uint32_t>(offset);
    out += FormatText("%d", static_cast<std::int32_t>(sum));
    i = close + 1;
  }
  return out;
}

class DbRead {
 public:
  DbRead(const DbOperation& operation, Database& database)
      : o_(operation),
        database_(database),
        receiver_(operation.valueKind == 1 ? operation.interpreter.GetVarRelative(ArgAt(operation.command, 5))
                                           : ArgAt(operation.command, 5)) {}

  void Run() {
    const std::int32_t data = ArgAt(o_.command, 2);
    const std::int32_t item = ArgAt(o_.command, 3);
    const DbNumbers& n = o_.numbers;
    if (data == kDbNameForm && item == kDbNameForm) {
      ReadName(kDbTypeByName, n.type,
               "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
               [&] { return database_.DbGetTypeName(n.type); });
    } else if (item == kDbNameForm) {
      ReadName(kDbDataByName, n.data,
               "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)",
               [&] { return database_.DbGetDataName(n.type, n.data); });
    } else if (data == kDbNameForm) {
      ReadName(kDbItemByName, n.item,
               "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)", [&] {
                 return NumberItemName(database_.DbGetItemName(n.type, n.item),
                                       o_.interpreter.GetVarRelative(ArgAt(o_.command, 3)));
               });
    } else if (data == kDbCountForm || item == kDbCountForm) {
      ReadCount(item == kDbCountForm);
    } else {
      ReadCell();
    }
  }

 private:
  bool ReceiverIsInteger() const { return VariableStore::IsIntegerVar(receiver_); }

  // A name into a string receiver, or, with the name bit, the number into an
  // integer receiver. The bit alone chooses: with too few strings to look a
  // name up, the number is the one the argument gave.
  template <typename NameOf>
  void ReadName(std::int32_t nameBit, std::int32_t number, const char* intoIntegerMessage, NameOf nameOf) {
    if ((ArgAt(o_.command, 4) & nameBit) != 0) {
      if (!ReceiverIsInteger()) {
        ReportWithPosition(
            LookupMessage("DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"));
        return;
      }
      CombineIntoVariable(o_.interpreter, receiver_, o_.op, number);
      return;
    }
    if (ReceiverIsInteger()) {
      ReportWithPosition(FormatText(LookupMessage(intoIntegerMessage), receiver_));
      return;
    }
    CombineIntoStringVariable(o_.interpreter, receiver_, o_.op, o_.Expanded(nameOf()));
  }

  // The number of items or of data of the type; -1 when it has none.
  std::int32_t CountOf(bool items) const {
    const std::int32_t t = o_.numbers.type;
    if (items) return t >= 0 && t < database_.DbGetTypeCount() ? database_.DbGetItemCount(t) : -1;
    const std::int32_t count = database_.DbGetDataCount(t);
    const bool soundList = o_.field == kSystemDbField && t >= kFirstSoundType && t <= kLastSoundType;
    return soundList && count >= 0 ? count - kSpareSoundEntries : count;
  }

  void ReadCount(bool items) {
    const std::int32_t count = CountOf(items);
    if (count == -1) {
      static constexpr const char* kTypeLines[] = {"可変DB タイプ%d", "ｼｽﾃﾑDB タイプ%d", "ユーザDB タイプ%d"};
      ReportError(LookupMessage("DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
                  FormatText(LookupMessage(kTypeLines[o_.field]), o_.numbers.type), GetEventPositionText());
      return;
    }
    CombineIntoVariable(o_.interpreter, receiver_, o_.op, count);
  }

  void ReadCell() {
    const DbNumbers& n = o_.numbers;
    if (ReportNegativeDbNumber(n, true, false)) return;
    const std::optional<std::int32_t> cell = DbCellVariableId(o_.field, n);
    if (!cell) {
      // No variable ID reaches the cell, so it cannot exist: a numeric item
      // reads its default, as in the pre-compiled form.
      if (database_.DbGetItemKind(n.type, n.item) == kDbNumericItemKind && ReceiverIsInteger())
        CombineIntoVariable(o_.interpreter, receiver_, o_.op, database_.DbGetInt(n.type, n.data, n.item));
      return;
    }
    if (VariableStore::IsIntegerVar(*cell)) {
      if (!ReceiverIsInteger()) {
        ReportError(LookupMessage("DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
                    FormatText(LookupMessage("代入先 %d 代入元 %d"), receiver_, *cell),
                    GetEventPositionText());
        return;
      }
      CombineIntoVariable(o_.interpreter, receiver_, o_.op, ReadDbCellValue(o_.interpreter, o_.field, n, *cell));
      return;
    }
    if (ReceiverIsInteger()) {
      ReportWithPosition(FormatText(
          LookupMessage("DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)"),
          *cell, receiver_));
      return;
    }
    CombineIntoStringVariable(o_.interpreter, receiver_, o_.op,
                              o_.Expanded(o_.interpreter.GetStringVarRelative(*cell)));
  }

  const DbOperation& o_;
  Database& database_;
  const std::int32_t receiver_;
};

}  // namespace

void ReadFromDatabase(const DbOperation& operation) {
  Database* database = DatabaseOfField(operation.field);
  if (database != nullptr) DbRead(operation, *database).Run();
}
