#pragma once
// The fields of the formatter's conversions: sign, prefix, digits and fill
// laid out by the flags, width and precision of one directive.

#include <cstdint>

#include "library/core/text/RzTextFormatOutput.h"

namespace RuZiv {

struct FormatSpec {
  bool leftJustify = false;
  bool plusSign = false;
  bool blankSign = false;
  bool alternate = false;
  bool zeroFill = false;
  int width = 0;
  int precision = -1;  // -1: not given
};

// An integer given as its magnitude and sign, in base 8, 10 or 16.
void Format_Integer(FormatOutput& output, std::uint64_t magnitude, bool negative, bool isSigned, int base,
                    const FormatSpec& spec, bool upperCase);
// conversion: one of e E f g G a A.
void Format_Float(FormatOutput& output, double value, char conversion, const FormatSpec& spec);
// `count` code units already in the output's code page.
void Format_String(FormatOutput& output, const void* units, int count, const FormatSpec& spec);
void Format_Char(FormatOutput& output, std::uint32_t code, const FormatSpec& spec);

}  // namespace RuZiv
