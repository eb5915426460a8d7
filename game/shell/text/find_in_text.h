#pragma once
// Searching an event text for a short pattern without matching inside a
// double-byte character or an internal control code.

#include <cstdint>
#include <string_view>

// The position of the first occurrence of `pattern` in `text` at or after
// `start`; -1 when there is none, also for an empty pattern. A pattern of one
// to three bytes is matched only where a character begins (a one-byte one
// only on a single-byte character; in a UTF-8 text characters are whole
// UTF-8 characters) and outside control codes, unless it begins with a
// control code itself; a longer one by a plain byte search.
std::int32_t FindInText(std::string_view text, std::string_view pattern, std::int32_t start);
