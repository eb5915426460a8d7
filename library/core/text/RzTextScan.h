#pragma once
// The layer's own scanf-like parser, for any code page.
//
// White space in the format skips white space in the input; other format
// characters are compared with the input, which advances over them up to
// and including a first mismatch (a mismatch does not end scanning); "%%"
// is compared like an ordinary "%". A directive is "%", an optional
// "*" (scan without storing), a width (0 ends scanning), a length ("h"/"H"
// 16-bit store, "I64" 64-bit store, "l"/"L" double for the floating
// conversions) and a conversion: d u D U (decimal with an optional "-"),
// i I ("0x" hexadecimal, leading "0" octal), o O, x X (no "0x" skipped), e
// f g E F G, c C (width characters, no terminator), s S (up to white
// space), and "[" sets with "^" and ranges. In a narrow format "%c" and
// "%s" store narrow text, "%C" and "%S" wide text; in a wide format the
// other way round. "[" stores text in the input's code page.
//
// A number conversion that finds no digit, or any conversion that finds
// the input at its end, ends scanning.

#include <cstdarg>

namespace RuZiv {

// The number of values stored.
int Text_ScanV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, const void* input,
               const void* format, va_list arguments);
int Text_Scan(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, const void* input,
              const void* format, ...);

}  // namespace RuZiv
