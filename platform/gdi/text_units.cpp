/*
 * Converts text between UTF-8 and UTF-16 and works on UTF-16 held in fixed-size fields, read as
 * code points or compared as face names. The functions share no state. Both conversions call the
 * code-page function twice, first to measure and then to fill, and pass the length explicitly, so
 * the input needs no terminator and the result counts none.
 */
#include "platform/gdi/text_units.h"

#include <algorithm>

#include "platform/win32/system/codepage.h"

namespace gdi {

std::u16string Utf8ToUtf16(std::string_view text) {
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  const int units = win32::MultiByteToWideChar(win32::CP_UTF8, 0, text.data(), count, nullptr, 0);
  std::u16string result(static_cast<std::size_t>(std::max(units, 0)), u'\0');
  if (units > 0) win32::MultiByteToWideChar(win32::CP_UTF8, 0, text.data(), count, result.data(), units);
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  const int bytes =
      win32::WideCharToMultiByte(win32::CP_UTF8, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  if (bytes > 0)
    win32::WideCharToMultiByte(win32::CP_UTF8, 0, text.data(), count, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::u16string FieldText(const char16_t* field, int units) {
  int length = 0;
  while (length < units && field[length] != 0) ++length;
  return std::u16string(field, static_cast<std::size_t>(length));
}

void SetFieldText(char16_t* field, int units, std::u16string_view text) {
  // One unit is held back for the terminator, so units must be at least 1. With units 32, a
  // 40-unit text keeps 31.
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(units - 1));
  std::copy_n(text.begin(), length, field);
  std::fill(field + length, field + units, u'\0');
}

char32_t ReadCodePoint(std::u16string_view text, std::size_t* i) {
  char32_t code = text[*i];
  if ((code & 0xFC00) == 0xD800 && *i + 1 < text.size() && (text[*i + 1] & 0xFC00) == 0xDC00) {
    // For D83D DE00 the halves give 0xF400 and 0x200, so the sum is 0x1F600. A surrogate without
    // its partner skips this and comes back unchanged.
    code = 0x10000 + ((code & 0x3FF) << 10) + (text[*i + 1] & 0x3FF);
    ++*i;
  }
  return code;
}

bool SameFaceName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace gdi
