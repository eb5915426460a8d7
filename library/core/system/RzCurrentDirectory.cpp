#include "library/core/system/RzCurrentDirectory.h"

#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApiWrappers.h"

namespace RuZiv {
namespace {

constexpr int kPathUnits = 1024;

}  // namespace

char16_t* CurrentDirectory_Get(char16_t* dst, int size) {
  CharCode_InitDefaults();
  // Text of UTF-16 that the caller's buffer holds whatever the folder is
  // read straight into it: converting would only copy it.
  const bool direct = g_WideCodePage == kCodePageUtf16 && dst != nullptr &&
                      size / static_cast<int>(sizeof(char16_t)) >= kPathUnits;
  char16_t local[kPathUnits];
  char16_t* path = direct ? dst : local;
  const win32::DWORD length = WinApi_GetCurrentDirectory(kPathUnits, path);
  if (length == 0 || length >= static_cast<win32::DWORD>(kPathUnits)) path[0] = 0;
  if (!direct) CharCode_ConvertString(path, -1, kCodePageUtf16, dst, size, g_WideCodePage);
  return dst;
}

int CurrentDirectory_Set(const char16_t* path) {
  CharCode_InitDefaults();
  // Measured first: a cut path would name another folder.
  const int bytes = CharCode_ConvertString(path, -1, g_WideCodePage, nullptr, 0x7FFFFFFF, kCodePageUtf16);
  std::u16string utf16(static_cast<std::size_t>(bytes) / sizeof(char16_t) + 1, u'\0');
  CharCode_ConvertString(path, -1, g_WideCodePage, utf16.data(),
                         static_cast<int>(utf16.size() * sizeof(char16_t)), kCodePageUtf16);
  return WinApi_SetCurrentDirectory(utf16.c_str()) ? 0 : -1;
}

}  // namespace RuZiv
