#pragma once
// The conversion of every pair of code pages without a direct converter
// (the other double-byte pages, the Western pages and raw 8-bit, to and
// from anything): character by character as reading, converting and
// writing one character would do it, and stopping at the first character
// that does not fit. A measurement (null destination) is still limited to
// `destinationSize`. A character the destination cannot hold converts to
// code 0 and is written as such.

namespace RuZiv {

// What CharCode_ConvertString returns for the pair; the tables of both
// code pages must be built.
int CharCode_ConvertGeneric(const void* source, int sourceUnits, int sourceCodePage, void* destination,
                            int destinationSize, int destinationCodePage);

}  // namespace RuZiv
