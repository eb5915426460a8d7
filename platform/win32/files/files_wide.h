#pragma once
// The UTF-16 ("W") records of the file functions. This layer implements
// only the 8-bit ("A") file functions (files.h); the records are here for
// code that is written against the W forms and falls back to the A forms
// when a W function is missing, as it is here.

#include "platform/win32/types.h"

namespace win32 {

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

}  // namespace win32
