#pragma once
// Copying text between the byte and the UTF-16 width while checking that
// it is ASCII, for the names and paths handed between the layers: most are
// plain ASCII, which the usual code pages keep as it is, so copying them
// unit for unit is their conversion.

#include <cstddef>

namespace RuZiv {

// Copies `count` units (no terminator is written), each byte to the unit of
// the same value or each unit to its low byte. True when every unit copied
// was below 0x80; otherwise the output is to be thrown away.
bool AsciiCopy_Widen(const char* in, std::size_t count, char16_t* out);
bool AsciiCopy_Narrow(const char16_t* in, std::size_t count, char* out);

}  // namespace RuZiv
