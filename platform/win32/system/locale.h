#pragma once
// The system's locale as Windows reports it. Linux has no system default
// locale of its own: the process locale stands in for it, taken from the
// environment as the C library does (LC_ALL, then LC_MESSAGES, then LANG,
// the first that is set and not empty). Only its language is known, and
// only as far as the program asks: Japanese for a "ja" locale, English for
// any other.

#include "platform/win32/types.h"

namespace win32 {

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
// The language's English name ("Japanese", "English").
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;

// Writes the locale information with its terminating zero and returns the
// characters written; with `size` 0 returns the size needed. 0 on failure
// (ERROR_INSUFFICIENT_BUFFER, or ERROR_INVALID_FLAGS for an unknown type).
int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size);

}  // namespace win32
