// The formatter's walk over the format: ordinary characters, the parts of
// each directive, and the arguments each conversion takes.

#include "library/core/text/RzTextFormat.h"

#include <cstdint>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextDecoded.h"
#include "library/core/text/RzTextFormatFields.h"
#include "library/core/text/RzTextFormatOutput.h"

namespace RuZiv {
namespace {

constexpr int kUnboundedUnits = 0x7FFFFFFF;
constexpr int kMaxNumberDigits = 1024;
// Converted string arguments up to this size live on the stack.
constexpr int kStackStringBytes = 512;

enum class Length { kDefault, k16, k32, k64, kWide };

// Where the parser stands within a directive; each part may only
// follow the ones before it.
enum class Stage { kFlags, kWidth, kPrecision, kLength };

bool IsDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }

// Decimal digits at codes[*at] (at most 1,024 of them) in wrapping int
// arithmetic.
template <typename Unit>
int ParseNumber(const Unit* codes, int* at) {
  std::uint32_t value = 0;
  for (int taken = 0; taken < kMaxNumberDigits && IsDigit(codes[*at]); ++taken, ++*at) {
    value = value * 10 + (codes[*at] - '0');
  }
  return static_cast<int>(value);
}

struct Formatter {
  int codePage;
  bool wideFormat;
  int narrowCodePage;
  int wideCodePage;
  FormatOutput& output;
  va_list& arguments;

  // The code page of a "s"/"c" argument ("S"/"C" when `other`).
  int ArgumentCodePage(bool other) const { return (wideFormat != other) ? wideCodePage : narrowCodePage; }

  void Integer(std::uint32_t conversion, Length length, const FormatSpec& spec) {
    const bool wide = length == Length::k64;
    if (conversion == 'd' || conversion == 'i') {
      std::int64_t value;
      if (wide) {
        value = va_arg(arguments, long long);
      } else if (length == Length::k16) {
        value = static_cast<std::int16_t>(va_arg(arguments, int));
      } else {
        value = va_arg(arguments, int);
      }
      const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
      Format_Integer(output, magnitude, value < 0, true, 10, spec, false);
      return;
    }
    std::uint64_t value;
    if (wide) {
      value = va_arg(arguments, unsigned long long);
    } else if (length == Length::k16) {
      value = static_cast<std::uint16_t>(va_arg(arguments, unsigned));
    } else {
      value = va_arg(arguments, unsigned);
    }
    const int base = conversion == 'o' ? 8 : (conversion == 'u' ? 10 : 16);
    Format_Integer(output, value, false, false, base, spec, conversion == 'X');
  }

  void Character(bool other, const FormatSpec& spec) {
    const int argumentCodePage = ArgumentCodePage(other);
    const int unitSize = CharCode_GetUnitSize(argumentCodePage);
    std::uint32_t unit = static_cast<std::uint32_t>(va_arg(arguments, int));
    if (unitSize == 1) unit &= 0xFF;
    if (unitSize == 2) unit &= 0xFFFF;
    Format_Char(output, CharCode_ConvertCodePointPublic(unit, argumentCodePage, codePage), spec);
  }

  void String(bool other, const FormatSpec& spec) {
    const void* text = va_arg(arguments, const void*);
    if (text == nullptr) return;
    const int argumentCodePage = ArgumentCodePage(other);
    if (argumentCodePage == codePage) {
      Format_String(output, text, Text_Length(codePage, text), spec);
      return;
    }
    const int length = Text_Length(argumentCodePage, text);
    const int outputUnit = CharCode_GetUnitSize(codePage);
    if (length < 0 || outputUnit < 0) return;
    const std::int64_t size = (static_cast<std::int64_t>(length) + 1) * outputUnit * 8;
    if (size > 0x7FFFFFFF) return;
    char stackBuffer[kStackStringBytes];
    void* buffer = stackBuffer;
    void* heap = nullptr;
    if (size > kStackStringBytes) {
      heap = Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__);
      if (heap == nullptr) return;
      buffer = heap;
    }
    CharCode_ConvertString(text, -1, argumentCodePage, buffer, static_cast<int>(size), codePage);
    Format_String(output, buffer, Text_Length(codePage, buffer), spec);
    Memory_Free(heap);
  }

  void Pointer(const FormatSpec& given) {
    FormatSpec spec = given;
    spec.precision = 8;
    const auto value = reinterpret_cast<std::uintptr_t>(va_arg(arguments, void*));
    Format_Integer(output, value, false, false, 16, spec, true);
  }

  // Carries out the conversion at codes[at]; false when the letter is not
  // a conversion.
  bool Convert(std::uint32_t conversion, Length length, const FormatSpec& spec) {
    switch (conversion) {
      case 'c':
        Character(false, spec);
        return true;
      case 'C':
        Character(true, spec);
        return true;
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        Integer(conversion, length, spec);
        return true;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        Format_Float(output, va_arg(arguments, double), static_cast<char>(conversion), spec);
        return true;
      case 'p':
        Pointer(spec);
        return true;
      case 's':
        String(false, spec);
        return true;
      case 'S':
        String(true, spec);
        return true;
      case 'Z':
      case 'n':
        return true;
      default:
        return false;
    }
  }

  // Walks one directive from the code after its "%". Returns the index
  // to go on from: after the conversion, or at the character that did not
  // belong (the directive then writes nothing). `codes` are character
  // codes, or the bytes of a text in a code page whose characters are one
  // byte or a lead byte and a trail: a directive's characters are all
  // ASCII, and the walk only looks past one of those, so it stands on a
  // character's first byte whenever it reads, and a lead byte there is no
  // directive character, as its whole character's code would not be.
  template <typename Unit>
  int Directive(const Unit* codes, int at) {
    FormatSpec spec;
    Length length = Length::kDefault;
    Stage stage = Stage::kFlags;
    for (;;) {
      const std::uint32_t c = codes[at];
      if (c == 0) return at;
      if (stage == Stage::kFlags && (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0')) {
        if (c == '-') spec.leftJustify = true;
        if (c == '+') spec.plusSign = true;
        if (c == ' ') spec.blankSign = true;
        if (c == '#') spec.alternate = true;
        if (c == '0') spec.zeroFill = true;
        ++at;
      } else if (stage == Stage::kFlags && IsDigit(c)) {
        spec.width = ParseNumber(codes, &at);
        if (spec.width < 0) spec.width = 0;
        stage = Stage::kWidth;
      } else if (stage == Stage::kFlags && c == '*') {
        spec.width = va_arg(arguments, int);
        if (spec.width < 0) spec.width = 0;
        ++at;  // the flags may go on after "*"
      } else if ((stage == Stage::kFlags || stage == Stage::kWidth) && c == '.') {
        ++at;
        if (IsDigit(codes[at])) {
          spec.precision = ParseNumber(codes, &at);
          if (spec.precision < 0) spec.precision = -1;
        } else if (codes[at] == '*') {
          spec.precision = va_arg(arguments, int);
          if (spec.precision < 0) spec.precision = -1;
          ++at;
        } else {
          spec.precision = 0;
        }
        stage = Stage::kPrecision;
      } else if (c == 'h' || c == 'w') {
        length = c == 'h' ? Length::k16 : Length::kWide;
        stage = Stage::kLength;
        ++at;
      } else if (c == 'l') {
        ++at;
        length = Length::k32;
        if (codes[at] == 'l') length = Length::k64, ++at;
        stage = Stage::kLength;
      } else if (c == 'I') {
        ++at;
        length = Length::k32;
        if (codes[at] == '3' && codes[at + 1] == '2') {
          at += 2;
        } else if (codes[at] == '6' && codes[at + 1] == '4') {
          length = Length::k64, at += 2;
        }
        stage = Stage::kLength;
      } else {
        return Convert(c, length, spec) ? at + 1 : at;
      }
    }
  }
};

// The walk over a format decoded into character codes.
void WalkCodes(Formatter& formatter, FormatOutput& output, const std::uint32_t* codes) {
  int at = 0;
  while (codes[at] != 0 && !output.ended()) {
    if (codes[at] != '%') {
      const int start = at;
      while (codes[at] != 0 && codes[at] != '%') ++at;
      output.PutChars(codes + start, at - start);
    } else if (codes[at + 1] == '%') {
      output.PutChar('%');
      at += 2;
    } else {
      at = formatter.Directive(codes, at + 1);
    }
  }
}

// The same walk over the format's own bytes, where the output writes each
// character as those bytes again: no decoding, and the text between the
// directives is copied as it stands.
void WalkOwnBytes(Formatter& formatter, FormatOutput& output, const unsigned char* bytes) {
  int at = 0;
  while (bytes[at] != 0 && !output.ended()) {
    if (bytes[at] != '%') {
      const int start = at;
      int length = 1;
      while (bytes[at] != 0 && bytes[at] != '%' && (length = output.CharBytes(bytes + at)) != 0) at += length;
      output.PutOwnBytes(bytes + start, at - start);
      // A lead byte cut short by the terminator ends the text.
      if (length == 0) return;
    } else if (bytes[at + 1] == '%') {
      output.PutChar('%');
      at += 2;
    } else {
      at = formatter.Directive(bytes, at + 1);
    }
  }
}

}  // namespace

int Text_FormatV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out, int outUnits,
                 const void* format, va_list arguments) {
  const int unitSize = CharCode_GetUnitSize(codePage);
  if (unitSize < 0 || out == nullptr) return 0;
  FormatOutput output(codePage, out, static_cast<std::int64_t>(outUnits) * unitSize);
  if (!output.usable()) return 0;

  va_list walking;
  va_copy(walking, arguments);
  Formatter formatter{codePage, wideFormat != 0, narrowCodePage, wideCodePage, output, walking};
  int result = -1;
  if (output.CopiesOwnBytes()) {
    WalkOwnBytes(formatter, output, format != nullptr ? static_cast<const unsigned char*>(format)
                                                      : reinterpret_cast<const unsigned char*>(""));
    result = output.Finish();
  } else if (const DecodedText decoded(format, codePage); decoded.ok()) {
    WalkCodes(formatter, output, decoded.codes());
    result = output.Finish();
  }
  va_end(walking);
  return result;
}

int Text_Format(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out, int outUnits,
                const void* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result =
      Text_FormatV(codePage, wideFormat, narrowCodePage, wideCodePage, out, outUnits, format, arguments);
  va_end(arguments);
  return result;
}

int Text_FormatUnboundedV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out,
                          const void* format, va_list arguments) {
  return Text_FormatV(codePage, wideFormat, narrowCodePage, wideCodePage, out, kUnboundedUnits, format,
                      arguments);
}

int Text_FormatUnbounded(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out,
                         const void* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result =
      Text_FormatUnboundedV(codePage, wideFormat, narrowCodePage, wideCodePage, out, format, arguments);
  va_end(arguments);
  return result;
}

int NarrowText_FormatV(char* out, int size, const char* format, va_list arguments) {
  CharCode_InitDefaults();
  return Text_FormatV(g_NarrowCodePage, 0, g_NarrowCodePage, g_WideCodePage, out, size, format, arguments);
}

int NarrowText_Format(char* out, int size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = NarrowText_FormatV(out, size, format, arguments);
  va_end(arguments);
  return result;
}

int WideText_FormatV(char16_t* out, int size, const char16_t* format, va_list arguments) {
  CharCode_InitDefaults();
  return Text_FormatV(g_WideCodePage, 1, g_NarrowCodePage, g_WideCodePage, out, size, format, arguments);
}

int WideText_Format(char16_t* out, int size, const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = WideText_FormatV(out, size, format, arguments);
  va_end(arguments);
  return result;
}

int WideText_FormatUnbounded(char16_t* out, const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  CharCode_InitDefaults();
  const int result =
      Text_FormatUnboundedV(g_WideCodePage, 1, g_NarrowCodePage, g_WideCodePage, out, format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace RuZiv
