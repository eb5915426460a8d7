#pragma once
// Every user-visible text of the player is written in the code as its
// Japanese text and passed through LookupMessage, which gives it in the
// current message language.

#include <cstdint>
#include <string_view>

// The message language: -1 unset (at program start), 0 Japanese, 1 English.
// Any other value selects no table, so every lookup misses. Written on the
// main thread only; it must not change while another thread looks up
// messages (lookups take no lock).
extern std::int32_t g_Language;

// What a lookup gives for a key that is not in the catalogue, in every
// language.
inline constexpr char kMissingMessage[] = "<ERROR STRING>";

// The text of `key` (the message's Japanese text, Shift-JIS) in the current
// language, or kMissingMessage. The first lookup after g_Language has changed
// refills the catalogue for the new language before it searches. The result
// is static text: the caller must not free or change it.
const char* LookupMessage(std::string_view key);
