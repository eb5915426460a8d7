/*
 * Formats printf-style text into a std::string. FormatText gathers its arguments for FormatTextV,
 * which has ToStandardFormat rewrite the Windows size prefixes, measures the result and then
 * writes it into a buffer of that size.
 */
#include "game/messages/format_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// strchr also finds the terminating null, so the '\0' that peek gives past the end is ruled out
// first.
bool IsIntegerConversion(char c) { return c != '\0' && std::strchr("diouxX", c) != nullptr; }

// Rewrites the Windows size prefixes into the standard ones; everything else
// is copied unchanged. '%' never occurs as the second byte of a Shift-JIS
// character, so the scan needs no knowledge of double-byte text.
std::string ToStandardFormat(std::string_view format) {
  std::string out;
  out.reserve(format.size() + 8);
  std::size_t i = 0;
  auto peek = [&](std::size_t offset) { return i + offset < format.size() ? format[i + offset] : '\0'; };
  while (i < format.size()) {
    const char c = format[i++];
    out += c;
    if (c != '%') continue;
    // Both signs are copied at once, or the second would be taken for the start of a conversion.
    if (peek(0) == '%') {
      out += format[i++];
      continue;
    }
    while (peek(0) != '\0' && std::strchr("-+ #0", peek(0)) != nullptr) out += format[i++];
    while (peek(0) == '*' || (peek(0) >= '0' && peek(0) <= '9')) out += format[i++];
    if (peek(0) == '.') {
      out += format[i++];
      while (peek(0) == '*' || (peek(0) >= '0' && peek(0) <= '9')) out += format[i++];
    }
    if (peek(0) != 'I') continue;
    if (peek(1) == '6' && peek(2) == '4') {
      out += "ll";
      i += 3;
    } else if (peek(1) == '3' && peek(2) == '2') {
      i += 3;
    } else if (IsIntegerConversion(peek(1))) {
      out += 'z';
      i += 1;
    }
  }
  return out;
}

}  // namespace

std::string FormatText(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return text;
}

std::string FormatTextV(const char* format, std::va_list args) {
  const std::string standard = ToStandardFormat(format);
  std::va_list measure;
  // Measuring uses up its va_list, so it works on a copy and `args` is left for the second pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, standard.c_str(), measure);
  va_end(measure);
  if (length < 0) return {};
  // The extra byte takes the null that vsnprintf writes; the returned string leaves it out.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), standard.c_str(), args);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}
