#pragma once
// Text as the library takes it, written in the tests as ordinary literals:
// ASCII widened to UTF-16, and the bytes of a UTF-8 literal as a string.

#include <string>

namespace test_support {

// `ascii` widened character by character: its UTF-16 text.
inline std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The bytes of a u8"" literal.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace test_support
