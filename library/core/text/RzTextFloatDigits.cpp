#include "library/core/text/RzTextFloatDigits.h"

#include <cmath>
#include <cstdint>

namespace RuZiv {
namespace {

constexpr int kDefaultPrecision = 6;
// The integer part of the largest double has 309 digits.
constexpr int kIntegerDigitRoom = 340;

const char* const kInfinityTexts[] = {"1", "1.", "1.$", "1.#J", "1.#IO", "1.#INF"};
const char* const kNaNTexts[] = {"1", "1.", "1.$", "1.#R", "1.#QO", "1.#QNB", "1.#QNAN"};

// The text of one value, with its trailing run of zero digits kept as a
// count (see FloatText).
class TextBuilder {
 public:
  TextBuilder(char* out, int capacity) : out_(out), capacity_(capacity) {}
  void Put(char c) {
    if (length_ < capacity_) out_[length_++] = c;
  }
  void Put(const char* text) {
    while (*text != 0) Put(*text++);
  }
  void PutDigit(int digit, bool upper) { Put((upper ? "0123456789ABCDEF" : "0123456789abcdef")[digit]); }
  // `count` zero digits at the end of what is written so far.
  void PutZeros(int count) {
    if (count <= 0) return;
    if (zeros_ > 0 && zerosAt_ != length_) {
      for (int i = 0; i < count; ++i) Put('0');
      return;
    }
    zerosAt_ = length_;
    zeros_ += count;
  }
  void PutDecimal(int value, int minimumDigits) {
    char reversed[12];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 || count < minimumDigits);
    while (count > 0) Put(reversed[--count]);
  }
  // Drops trailing zeros behind the point at `pointAt`, and the point when
  // nothing is left behind it.
  void TrimFraction(int pointAt) {
    if (zerosAt_ == length_) zeros_ = 0;
    while (length_ > pointAt + 1 && out_[length_ - 1] == '0') --length_;
    if (length_ == pointAt + 1) --length_;
  }
  int Find(char c, int from) const {
    for (int i = from; i < length_; ++i) {
      if (out_[i] == c) return i;
    }
    return -1;
  }
  // Forgets what was written after the first `length` characters.
  void Rewind(int length) {
    length_ = length;
    if (zerosAt_ >= length) zeros_ = 0;
  }
  // The stored characters.
  int length() const { return length_; }
  FloatText Result() const { return {length_, zeros_ > 0 ? zerosAt_ : length_, zeros_}; }

 private:
  char* out_;
  int capacity_;
  int length_ = 0;
  int zerosAt_ = 0;
  int zeros_ = 0;
};

bool WantsPoint(int precision, bool alternate) { return precision > 0 || alternate; }

// The whole part of a small non-negative value (a digit), the same as
// floorl or a conversion to int, by comparisons: both of those switch the
// x87 rounding mode, which costs more than all the rest of a digit.
int WholePart(long double value) {
  int whole = 0;
  while (value >= whole + 1) ++whole;
  return whole;
}

// Scales a positive value into [1, base) and returns the exponent; 0 stays
// 0 with exponent 0.
int Scale(long double& mantissa, long double base) {
  int exponent = 0;
  if (mantissa == 0) return 0;
  while (mantissa >= base) mantissa /= base, ++exponent;
  while (mantissa < 1) mantissa *= base, --exponent;
  return exponent;
}

void PutExponent(TextBuilder& text, char letter, int exponent, int minimumDigits) {
  text.Put(letter);
  text.Put(exponent < 0 ? '-' : '+');
  text.PutDecimal(exponent < 0 ? -exponent : exponent, minimumDigits);
}

// "f": integer digits by fmod and division by 10, then the fraction digits
// by multiplication by 10.
void Fixed(TextBuilder& text, long double value, int precision, bool alternate) {
  const int start = text.length();
  for (int pass = 0;; ++pass) {
    text.Rewind(start);
    long double integer = floorl(value);
    long double fraction = value - integer;
    char reversed[kIntegerDigitRoom];
    int count = 0;
    if (integer < 1) reversed[count++] = '0';
    // Below 2^64 the integer part is a whole number that fits 64 bits, and
    // its digits by integer division are the very ones fmod would give.
    if (integer >= 1 && integer < 18446744073709551616.0L) {
      for (auto whole = static_cast<std::uint64_t>(integer); whole != 0; whole /= 10) {
        reversed[count++] = static_cast<char>('0' + whole % 10);
      }
      integer = 0;
    }
    while (integer >= 1 && count < kIntegerDigitRoom) {
      const long double digit = fmodl(integer, 10.0L);
      reversed[count++] = static_cast<char>('0' + static_cast<int>(digit));
      integer = (integer - digit) / 10;
    }
    while (count > 0) text.Put(reversed[--count]);
    if (WantsPoint(precision, alternate)) text.Put('.');
    for (int i = 0; i < precision; ++i) {
      if (fraction == 0) {
        text.PutZeros(precision - i);
        break;
      }
      fraction *= 10;
      const int digit = WholePart(fraction);
      text.PutDigit(digit, false);
      fraction -= digit;
    }
    if (pass == 0 && fraction * 10 > 5) {
      value += powl(10.0L, -precision);
      continue;
    }
    return;
  }
}

// One digit, the point, `precision` digits, scaled by the decimal exponent
// that is returned; the exponent itself is not written.
int Significant(TextBuilder& text, long double value, int precision, bool alternate) {
  const int start = text.length();
  for (int pass = 0;; ++pass) {
    text.Rewind(start);
    long double mantissa = value;
    const int exponent = Scale(mantissa, 10.0L);
    int digit = WholePart(mantissa);
    text.PutDigit(digit, false);
    if (WantsPoint(precision, alternate)) text.Put('.');
    for (int i = 0; i < precision; ++i) {
      if (mantissa == digit) {
        text.PutZeros(precision - i);
        break;
      }
      mantissa = (mantissa - digit) * 10;
      digit = WholePart(mantissa);
      text.PutDigit(digit, false);
    }
    if (pass == 0 && (mantissa - digit) * 10 > 5) {
      value += powl(10.0L, exponent - precision);
      continue;
    }
    return exponent;
  }
}

void Exponential(TextBuilder& text, long double value, int precision, bool alternate, bool upper) {
  const int exponent = Significant(text, value, precision, alternate);
  PutExponent(text, upper ? 'E' : 'e', exponent, 3);
}

void General(TextBuilder& text, long double value, int precision, bool alternate, bool upper) {
  const int digits = precision < 0 ? kDefaultPrecision : (precision == 0 ? 1 : precision);
  const int start = text.length();
  const int exponent = Significant(text, value, digits - 1, alternate);
  if (exponent >= -4 && exponent < digits) {
    text.Rewind(start);
    Fixed(text, value, digits - exponent - 1, alternate);
    if (!alternate) {
      const int point = text.Find('.', start);
      if (point >= 0) text.TrimFraction(point);
    }
    return;
  }
  if (!alternate) {
    const int point = text.Find('.', start);
    if (point >= 0) text.TrimFraction(point);
  }
  PutExponent(text, upper ? 'E' : 'e', exponent, 3);
}

void Hexadecimal(TextBuilder& text, long double value, int precision, bool alternate, bool upper) {
  const int start = text.length();
  for (int pass = 0;; ++pass) {
    text.Rewind(start);
    text.Put("0x");
    long double mantissa = value;
    const int exponent = Scale(mantissa, 2.0L);
    int digit = static_cast<int>(mantissa);
    text.PutDigit(digit, upper);
    if (WantsPoint(precision, alternate)) text.Put('.');
    for (int i = 0; i < precision; ++i) {
      if (mantissa == digit) {
        text.PutZeros(precision - i);
        break;
      }
      mantissa = (mantissa - digit) * 16;
      digit = static_cast<int>(mantissa);
      text.PutDigit(digit, upper);
    }
    if (pass == 0 && (mantissa - digit) * 16 > 8) {
      value += ldexpl(1.0L, exponent - 4 * precision);
      continue;
    }
    PutExponent(text, upper ? 'P' : 'p', exponent, 1);
    return;
  }
}

// The text of a special value for `length` characters, filled with zeros up
// to that length when asked.
void Special(TextBuilder& text, FloatKind kind, int length, bool zeroFill) {
  const char* const* texts = kind == FloatKind::kInfinity ? kInfinityTexts : kNaNTexts;
  const int longest = kind == FloatKind::kInfinity ? 6 : 7;
  const int chosen = length < 1 ? 1 : (length > longest ? longest : length);
  const int start = text.length();
  text.Put(texts[chosen - 1]);
  if (zeroFill) text.PutZeros(length - (text.length() - start));
}

bool IsUpper(char conversion) { return conversion == 'E' || conversion == 'G' || conversion == 'A'; }

}  // namespace

FloatText Format_DigitsOfDouble(char* buffer, FloatKind kind, long double magnitude, char conversion,
                                int precision, bool alternate) {
  TextBuilder text(buffer, Format_FloatTextCapacity(precision < 0 ? 0 : precision));
  const bool upper = IsUpper(conversion);
  const int fixedPrecision = precision < 0 ? kDefaultPrecision : precision;
  if (kind != FloatKind::kFinite) {
    switch (conversion) {
      case 'g':
      case 'G':
        Special(text, kind, (precision < 0 ? kDefaultPrecision - 1 : precision - 1) + 2, false);
        break;
      case 'a':
      case 'A':
        text.Put("0x");
        Special(text, kind, fixedPrecision + 2, true);
        text.Put(upper ? "P+0" : "p+0");
        break;
      case 'e':
      case 'E':
        Special(text, kind, fixedPrecision + 2, true);
        text.Put(upper ? "E+000" : "e+000");
        break;
      default:
        Special(text, kind, fixedPrecision + 2, true);
        break;
    }
    return text.Result();
  }
  switch (conversion) {
    case 'e':
    case 'E':
      Exponential(text, magnitude, fixedPrecision, alternate, upper);
      break;
    case 'g':
    case 'G':
      General(text, magnitude, precision, alternate, upper);
      break;
    case 'a':
    case 'A':
      Hexadecimal(text, magnitude, fixedPrecision, alternate, upper);
      break;
    default:
      Fixed(text, magnitude, fixedPrecision, alternate);
      break;
  }
  return text.Result();
}

}  // namespace RuZiv
