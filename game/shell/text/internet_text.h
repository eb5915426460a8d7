#pragma once
// The text forms around the internet command: the system code page (CP932)
// to UTF-8 and back, the web-address test, and the form encoding of URLs
// and form data.

#include <string>
#include <string_view>

// `text` from the system code page to UTF-8 (through UTF-16).
std::string AnsiToUtf8(std::string_view text);
// `text` from UTF-8 to the system code page (through UTF-16).
std::string Utf8ToAnsi(std::string_view text);
// Whether `url` starts with "http://" or "https://" (any case) and has
// something after it.
bool IsWebAddress(std::string_view url);
// Form encoding: ASCII letters and digits and "*.-_&=" stay, a space becomes
// "+", every other byte "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);
