/*
 * Turns one converted argument and its FormatSpec into output pieces. The integer and float paths
 * first work out sign, digits and a run of zeros, then take the fill as the width left over, and
 * write everything from left to right. Float text comes from Format_DigitsOfDouble in a local
 * buffer that must live until the field is written. Strings and characters need only a fill in
 * front or behind. All output goes through the caller's FormatOutput, and nothing is kept between
 * calls.
 */
#include "library/core/text/RzTextFormatFields.h"

#include <cmath>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzTextFloatDigits.h"

namespace RuZiv {
namespace {

// Two sets of 16 digits; the upper-case set starts at offset 16.
constexpr char kDigits[] = "0123456789abcdef0123456789ABCDEF";
// Precisions below this format in a buffer on the stack; larger ones take a
// heap buffer, and when that cannot be had they are cut back to this one,
// which the stack buffer still holds.
constexpr int kStackPrecision = 1024;
constexpr int kLargestPrecision = 1 << 28;

// Compares in 64 bits and gives 0 when the field is already full, so a width never shortens a
// value.
int FillCount(int width, std::int64_t used) { return width > used ? static_cast<int>(width - used) : 0; }

// The sign of a signed decimal value or a float: "-" for a negative value,
// else "+" over " " when asked; 0 for none.
char SignOf(bool negative, const FormatSpec& spec) {
  if (negative) return '-';
  if (spec.plusSign) return '+';
  if (spec.blankSign) return ' ';
  return 0;
}

// Sign, then the body, with `fill` characters in front, behind or (as
// zeros) between them.
void PutSignedField(FormatOutput& output, char sign, const char* body, const FloatText& text,
                    const FormatSpec& spec) {
  // Zeros that are counted but not stored in the body still take up width.
  const int fill =
      FillCount(spec.width, (sign != 0 ? 1 : 0) + static_cast<std::int64_t>(text.length) + text.zeros);
  // Left justification overrides zero fill, since zeros behind the number would change its value.
  const bool zeroFill = spec.zeroFill && !spec.leftJustify;
  if (!spec.leftJustify && !zeroFill) output.PutRepeated(' ', fill);
  if (sign != 0) output.PutChar(static_cast<unsigned char>(sign));
  if (zeroFill) output.PutRepeated('0', fill);
  output.PutAsciiWithZeros(body, text.length, text.zerosAt, text.zeros);
  if (spec.leftJustify) output.PutRepeated(' ', fill);
}

// The digits of `value` in base `Base` (none for 0), most significant
// first; a divisor known when compiling costs a multiplication, not a
// division.
template <unsigned Base>
int DigitsInBase(std::uint64_t value, const char* digitSet, char* out) {
  // The largest 64-bit value needs 22 digits in base 8, the longest case.
  char reversed[24];
  int count = 0;
  for (; value != 0; value /= Base) reversed[count++] = digitSet[value % Base];
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

int DigitsOf(std::uint64_t value, int base, const char* digitSet, char* out) {
  if (base == 10) return DigitsInBase<10>(value, digitSet, out);
  if (base == 16) return DigitsInBase<16>(value, digitSet, out);
  return DigitsInBase<8>(value, digitSet, out);
}

}  // namespace

// Lays out fill, sign, prefix, zeros and digits. For 255 with "%#8.4x" the digits are "ff", zeros
// is 2 and fill is 8 - (2 + 0 + 2 + 2) = 2, giving "  0x00ff".
void Format_Integer(FormatOutput& output, std::uint64_t magnitude, bool negative, bool isSigned, int base,
                    const FormatSpec& spec, bool upperCase) {
  const bool precisionGiven = spec.precision >= 0;
  const int precision = precisionGiven ? spec.precision : 1;
  // A given precision already sets the number of leading zeros, so the "0" flag then pads with
  // spaces.
  const bool zeroFill = spec.zeroFill && !precisionGiven && !spec.leftJustify;

  const char sign = isSigned && base == 10 ? SignOf(negative, spec) : 0;
  const char* prefix = "";
  if (spec.alternate && base == 8) prefix = "0";
  if (spec.alternate && base == 16) prefix = upperCase ? "0X" : "0x";
  const int prefixLength = prefix[0] == 0 ? 0 : (prefix[1] == 0 ? 1 : 2);

  char digits[24];
  const int digitCount = DigitsOf(magnitude, base, upperCase ? kDigits + 16 : kDigits, digits);
  int zeros;
  if (magnitude == 0) {
    // Zero yields no digits, so this run is its whole text; precision 0 still leaves one "0".
    zeros = precisionGiven && precision == 0 ? 1 : precision;
  } else {
    zeros = precision > digitCount ? precision - digitCount : 0;
  }

  const int fill = FillCount(spec.width, prefixLength + (sign != 0 ? 1 : 0) + zeros + digitCount);
  if (!spec.leftJustify && !zeroFill) output.PutRepeated(' ', fill);
  if (sign != 0) output.PutChar(static_cast<unsigned char>(sign));
  output.PutAscii(prefix, prefixLength);
  // Zero fill follows sign and prefix: 42 with "%+08d" becomes "+0000042".
  if (zeroFill) output.PutRepeated('0', fill);
  output.PutRepeated('0', zeros);
  output.PutAscii(digits, digitCount);
  if (spec.leftJustify) output.PutRepeated(' ', fill);
}

void Format_Float(FormatOutput& output, double value, char conversion, const FormatSpec& spec) {
  FloatKind kind = FloatKind::kFinite;
  if (std::isnan(value)) kind = FloatKind::kNaN;
  if (std::isinf(value)) kind = FloatKind::kInfinity;
  // A NaN gets no minus, while an infinity keeps its own; -0.0 is not below 0 and prints without
  // one.
  const bool negative = kind != FloatKind::kNaN && value < 0;
  const long double magnitude = kind == FloatKind::kFinite ? fabsl(value) : 0.0L;

  int precision = spec.precision;
  // A precision of -1 also fits here, and passes on unchanged to mean "not given".
  char stackBuffer[Format_FloatTextCapacity(kStackPrecision)];
  char* buffer = stackBuffer;
  char* heap = nullptr;
  if (precision >= kStackPrecision) {
    // Beyond this limit no heap buffer is tried and the precision is cut. Below it the request
    // stays small, as the capacity stops growing at 16,448 digits.
    if (precision <= kLargestPrecision) {
      heap = static_cast<char*>(
          Memory_Alloc(static_cast<std::size_t>(Format_FloatTextCapacity(precision)), __FILE__, __LINE__));
    }
    if (heap != nullptr) {
      buffer = heap;
    } else {
      precision = kStackPrecision;
    }
  }
  const FloatText text =
      Format_DigitsOfDouble(buffer, kind, magnitude, conversion, precision, spec.alternate);
  PutSignedField(output, SignOf(negative, spec), buffer, text, spec);
  // Only now, because the field above still reads its characters from this buffer.
  Memory_Free(heap);
}

// Precision cuts the count before the fill is taken: "hello" with "%6.3s" gives three spaces and
// "hel". The "0" flag pads with zeros here too, but only in front.
void Format_String(FormatOutput& output, const void* units, int count, const FormatSpec& spec) {
  if (spec.precision >= 0 && count > spec.precision) count = spec.precision;
  const int fill = FillCount(spec.width, count);
  if (spec.leftJustify) {
    output.PutUnitsCut(units, count);
    output.PutRepeated(' ', fill);
  } else {
    output.PutRepeated(spec.zeroFill ? '0' : ' ', fill);
    output.PutUnitsCut(units, count);
  }
}

void Format_Char(FormatOutput& output, std::uint32_t code, const FormatSpec& spec) {
  // The character counts as one column however many units it takes in the output; precision has no
  // effect.
  const int fill = FillCount(spec.width < 0 ? 1 : spec.width, 1);
  if (spec.leftJustify) {
    output.PutChar(code);
    output.PutRepeated(' ', fill);
  } else {
    output.PutRepeated(spec.zeroFill ? '0' : ' ', fill);
    output.PutChar(code);
  }
}

}  // namespace RuZiv
