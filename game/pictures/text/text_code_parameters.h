#pragma once
// How the text renderer reads a control code's parameter bytes: how many it
// steps over after the code byte, and their values (digits stored as digit
// + 14, most significant first, in base 64; the letter spacing as a raw
// byte + 120).

#include <cstdint>
#include <string>

inline constexpr std::int32_t kControlDigitBias = 14;
inline constexpr std::int32_t kControlRawByteBias = 120;

// Parameter bytes the renderer steps over after the code byte of `code`
// (the trailing 0x01 included); 0 for codes without parameters and for the
// ruby and image codes, whose texts follow as characters.
std::int32_t ControlParameterBytes(std::int32_t code);

// Byte `pos` of `text`, 0 outside it: a code cut short by the end of the
// text reads zeros instead of bytes beyond it.
std::int32_t ControlByteAt(const std::string& text, std::int32_t pos);

// The value of `count` digits from `pos`.
std::int32_t ControlDigits(const std::string& text, std::int32_t pos, std::int32_t count);
