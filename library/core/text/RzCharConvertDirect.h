#pragma once
// The direct converters between Shift-JIS and the Unicode forms (and from
// them into raw 8-bit): each reads with its source's decoder and writes
// with its destination's encoder, without the per-character dispatch of the
// generic path. A character that does not fit, or that the destination
// cannot represent, is skipped and reading goes on.

namespace RuZiv {

// True when the pair has a direct converter; then *result is what
// CharCode_ConvertString returns. The tables of 932 must be built when
// either side is 932.
bool CharCode_ConvertDirect(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                            int destinationSize, int destinationCodePage, int* result);

}  // namespace RuZiv
