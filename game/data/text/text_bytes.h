#pragma once
// Walking the game's texts byte by byte: which bytes open a double-byte
// character under the game's text code, and how far an internal control
// code (byte 0x01, a length byte L, then L - 1 more bytes) reaches.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr char kControlCodeStart = '\x01';

// Whether `byte` opens a double-byte character under g_TextCharset: with
// text code 5 none does; with 2, 3 and 4 every byte from 0x81 up; otherwise
// the Shift-JIS lead bytes 0x81-0x9F and 0xE0-0xFC.
bool IsTextLeadByte(std::uint8_t byte);

// The number of bytes from `pos` to the next character or control code: the
// whole control code at a 0x01 (its length byte is read unsigned, so the
// walk always moves on), two at a lead byte, else one; never past the end.
// `pos` must lie inside the text.
std::size_t TextStepAt(std::string_view text, std::size_t pos);

// The position of the first character `c` at or after `from`, stepping over
// double-byte characters and control codes so that neither a trail byte nor
// a byte inside a code is taken for it; npos when there is none.
std::size_t FindTextChar(std::string_view text, std::size_t from, char c);
