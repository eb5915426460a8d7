/*
 * Converts integers to text and text to integers one character at a time, so the same code serves
 * every code page. Writing collects the digits in reverse and emits them through
 * CharCode_WriteChar. Reading goes through CharReader: SkipToDigits passes the blanks and the
 * sign, then each parser gathers a magnitude with its own overflow rule.
 */
#include "library/core/text/RzTextNumber.h"

#include <limits>

#include "library/core/text/RzChar.h"

namespace RuZiv {
namespace {

constexpr int kToInt64DigitLimit = 256;

bool IsSpace(std::uint32_t code) { return (code >= 9 && code <= 13) || code == ' '; }

// Walks a text character by character.
class CharReader {
 public:
  // Reads at once, so code() is valid before the first Next. Callers must not call Next on the
  // terminator; they stop there because 0 is no space, sign or digit.
  CharReader(const void* text, int codePage)
      : at_(static_cast<const unsigned char*>(text)), codePage_(codePage) {
    Read();
  }
  std::uint32_t code() const { return code_; }
  void Next() {
    at_ += length_;
    Read();
  }

 private:
  void Read() { code_ = CharCode_ReadCharSimple(at_, codePage_, &length_); }

  const unsigned char* at_;
  int codePage_;
  int length_ = 0;
  std::uint32_t code_ = 0;
};

bool IsDigit(std::uint32_t code) { return code >= '0' && code <= '9'; }

// Skips white space and reads the sign; true for "-".
bool SkipToDigits(CharReader& reader) {
  while (IsSpace(reader.code())) reader.Next();
  // Noted before Next moves on. Only one sign is taken, so "+-5" reads as 0.
  const bool negative = reader.code() == '-';
  if (reader.code() == '+' || reader.code() == '-') reader.Next();
  return negative;
}

}  // namespace

void* Text_FromInt(int codePage, int value, void* out, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  auto* at = static_cast<unsigned char*>(out);
  // Negated as unsigned, so the lowest int works too: its magnitude 2147483648 does not fit in an
  // int.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (value < 0) at += CharCode_WriteChar('-', codePage, at);
  // Radix 2 needs the most digits, 32 for a 32-bit magnitude.
  char reversed[33];
  int count = 0;
  do {
    // The lowest digit comes first. For -255 in radix 16 this stores 'f', 'f' after the "-" is
    // written, giving "-ff". The loop body runs once even for 0, which yields "0".
    reversed[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<std::uint32_t>(radix)];
    magnitude /= static_cast<std::uint32_t>(radix);
  } while (magnitude != 0);
  while (count > 0) at += CharCode_WriteChar(static_cast<unsigned char>(reversed[--count]), codePage, at);
  CharCode_WriteChar(0, codePage, at);
  return out;
}

char16_t* WideText_FromInt(int value, char16_t* out, int radix) {
  // Has to come before g_WideCodePage is read as an argument.
  CharCode_InitDefaults();
  return static_cast<char16_t*>(Text_FromInt(g_WideCodePage, value, out, radix));
}

int Text_ToInt(int codePage, const void* text) {
  if (text == nullptr) return 0;
  CharReader reader(text, codePage);
  const bool negative = SkipToDigits(reader);
  // The magnitude, held just past the int range once it gets there.
  constexpr std::int64_t kCeiling = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 2;
  std::int64_t magnitude = 0;
  for (; IsDigit(reader.code()); reader.Next()) {
    magnitude = magnitude * 10 + (reader.code() - '0');
    // The ceiling 2147483649 lies one past the magnitude of the lowest int, so both signs still
    // saturate below. Holding the value there keeps the next multiplication far inside 64 bits
    // however many digits follow.
    if (magnitude > kCeiling) magnitude = kCeiling;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::int64_t Text_ToInt64(int codePage, const void* text) {
  if (text == nullptr) return 0;
  CharReader reader(text, codePage);
  const bool negative = SkipToDigits(reader);
  std::uint64_t magnitude = 0;
  int digits = 0;
  for (; IsDigit(reader.code()); reader.Next()) {
    // Leading zeros count towards the limit as well.
    if (++digits >= kToInt64DigitLimit) return -1;
    magnitude = magnitude * 10 + (reader.code() - '0');
  }
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace RuZiv
