#pragma once
// Display names of keyboard keys by DirectInput key code.

#include <cstdint>
#include <string>

// The key's name ("ESC", "A", "F1", "Num 7", ...; the names with Japanese
// in them in the current language), "???" for a code without one. Digits
// 1-9 are the codes 2-10. At most 31 bytes.
std::string GetKeyName(std::int32_t code);
