#pragma once
// Whole numbers to text and back, in any code page.

#include <cstdint>

namespace RuZiv {

// "0" for zero; otherwise "-" for a negative value and the digits of the
// magnitude in the radix (2-36, digits above 9 as lower-case letters; any
// other radix counts as 10), then the terminator. No size limit. Returns
// out.
void* Text_FromInt(int codePage, int value, void* out, int radix);
char16_t* WideText_FromInt(int value, char16_t* out, int radix);

// The decimal number at the start of the text after blanks and control
// white space (codes 9-13 and 32), with an optional sign; 0 when there is
// no digit or the text is null. Saturates at the int range.
int Text_ToInt(int codePage, const void* text);
// The same in 64 bits, wrapping instead of saturating; a run of 256 or more
// digits gives -1.
std::int64_t Text_ToInt64(int codePage, const void* text);

}  // namespace RuZiv
