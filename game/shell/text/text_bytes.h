#pragma once
// Walking the game's texts byte by byte: which bytes open a double-byte
// character under the game's text code (or, in UTF-8 texts, how long a
// character is), and how far an internal control code (byte 0x01, a length
// byte L, then L - 1 more bytes) reaches.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr char kControlCodeStart = '\x01';

// Whether `byte` opens a double-byte character under g_TextCharset: with
// text code 5 none does; with 2, 3 and 4 every byte from 0x81 up; otherwise
// the Shift-JIS lead bytes 0x81-0x9F and 0xE0-0xFC. In UTF-8 texts none
// does: no byte of a UTF-8 character is below 0x80, so a walk by single
// bytes never takes part of one for a backslash or a bracket.
bool IsTextLeadByte(std::uint8_t byte);

// Whether `byte` opens a UTF-8 character of two or more bytes.
bool IsUtf8LeadByte(std::uint8_t byte);

// The bytes of the UTF-8 character at `pos`: as many as its first byte
// announces, cut short at the first byte that does not continue it and at
// the end of the text; 1 for any byte that opens no longer character.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos);

// The bytes of the character at `pos`, read as a character even at 0x01:
// the whole character in a UTF-8 text, two at a lead byte of the other text
// codes, else one; never past the end. `pos` must lie inside the text.
std::size_t TextCharacterLength(std::string_view text, std::size_t pos);

// The number of bytes from `pos` to the next character or control code: the
// whole control code at a 0x01 (its length byte is read unsigned, so the
// walk always moves on), the whole character in a UTF-8 text, two at a lead
// byte of the other text codes, else one; never past the end. `pos` must
// lie inside the text. Below 0x80 no text code has a lead byte, so most
// characters of most texts step by one here, inline; the others are
// measured by TextStepAtWide.
inline std::size_t TextStepAt(std::string_view text, std::size_t pos);
std::size_t TextStepAtWide(std::string_view text, std::size_t pos);

inline std::size_t TextStepAt(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<std::uint8_t>(text[pos]);
  if (byte < 0x80 && text[pos] != ::kControlCodeStart) return 1;
  return TextStepAtWide(text, pos);
}

// The position of the first character `c` at or after `from`, stepping over
// double-byte characters and control codes so that neither a trail byte nor
// a byte inside a code is taken for it; npos when there is none.
std::size_t FindTextChar(std::string_view text, std::size_t from, char c);
