#pragma once
// printf-style formatting for the game's texts. The catalogue's formats were
// written for the Windows C run time, so besides the standard conversions
// this accepts its integer size prefixes, which the C library here does not
// know: I64 (64-bit, as in "%I64d"), I32 (32-bit) and I (pointer-sized).

#include <cstdarg>
#include <string>

std::string FormatText(const char* format, ...);
std::string FormatTextV(const char* format, std::va_list args);
