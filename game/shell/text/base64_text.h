#pragma once
// Base64 text of the internet feature and the string command: the standard
// alphabet (A-Z, a-z, 0-9, "+", "/") with "=" padding, as the Windows
// crypto API's CRYPT_STRING_BASE64 form writes and reads it.

#include <optional>
#include <string>
#include <string_view>

// The bytes as Base64 text without line breaks, padded to a multiple of 4.
std::string Base64Encode(std::string_view bytes);

// The bytes of a Base64 text; none when it is not Base64. White space (space,
// tab, CR, LF) between the characters is skipped, as line-broken Base64 has
// it; the padding may be left off; "=" may only end the text. An empty text
// (or one of white space only) gives no bytes.
std::optional<std::string> Base64Decode(std::string_view text);
