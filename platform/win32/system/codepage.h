#pragma once
// Conversion between code pages and UTF-16, as the Windows functions of the
// same names do it. Supported: 932 (Shift-JIS with the NEC and IBM rows),
// 936, 949, 950, 1252 and 65001 (UTF-8); CP_ACP and CP_OEMCP stand for 932,
// the code page of the game's texts.

#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace win32 {

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_UTF8 = 65001;

// MultiByteToWideChar flags: fail on a byte sequence the code page does not
// define instead of putting the code page's replacement character.
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
// WideCharToMultiByte flags: fail on an unpaired surrogate (UTF-8 only).
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// The code page the game's texts are in (932).
UINT GetACP();
UINT GetOEMCP();
bool IsValidCodePage(UINT codePage);

// Converts `multiByteCount` bytes (-1: up to and including the terminating
// zero) into UTF-16. With `wideCount` 0 only the needed length is returned.
// Returns the number of UTF-16 units written, 0 on failure (last error:
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER or ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteCount,
                        WCHAR* wide, int wideCount);

// Converts `wideCount` UTF-16 units (-1: up to and including the terminating
// zero) into the code page. A character the code page lacks becomes
// `defaultChar` (or "?") and sets *usedDefaultChar. With `multiByteCount` 0
// only the needed length is returned.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideCount,
                        char* multiByte, int multiByteCount, const char* defaultChar,
                        BOOL* usedDefaultChar);

// Text of one code page in another through UTF-16, as the two functions
// above convert it: malformed bytes become the replacement character and
// characters the target lacks "?". For showing text, never for names.
std::string ConvertTextForDisplay(UINT fromCodePage, UINT toCodePage, std::string_view text);

}  // namespace win32
