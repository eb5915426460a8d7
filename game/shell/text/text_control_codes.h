#pragma once
// Internal control codes: the short byte sequences that escape expansion
// puts into a text in place of its layout escapes, and that the text
// renderer and the message windows read while laying out and typing it.
//
// A code is the byte 0x01, a length byte L (the number of bytes after the
// 0x01), the code number, its parameter bytes and, for some codes, a final
// byte 0x01. Readers step over a code by L + 1 bytes, so no byte inside one
// is ever read as text. Numeric parameters are written in base 64, most
// significant digit first, each digit stored as digit + 14: a parameter byte
// is never 0x00, 0x01 or 0x0D.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TextControlCode : std::uint8_t {
  Backslash = 1,   // a backslash character
  Colour = 2,      // text colour: entry of the colour table
  FontSize = 3,    // font size 2-999
  LineHeight = 4,  // height of the current line
  OutlineOn = 5,
  OutlineOff = 6,
  Narrow = 7,        // following characters set closer by n; byte n + 120
  Bracket = 9,       // opens a bracket the renderer reads up to "," and "]"
  InstantOff = 11,   // instant display off
  TypingSpeed = 12,  // 1-60000, or 65535 for the system's default speed
  ShortPause = 14,
  WaitForKey = 15,   // wait for the confirm key
  AutoClose = 16,    // close the message automatically
  FontFace = 17,     // face 0-3; byte n + 14
  LineSpacing = 18,  // line spacing n, stored n + 1000
  AlignLeft = 19,
  AlignCentre = 20,
  AlignRight = 21,
  Icon = 22,   // icon 0-9999
  Image = 23,  // opens an image file name that ends at "]"
  MoveX = 24,  // move the text position right by n, stored n + 5000
  MoveY = 25,  // move it down by n, stored n + 5000
  AntialiasOn = 26,
  AntialiasOff = 27,
  SetX = 29,            // set the text position's x to n, stored n + 5000
  SetY = 30,            // set its y to n, stored n + 5000
  IconSecond = 31,      // icon, second form
  InstantOn = 32,       // instant display on
  OutlineColour = 33,   // outline colour n (-1 the default), stored n + 1
  ImageSecond = 34,     // opens an image file name, second form
  OutlineWidth = 35,    // 1-5
  ShadowColour = 36,    // shadow colour n (-1 the default), stored n + 1
  IconSize = 37,        // icon size in percent, 0-999
  LineStartX = 38,      // x at which the following lines start, stored n + 5000
  FontSizeChange = 39,  // change the font size by n, stored n + 5000
  ShadowOn = 40,
  ShadowOff = 41,
};

// The byte layout of a code after its head (0x01, L, code number).
enum class ControlCodeForm : std::uint8_t {
  Bare,              // 01 02 c
  RawByte,           // 01 03 c B             B the value itself
  OneDigitFinal,     // 01 04 c D1 01
  TwoDigits,         // 01 04 c D2
  ThreeDigits,       // 01 05 c D3
  TwoDigitsFinal,    // 01 05 c D2 01
  ThreeDigitsFinal,  // 01 06 c D3 01
};

// The layout of a code number; none for the numbers that are never written
// (0, 8, 10, 13, 28 and above 41).
std::optional<ControlCodeForm> ControlCodeFormOf(std::uint8_t code);

// The length byte L of a layout.
std::uint8_t ControlCodeLengthByte(ControlCodeForm form);

// Whether `byte` is the length byte of some layout (2 to 6). A 0x01 followed
// by any other byte, such as a lone 0x01 at the end of a text, opens no code.
bool IsControlCodeLengthByte(std::uint8_t byte);

// The bytes of `code` with parameter `value` (ignored by bare codes). A value
// that the layout cannot hold is forced into the largest range it can (the
// escapes clamp their numbers well inside it first).
std::string MakeControlCode(TextControlCode code, std::int32_t value = 0);

// The parameter of the code whose bytes start at `code[0]` (0x01): what
// MakeControlCode was given. Zero for bare codes, unknown numbers, and codes
// cut short by the end of the text.
std::int32_t ReadControlCodeParameter(std::string_view code);
