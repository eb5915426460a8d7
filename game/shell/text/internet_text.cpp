/*
 * Converts text between the system code page and UTF-8 and prepares addresses and form data for
 * web requests. UrlEncode works on raw bytes, so the encoding the text already has decides which
 * escapes come out.
 */
#include "game/shell/text/internet_text.h"

#include <cctype>
#include <cstring>

#include "platform/win32/system/codepage.h"

namespace {

bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("*.-_&=", c) != nullptr;
}

}  // namespace

std::string AnsiToUtf8(std::string_view text) {
  return win32::ConvertTextForDisplay(win32::CP_ACP, win32::CP_UTF8, text);
}

std::string Utf8ToAnsi(std::string_view text) {
  return win32::ConvertTextForDisplay(win32::CP_UTF8, win32::CP_ACP, text);
}

bool IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    // Only the address is lowered, so the schemes passed in must be lower-case.
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // strchr also finds the terminating null, so a zero byte is tested apart to become "%00".
    if (byte != 0 && KeptAsIs(byte)) {
      encoded += c;
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}
