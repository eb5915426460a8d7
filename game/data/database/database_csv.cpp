// Database data as CSV text (Shift-JIS, no byte-order mark).
//
// Line 1 holds the item names (a line break in one written as a space), then
// each data takes one line: a numeric item as its decimal value, a text item
// in double quotes; every field, the last one too, ends with a comma, and
// every line with CR LF.
//
// Reading treats a CR as nothing and, inside quotes, an LF as CR LF; two
// double quotes inside quotes are one double quote; an internal control code
// (byte 0x01, its length byte and the rest of its bytes) is taken whole, so
// bytes inside it never separate fields. Writing doubles the double quotes
// of a text outside its control codes, so a text whose line breaks are CR LF
// reads back exactly as it was written. A 0x01 whose next byte is no code's
// length is an ordinary byte on both sides: a text ending in a lone 0x01
// would otherwise take the closing quote and the rows after it for its code.
// For the same reason a code that the end of its text cuts short is left
// out of an export: no reader could tell where it ends.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/shell/text/text_control_codes.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "platform/win32/files/replacing_write.h"

namespace {

constexpr char kControlCodeStart = 0x01;
constexpr char kQuote = '"';
constexpr char kLineEnd[] = "\r\n";

// The bytes the internal control code that starts at `at` declares: its
// second byte + 1; 1 when that byte is no code's length.
std::size_t DeclaredControlCodeLength(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return 1;
  const auto lengthByte = static_cast<std::uint8_t>(text[at + 1]);
  if (!IsControlCodeLengthByte(lengthByte)) return 1;
  return lengthByte + 1u;
}

// The declared length cut at the end of the text.
std::size_t ControlCodeLength(std::string_view text, std::size_t at) {
  return std::min(DeclaredControlCodeLength(text, at), text.size() - at);
}

// `text` between double quotes, each double quote outside a control code
// doubled; a control code cut short by the end of the text is left out.
void AppendQuoted(std::string& out, std::string_view text) {
  out += kQuote;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == kControlCodeStart) {
      const std::size_t length = DeclaredControlCodeLength(text, i);
      if (length > text.size() - i) break;
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (text[i] == kQuote) out += kQuote;
    out += text[i++];
  }
  out += kQuote;
}

// An item name as the header line shows it. A reader skips that line up to
// its first LF whatever the quotes say, so a line break inside a name would
// end it early and shift every data row after it: CR and LF become spaces.
std::string HeaderName(std::string name) {
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return name;
}

bool IsCsvSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space, an optional sign and decimal digits; no digits give 0, and a
// value beyond int32 stops at its limit.
std::int32_t ParseCsvInteger(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsCsvSpace(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = std::min(value * 10 + (field[i] - '0'), kLimit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// The reading state between the bytes of a CSV text.
enum class CsvState {
  BetweenFields,  // at the start of a field
  InQuotes,       // inside a quoted field
  Unquoted,       // inside a field without quotes
  AfterQuotes,    // behind the closing quote of a field
};

class CsvParser {
 public:
  CsvParser(Database& database, std::int32_t t, std::int32_t first, std::int32_t count, bool store)
      : database_(database), t_(t), count_(count), store_(store), row_(first) {}

  std::int32_t Parse(std::string_view text) {
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) return 0;
    for (std::size_t i = headerEnd + 1; i < text.size();) {
      const char c = text[i];
      if (c == kControlCodeStart) {
        const std::size_t length = ControlCodeLength(text, i);
        TakeBytes(text.substr(i, length));
        i += length;
        continue;
      }
      if (c == '\n') {
        if (EndOfLine()) return count_;
      } else if (c == kQuote) {
        const bool doubled = state_ == CsvState::InQuotes && i + 1 < text.size() && text[i + 1] == kQuote;
        Quote(doubled);
        if (doubled) ++i;
      } else if (c == ',') {
        Comma();
      } else if (c != '\r') {
        TakeBytes(text.substr(i, 1));
      }
      ++i;
    }
    // Bytes after the last line break that end inside an unquoted first
    // field are never stored, so they make no row to grow the type for.
    const bool endsAfterLine =
        column_ == 0 && (state_ == CsvState::BetweenFields || state_ == CsvState::Unquoted);
    return rowsEnded_ + 1 - (endsAfterLine ? 1 : 0);
  }

 private:
  // A byte starts an unquoted field also while rows are only counted, so
  // that counting finds the rows that storing stores.
  void TakeBytes(std::string_view bytes) {
    if (state_ == CsvState::BetweenFields) state_ = CsvState::Unquoted;
    if (store_ && state_ != CsvState::AfterQuotes) field_.append(bytes);
  }

  // True when the rows asked for are read.
  bool EndOfLine() {
    if (state_ == CsvState::InQuotes) {
      if (store_) field_ += kLineEnd;
      return false;
    }
    if (state_ == CsvState::Unquoted && store_) StoreField();
    ++row_;
    column_ = 0;
    state_ = CsvState::BetweenFields;
    return ++rowsEnded_ == count_;
  }

  void Quote(bool doubled) {
    if (state_ == CsvState::BetweenFields) {
      state_ = CsvState::InQuotes;
    } else if (state_ == CsvState::InQuotes) {
      if (doubled) {
        if (store_) field_ += kQuote;
        return;
      }
      if (store_) StoreField();
      state_ = CsvState::AfterQuotes;
    }
  }

  void Comma() {
    switch (state_) {
      case CsvState::BetweenFields:
        if (store_) StoreField();
        ++column_;
        break;
      case CsvState::InQuotes:
        if (store_) field_ += ',';
        break;
      case CsvState::Unquoted:
        if (store_) StoreField();
        [[fallthrough]];
      case CsvState::AfterQuotes:
        ++column_;
        state_ = CsvState::BetweenFields;
        break;
    }
  }

  void StoreField() {
    if (column_ < database_.DbGetItemCount(t_)) {
      const std::int32_t kind = database_.DbGetItemKind(t_, column_);
      if (kind == kDbNumericItemKind) {
        database_.DbSetInt(t_, row_, column_, ParseCsvInteger(field_));
      } else if (kind == kDbTextItemKind) {
        database_.DbSetString(t_, row_, column_, field_);
      }
    }
    field_.clear();
  }

  Database& database_;
  const std::int32_t t_;
  const std::int32_t count_;
  const bool store_;
  std::int32_t row_;
  std::int32_t column_ = 0;
  std::int32_t rowsEnded_ = 0;
  CsvState state_ = CsvState::BetweenFields;
  std::string field_;
};

}  // namespace

std::string Database::DbBuildCsv(std::int32_t t, std::int32_t first, std::int32_t count) const {
  std::string csv;
  const std::int32_t items = DbGetItemCount(t);
  for (std::int32_t k = 0; k < items; ++k) {
    AppendQuoted(csv, HeaderName(DbGetItemName(t, k)));
    csv += ',';
  }
  csv += kLineEnd;
  for (std::int64_t j = first; j < static_cast<std::int64_t>(first) + count; ++j) {
    const auto d = static_cast<std::int32_t>(j);
    for (std::int32_t k = 0; k < items; ++k) {
      const std::int32_t kind = DbGetItemKind(t, k);
      if (kind == kDbNumericItemKind) {
        csv += FormatText("%d,", DbGetInt(t, d, k));
      } else if (kind == kDbTextItemKind) {
        AppendQuoted(csv, DbGetString(t, d, k));
        csv += ',';
      }
    }
    csv += kLineEnd;
  }
  return csv;
}

bool Database::DbExportCsv(const std::string& path, std::int32_t t, std::int32_t first,
                           std::int32_t count) const {
  const std::string csv = DbBuildCsv(t, first, count);
  return win32::WriteWholeFileReplacing(path.c_str(), csv.data(), csv.size());
}

std::int32_t Database::DbImportCsv(const std::string& path, std::int32_t t, std::int32_t first,
                                   std::int32_t count, bool store,
                                   const std::optional<std::string>& shownName) {
  if (!g_DataBuffer.LoadFile(path)) {
    const std::string& name = shownName ? *shownName : path;
    ReportError(LookupMessage("読み込みエラー"),
                FormatText(LookupMessage("データファイル %s がありません"), name.c_str()),
                GetEventPositionText());
    return 0;
  }
  const std::vector<std::uint8_t>& bytes = g_DataBuffer.bytes();
  const std::int32_t rows = DbParseCsv(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), t, first, count, store);
  g_DataBuffer.Release();
  return rows;
}

std::int32_t Database::DbParseCsv(std::string_view text, std::int32_t t, std::int32_t first,
                                  std::int32_t count, bool store) {
  text = text.substr(0, text.find('\0'));
  return CsvParser(*this, t, first, count, store).Parse(text);
}
