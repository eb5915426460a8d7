/*
 * Gives the length of a code's parameters and decodes their digits; the two must agree for each
 * code, or the walk through the text would go on in the middle of a parameter.
 */
#include "game/pictures/text/text_code_parameters.h"

std::int32_t ControlParameterBytes(std::int32_t code) {
  switch (code) {
    case 2:
    case 12:
      return 4;
    case 3:
    case 4:
    case 22:
    case 24:
    case 25:
    case 28:
    case 29:
    case 30:
    case 31:
    case 33:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
      return 3;
    case 17:
    case 18:
      return 2;
    case 7:
      return 1;
    default:
      return 0;
  }
}

std::int32_t ControlByteAt(const std::string& text, std::int32_t pos) {
  return pos >= 0 && pos < static_cast<std::int32_t>(text.size()) ? static_cast<std::uint8_t>(text[pos]) : 0;
}

std::int32_t ControlDigits(const std::string& text, std::int32_t pos, std::int32_t count) {
  std::int32_t value = 0;
  // Bytes 15 and 24 give 1 * 64 + 10 = 74; a digit past the end of the text counts as -14.
  for (std::int32_t i = 0; i < count; ++i)
    value = value * 64 + (ControlByteAt(text, pos + i) - kControlDigitBias);
  return value;
}
