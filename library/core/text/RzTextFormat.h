#pragma once
// The layer's own printf-like formatter; one engine for every code page,
// where the format and output, the narrow string arguments and the wide
// string arguments may each be in a different code page.
//
// A directive is "%", flags ("-", "+", " ", "#", and "0" before any
// width digit), width (digits or "*"), precision ("." then digits or "*"),
// length ("h", "l", "ll", "w", "I", "I32", "I64") and conversion (c C d i o
// u x X e E f g G a A p s S, and Z and n that produce nothing). In a narrow
// format "%s" and "%c" take a narrow string or character and "%S" and "%C"
// a wide one; in a wide format the other way round. A character that does
// not belong where it stands drops the directive so far, and
// formatting goes on from that character.
//
// Differences from the C library: "%.0d" of 0 prints "0"; exponents have
// three digits ("1e+006"); "#" always adds its prefix ("0x" also to 0);
// infinities and NaNs print as "1.#INF" and "1.#QNAN"; "l" means 32 bits;
// "%p" prints at least 8 upper-case hexadecimal digits.
//
// Output stops at the buffer's end and is always terminated. A piece of a
// conversion (sign, prefix, digits) is written whole or not at all, and the
// first piece that does not fit ends the formatting; strings are cut to
// fit.

#include <cstdarg>

namespace RuZiv {

// Code units written (terminator not counted); 0 when not even a
// terminator fits; -1 when the decoded format cannot be allocated.
// `outUnits` is the buffer size in code units of `codePage`.
int Text_FormatV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out, int outUnits,
                 const void* format, va_list arguments);
int Text_Format(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out, int outUnits,
                const void* format, ...);
// Without a size limit.
int Text_FormatUnboundedV(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out,
                          const void* format, va_list arguments);
int Text_FormatUnbounded(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, void* out,
                         const void* format, ...);

// In the layer's narrow or wide code page; sizes in code units.
int NarrowText_FormatV(char* out, int size, const char* format, va_list arguments);
int NarrowText_Format(char* out, int size, const char* format, ...);
int WideText_FormatV(char16_t* out, int size, const char16_t* format, va_list arguments);
int WideText_Format(char16_t* out, int size, const char16_t* format, ...);
int WideText_FormatUnbounded(char16_t* out, const char16_t* format, ...);

}  // namespace RuZiv
