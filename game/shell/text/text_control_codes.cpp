/*
 * Writes and reads control codes from one shared description: a code number selects a form, the
 * form a shape, and the shape gives the length byte, the value range and the digit count.
 * MakeControlCode and ReadControlCodeParameter both go through it, so changing a code's form
 * changes both sides together, but texts that already hold the old layout would then be misread.
 */
#include "game/shell/text/text_control_codes.h"

#include <algorithm>

#include "game/shell/text/text_bytes.h"

namespace {

constexpr std::int32_t kDigitOffset = 14;
constexpr std::int32_t kDigitBase = 64;
// The largest digit whose stored byte still fits: 241 + 14 = 255.
constexpr std::int32_t kLargestLeadingDigit = 255 - kDigitOffset;
constexpr std::int32_t kLargestOneDigit = kLargestLeadingDigit;
// 241 * 64 + 63 = 15487: the leading digit may run past 63 up to 241, while the lower one stays
// below 64.
constexpr std::int32_t kLargestTwoDigits = kLargestLeadingDigit * kDigitBase + kDigitBase - 1;
constexpr std::int32_t kLargestThreeDigits =
    kLargestLeadingDigit * kDigitBase * kDigitBase + kDigitBase * kDigitBase - 1;
constexpr std::int32_t kLargestRawByte = 255;

char DigitByte(std::int32_t digit) { return static_cast<char>(digit + kDigitOffset); }
// Read unsigned, because a leading digit above 113 is stored in a byte of 128 or more.
std::int32_t DigitOf(char byte) { return static_cast<std::uint8_t>(byte) - kDigitOffset; }

// How many base-64 digits a layout's parameter has, and its final 0x01.
struct ParameterShape {
  std::int32_t digits;
  // The byte holds the value without the offset; digits still counts it, so the length byte comes
  // out right.
  bool raw;
  bool finalByte;
};

ParameterShape ShapeOf(ControlCodeForm form) {
  switch (form) {
    case ControlCodeForm::Bare:
      return {0, false, false};
    case ControlCodeForm::RawByte:
      return {1, true, false};
    case ControlCodeForm::OneDigitFinal:
      return {1, false, true};
    case ControlCodeForm::TwoDigits:
      return {2, false, false};
    case ControlCodeForm::ThreeDigits:
      return {3, false, false};
    case ControlCodeForm::TwoDigitsFinal:
      return {2, false, true};
    case ControlCodeForm::ThreeDigitsFinal:
      return {3, false, true};
  }
  return {0, false, false};
}

std::int32_t LargestValue(ParameterShape shape) {
  if (shape.raw) return kLargestRawByte;
  switch (shape.digits) {
    case 1:
      return kLargestOneDigit;
    case 2:
      return kLargestTwoDigits;
    // Bare codes land here too; their bound has no effect, since no digit is written for them.
    default:
      return kLargestThreeDigits;
  }
}

}  // namespace

std::optional<ControlCodeForm> ControlCodeFormOf(std::uint8_t code) {
  using C = TextControlCode;
  using F = ControlCodeForm;
  // The enum has a fixed underlying type, so any byte may be cast to it; a number without a case
  // leaves the switch and gives nullopt.
  switch (static_cast<C>(code)) {
    case C::Backslash:
    case C::OutlineOn:
    case C::OutlineOff:
    case C::Bracket:
    case C::InstantOff:
    case C::ShortPause:
    case C::WaitForKey:
    case C::AutoClose:
    case C::AlignLeft:
    case C::AlignCentre:
    case C::AlignRight:
    case C::Image:
    case C::AntialiasOn:
    case C::AntialiasOff:
    case C::InstantOn:
    case C::ImageSecond:
    case C::ShadowOn:
    case C::ShadowOff:
      return F::Bare;
    case C::Narrow:
      return F::RawByte;
    case C::FontFace:
      return F::OneDigitFinal;
    case C::LineSpacing:
      return F::TwoDigits;
    case C::Icon:
    case C::IconSecond:
    case C::OutlineColour:
    case C::ShadowColour:
    case C::IconSize:
      return F::ThreeDigits;
    case C::FontSize:
    case C::LineHeight:
    case C::MoveX:
    case C::MoveY:
    case C::SetX:
    case C::SetY:
    case C::OutlineWidth:
    case C::LineStartX:
    case C::FontSizeChange:
      return F::TwoDigitsFinal;
    case C::Colour:
    case C::TypingSpeed:
      return F::ThreeDigitsFinal;
  }
  return std::nullopt;
}

std::uint8_t ControlCodeLengthByte(ControlCodeForm form) {
  const ParameterShape shape = ShapeOf(form);
  // The code number, the parameter bytes and the final byte.
  return static_cast<std::uint8_t>(2 + shape.digits + (shape.finalByte ? 1 : 0));
}

// The range test relies on Bare being the shortest form and ThreeDigitsFinal the longest.
bool IsControlCodeLengthByte(std::uint8_t byte) {
  return byte >= ControlCodeLengthByte(ControlCodeForm::Bare) &&
         byte <= ControlCodeLengthByte(ControlCodeForm::ThreeDigitsFinal);
}

std::string MakeControlCode(TextControlCode code, std::int32_t value) {
  // A number without a form is written as a bare code, so its value is dropped.
  const ControlCodeForm form =
      ControlCodeFormOf(static_cast<std::uint8_t>(code)).value_or(ControlCodeForm::Bare);
  const ParameterShape shape = ShapeOf(form);
  std::string bytes{kControlCodeStart, static_cast<char>(ControlCodeLengthByte(form)),
                    static_cast<char>(code)};
  const std::int32_t v = std::clamp(value, 0, LargestValue(shape));
  if (shape.raw) {
    bytes += static_cast<char>(v);
  } else {
    // d is the number of digits still to follow. 5100 in two digits gives 5100 / 64 = 79, then
    // 5100 % 64 = 44, stored as the bytes 93 and 58.
    for (std::int32_t d = shape.digits - 1; d >= 0; --d) {
      std::int32_t digit = v;
      for (std::int32_t i = 0; i < d; ++i) digit /= kDigitBase;
      // The leading digit takes whatever is left above the lower ones.
      bytes += DigitByte(d == shape.digits - 1 ? digit : digit % kDigitBase);
    }
  }
  if (shape.finalByte) bytes += kControlCodeStart;
  return bytes;
}

std::int32_t ReadControlCodeParameter(std::string_view code) {
  if (code.size() < 3 || code[0] != kControlCodeStart) return 0;
  const std::optional<ControlCodeForm> form = ControlCodeFormOf(static_cast<std::uint8_t>(code[2]));
  if (!form) return 0;
  const ParameterShape shape = ShapeOf(*form);
  // Only the parameter bytes must be present; a missing final 0x01 does not stop the read.
  if (code.size() < static_cast<std::size_t>(3 + shape.digits)) return 0;
  if (shape.raw) return static_cast<std::uint8_t>(code[3]);
  std::int32_t value = 0;
  // The bytes 93 and 58 give the digits 79 and 44, and 79 * 64 + 44 = 5100. A leading digit above
  // 63 needs no special case.
  for (std::int32_t d = 0; d < shape.digits; ++d) value = value * kDigitBase + DigitOf(code[3 + d]);
  return value;
}
