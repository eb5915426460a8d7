#pragma once
// Cleaning and walking event texts, which hold double-byte characters (whose
// second byte may look like "\" or "|") and embedded control blocks (byte
// 0x01, a length byte L, a kind byte, L + 1 bytes in all).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether `byte` can be the second byte of a double-byte character:
// 0x40-0xFC without 0x7F.
bool IsTextTrailByte(std::uint8_t byte);

// The position after the character at `position`: with `multibyte` set (and
// a game text code that has double-byte characters) a lead byte takes its
// next byte along. The end of the text, or a zero byte, is not stepped over.
std::size_t NextCharacter(std::string_view text, std::size_t position, bool multibyte);

// Every occurrence of `from`, searched left to right, replaced by `to`; the
// search goes on after the inserted text. An empty `from` changes nothing.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

// A text made fit for a file name: each of < > | / \ : ; , ? " that stands
// as a character of its own (not as the second byte of a double-byte one)
// becomes its full-width form with `mode` 0 (＜ ＞ ｜ ／ ￥ ： ； ， ？ ”) and is
// removed with `mode` 1 (any other mode leaves it); then blanks at the start
// and the end are removed.
std::string ToSafeFileName(std::string_view text, std::int32_t mode);

// The text in UTF-16, read in the system's code page.
std::u16string ToWideText(std::string_view text);
