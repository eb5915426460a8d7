/*
 * Parses input text under a scanf-like format and stores the results through a variable argument
 * list. Text_ScanV decodes input and format into arrays of character codes ending in 0, and
 * Scanner then works on codes alone. Run walks the format and hands each part to white space
 * skipping, Literal or Directive, which picks the conversion method. These share pos_, the place
 * in the input, and arguments_, from which one pointer is taken for each conversion that stores. A
 * conversion that fails does so before taking its pointer, so its target stays untouched.
 */
#include "library/core/text/RzTextScan.h"

#include <cmath>
#include <cstdint>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextDecoded.h"

namespace RuZiv {
namespace {

// Applies to each run of digits; digits beyond it stay in the input for whatever comes next in the
// format.
constexpr int kMaxDigits = 255;
constexpr int kNoWidth = 0x7FFFFFFF;
// Exponents beyond this make every value 0 or infinite anyway.
constexpr int kExponentCeiling = 100000;

// kDouble stands for the "l" length and matters to Float only; Directive turns it into kDefault
// for integers.
enum class Store { kDefault, k16, k64, kDouble };

bool IsWhite(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int DigitValue(std::uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  // Larger than any base used here, so one "less than base" test rejects both other characters and
  // the terminator.
  return 99;
}

class Scanner {
 public:
  Scanner(int codePage, bool wideFormat, int narrowCodePage, int wideCodePage, const std::uint32_t* input,
          va_list& arguments)
      : codePage_(codePage),
        wideFormat_(wideFormat),
        narrowCodePage_(narrowCodePage),
        wideCodePage_(wideCodePage),
        in_(input),
        arguments_(arguments) {}

  int Run(const std::uint32_t* format) {
    int at = 0;
    while (format[at] != 0) {
      if (IsWhite(format[at])) {
        while (IsWhite(format[at])) ++at;
        SkipWhite();
        // With the input used up no later directive could store anything, so the walk ends here.
        if (Peek() == 0) break;
      } else if (format[at] != '%' || format[at + 1] == '%') {
        at = Literal(format, at);
      } else if (!Directive(format, &at)) {
        break;
      }
    }
    return stored_;
  }

 private:
  std::uint32_t Peek() const { return in_[pos_]; }
  void SkipWhite() {
    while (IsWhite(Peek())) ++pos_;
  }

  // A run of ordinary characters (or one "%%"), compared with the input.
  int Literal(const std::uint32_t* format, int at) {
    // Lasts for this run only; the next run compares afresh. With format "abc" and input "axc1",
    // the "x" is consumed as the mismatch and the next directive starts at "c1".
    bool mismatched = false;
    auto compare = [&](std::uint32_t c) {
      if (mismatched || Peek() == 0) return;
      if (Peek() != c) mismatched = true;
      ++pos_;
    };
    if (format[at] == '%') {
      compare('%');
      return at + 2;
    }
    for (; format[at] != 0 && !IsWhite(format[at]) && format[at] != '%'; ++at) compare(format[at]);
    return at;
  }

  // Digits of the base from the input, within the width; their count.
  int Digits(int base, int* width, std::uint64_t* value) {
    int count = 0;
    while (count<kMaxDigits&& * width> 0 && DigitValue(Peek()) < base) {
      *value = *value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(Peek()));
      ++pos_, ++count, --*width;
    }
    return count;
  }

  bool TakeMinus(int* width) {
    if (*width > 0 && Peek() == '-') {
      ++pos_, --*width;
      return true;
    }
    return false;
  }

  // conversion: 'd' decimal, 'i' with prefixes, 'o' octal, 'x' hexadecimal.
  bool Integer(char kind, int width, Store store, bool suppress) {
    SkipWhite();
    if (Peek() == 0) return false;
    const bool negative = TakeMinus(&width);
    std::uint64_t value = 0;
    int digits = 0;
    if (kind == 'i' && width > 0 && Peek() == '0') {
      // The zero counts as a digit, so a lone "0" is a valid number.
      ++pos_, --width, digits = 1;
      // Needs width for both the "x" and one digit after it, and a real hexadecimal digit there.
      // "0x1F" gives 1 * 16 + 15 = 31; with "0xg", or "%2i" on "0x1F", the octal branch stores 0
      // and leaves the "x" in the input. The look-ahead stays inside the text because Peek() is
      // not the terminator.
      if (width > 1 && (Peek() == 'x' || Peek() == 'X') && DigitValue(in_[pos_ + 1]) < 16) {
        ++pos_, --width;
        digits += Digits(16, &width, &value);
      } else {
        digits += Digits(8, &width, &value);
      }
    } else {
      const int base = kind == 'o' ? 8 : (kind == 'x' ? 16 : 10);
      digits = Digits(base, &width, &value);
    }
    if (digits == 0) return false;
    // Unsigned negation wraps, and the narrowing store below then gives the negative value.
    if (negative) value = 0 - value;
    if (!suppress) {
      void* target = va_arg(arguments_, void*);
      // Shorter stores keep the low bits: 70000 with "h" becomes 4464.
      if (store == Store::k16) {
        *static_cast<std::int16_t*>(target) = static_cast<std::int16_t>(value);
      } else if (store == Store::k64) {
        *static_cast<std::int64_t*>(target) = static_cast<std::int64_t>(value);
      } else {
        *static_cast<std::int32_t*>(target) = static_cast<std::int32_t>(value);
      }
      ++stored_;
    }
    return true;
  }

  bool Float(int width, Store store, bool suppress) {
    SkipWhite();
    if (Peek() == 0) return false;
    const bool negative = TakeMinus(&width);
    long double mantissa = 0;
    int scale = 0;
    int digits = 0;
    // Digits on both sides of the point go into one mantissa, and scale counts those after it.
    // "12.5e1" gives mantissa 125 and scale -1 + 1 = 0, so 125.
    for (int n = 0; n < kMaxDigits && width > 0 && DigitValue(Peek()) < 10; ++n, ++pos_, --width, ++digits) {
      mantissa = mantissa * 10 + DigitValue(Peek());
    }
    if (width > 0 && Peek() == '.') {
      ++pos_, --width;
      for (int n = 0; n < kMaxDigits && width > 0 && DigitValue(Peek()) < 10;
           ++n, ++pos_, --width, ++digits) {
        mantissa = mantissa * 10 + DigitValue(Peek());
        --scale;
      }
    }
    // A number may start or end with the point, but a point alone fails.
    if (digits == 0) return false;
    if (width > 0 && (Peek() == 'e' || Peek() == 'E')) {
      // The "e" and its sign are consumed even when no digit follows; the exponent is then 0.
      ++pos_, --width;
      bool negativeExponent = false;
      if (width > 0 && (Peek() == '+' || Peek() == '-')) negativeExponent = Peek() == '-', ++pos_, --width;
      int exponent = 0;
      for (int n = 0; n < kMaxDigits && width > 0 && DigitValue(Peek()) < 10; ++n, ++pos_, --width) {
        // Stops growth at 999999 at most, well within int, while the loop goes on consuming the
        // digits.
        if (exponent < kExponentCeiling) exponent = exponent * 10 + DigitValue(Peek());
      }
      scale += negativeExponent ? -exponent : exponent;
    }
    long double value = mantissa * powl(10.0L, scale);
    if (negative) value = -value;
    if (!suppress) {
      void* target = va_arg(arguments_, void*);
      if (store == Store::kDouble) {
        *static_cast<double*>(target) = static_cast<double>(value);
      } else {
        *static_cast<float*>(target) = static_cast<float>(value);
      }
      ++stored_;
    }
    return true;
  }

  // "c" and "s": characters converted into the argument's code page.
  bool Text(bool other, bool toWhite, int width, bool suppress) {
    if (toWhite) SkipWhite();
    if (Peek() == 0) return false;
    // The capital conversions swap the width: the target is wide when exactly one of wide format
    // and capital letter holds.
    const int targetCodePage = (wideFormat_ != other) ? wideCodePage_ : narrowCodePage_;
    auto* out = suppress ? nullptr : static_cast<unsigned char*>(va_arg(arguments_, void*));
    // The width counts characters, not bytes, and leaves out the terminator: "%3s" on "abcd"
    // writes "abc" and a terminator, leaving "d" in the input.
    for (int n = 0; n < width && Peek() != 0 && !(toWhite && IsWhite(Peek())); ++n, ++pos_) {
      const std::uint32_t code = CharCode_ConvertCodePointPublic(Peek(), codePage_, targetCodePage);
      if (out != nullptr) out += CharCode_WriteChar(code, targetCodePage, out);
    }
    if (out != nullptr && toWhite) CharCode_WriteChar(0, targetCodePage, out);
    if (!suppress) ++stored_;
    return true;
  }

  // "[set]" from format[*at] (just after "["), copied in the input's code
  // page.
  bool Set(const std::uint32_t* format, int* at, int width, bool suppress) {
    bool inverted = false;
    if (format[*at] == '^') inverted = true, ++*at;
    // A "]" directly after "[" or "^" closes the set, which is then empty.
    const int setStart = *at;
    while (format[*at] != 0 && format[*at] != ']') ++*at;
    const int setEnd = *at;
    if (format[*at] == ']') ++*at;
    auto inSet = [&](std::uint32_t c) {
      for (int i = setStart; i < setEnd; ++i) {
        // A "-" makes a range only with a character on both sides inside the set; in "a-c-" the
        // last "-" stands for itself. The step of 2 and the loop's own step pass the whole range.
        if (i + 2 < setEnd && format[i + 1] == '-') {
          if ((c & 0xFF) >= (format[i] & 0xFF) && (c & 0xFF) <= (format[i + 2] & 0xFF)) return true;
          i += 2;
        } else if (format[i] == c) {
          return true;
        }
      }
      return false;
    };
    SkipWhite();
    if (Peek() == 0) return false;
    auto* out = suppress ? nullptr : static_cast<unsigned char*>(va_arg(arguments_, void*));
    // No match is not a failure: an empty text is stored and counted.
    for (int n = 0; n < width && Peek() != 0 && inSet(Peek()) != inverted; ++n, ++pos_) {
      if (out != nullptr) out += CharCode_WriteChar(Peek(), codePage_, out);
    }
    if (out != nullptr) {
      CharCode_WriteChar(0, codePage_, out);
      ++stored_;
    }
    return true;
  }

  // One directive from format[*at] (its "%"); false ends scanning.
  bool Directive(const std::uint32_t* format, int* at) {
    int i = *at + 1;
    const bool suppress = format[i] == '*';
    if (suppress) ++i;
    int width = kNoWidth;
    if (DigitValue(format[i]) < 10) {
      std::uint32_t value = 0;
      while (DigitValue(format[i]) < 10) value = value * 10 + static_cast<unsigned>(DigitValue(format[i++]));
      // Width 0 ends the scan before any argument is taken.
      if (value == 0) return false;
      width = value > static_cast<std::uint32_t>(kNoWidth) ? kNoWidth : static_cast<int>(value);
    }
    Store store = Store::kDefault;
    bool lengthGiven = true;
    if (format[i] == 'h' || format[i] == 'H') {
      store = Store::k16, ++i;
    } else if (format[i] == 'l' || format[i] == 'L') {
      store = Store::kDouble, ++i;
    } else if (format[i] == 'I' && format[i + 1] == '6' && format[i + 2] == '4') {
      // Tested as a whole, so that an "I" without "64" stays in place and is read as the
      // conversion letter.
      store = Store::k64, i += 3;
    } else {
      lengthGiven = false;
    }
    const std::uint32_t conversion = format[i];
    if (conversion == 0) return false;
    *at = ++i;
    // "%ld" therefore stores 32 bits; only "I64" gives a 64-bit integer.
    const Store integerStore = store == Store::kDouble ? Store::kDefault : store;
    switch (conversion) {
      case 'd':
      case 'u':
      case 'D':
      case 'U':
        return Integer('d', width, integerStore, suppress);
      case 'i':
      case 'I':
        return Integer('i', width, integerStore, suppress);
      case 'o':
      case 'O':
        return Integer('o', width, integerStore, suppress);
      case 'x':
      case 'X':
        return Integer('x', width, integerStore, suppress);
      case 'e':
      case 'f':
      case 'g':
      case 'E':
      case 'F':
      case 'G':
        return Float(width, store, suppress);
      case 'c':
      case 'C':
        // Without a width "c" takes one character, whereas "s" and "[" run on to their natural
        // end, so their target must hold all of that and a terminator.
        return Text(conversion == 'C', false, width == kNoWidth ? 1 : width, suppress);
      case 's':
      case 'S':
        return Text(conversion == 'S', true, width, suppress);
      case '[':
        if (lengthGiven) return false;
        return Set(format, at, width, suppress);
      default:
        return false;
    }
  }

  int codePage_;
  bool wideFormat_;
  int narrowCodePage_;
  int wideCodePage_;
  const std::uint32_t* in_;
  va_list& arguments_;
  // Moves only past a character known not to be the terminator, so Peek stays within the decoded
  // input.
  int pos_ = 0;
  int stored_ = 0;
};

}  // namespace

int Text_ScanV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, const void* input,
               const void* format, va_list arguments) {
  // Scanner keeps pointers into these two, so they must live until Run returns.
  const DecodedText decodedInput(input, codePage);
  const DecodedText decodedFormat(format, codePage);
  if (!decodedInput.ok() || !decodedFormat.ok()) return 0;
  va_list walking;
  // Scanner holds a va_list by reference, and where va_list is an array type a parameter has
  // already decayed to a pointer and could not be bound. The local copy has the real type.
  va_copy(walking, arguments);
  Scanner scanner(codePage, wideFormat != 0, narrowCodePage, wideCodePage, decodedInput.codes(), walking);
  const int stored = scanner.Run(decodedFormat.codes());
  va_end(walking);
  return stored;
}

int Text_Scan(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, const void* input,
              const void* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int stored = Text_ScanV(codePage, wideFormat, narrowCodePage, wideCodePage, input, format, arguments);
  va_end(arguments);
  return stored;
}

}  // namespace RuZiv
