/*
 * Each public wrapper binds the function table, then reads g_WinApi.wideApi to choose its path:
 * the W path hands the caller's pointers straight on, the A path goes through narrow copies. On
 * the A path, input strings live in NarrowArgument locals for the length of the call, and output
 * goes into a local buffer or narrow record first and is widened only after success. StringOut
 * does this for the calls that return a length, CopyFindData for the two file searches.
 * CharCode_InitDefaults runs before each direct use of g_NarrowCodePage, and new code here must
 * keep that order.
 */
#include "library/core/winapi/RzWinApiWrappers.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzAsciiCopy.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzFileNameAscii.h"
#include "library/core/winapi/RzWinApiNarrowArgument.h"

namespace RuZiv {
namespace {

constexpr int kUtf16 = 1200;

// Converts a narrow text into a UTF-16 buffer of `units` units, cut to fit.
void ToWide(const char* text, char16_t* out, int units) {
  CharCode_InitDefaults();
  // The converter takes its output size in bytes, hence two per UTF-16 unit: a MAX_PATH buffer of
  // 260 units is passed as 520. The -1 means the text is read up to its terminator.
  CharCode_ConvertString(text, -1, g_NarrowCodePage, out, units * 2, kUtf16);
}

// Units of the UTF-16 form of a narrow text, terminator included.
win32::DWORD WideUnitsOf(const char* text) {
  CharCode_InitDefaults();
  // Measuring: the generic conversion path counts only within the size it
  // is given, so give it no limit.
  return static_cast<win32::DWORD>(
      CharCode_ConvertString(text, -1, g_NarrowCodePage, nullptr, 0x7FFFFFFF, kUtf16) / 2);
}

// Whether a narrow text of `length` bytes (its terminator next) is plain
// ASCII that the narrow code page gives as the same UTF-16 units.
bool IsPlainAscii(const char* text, win32::DWORD length) {
  // An early terminator is refused as well as a byte of 0x80 or more, because a conversion that
  // stops at the terminator would give fewer units than `length`, and the caller's shortcut of one
  // unit per byte would be wrong.
  for (win32::DWORD i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == '\0') return false;
  }
  CharCode_InitDefaults();
  // Reading text[length] needs a buffer of more than `length` bytes; StringOut ensures that by
  // going on only when length is below capacity.
  return text[length] == '\0' && FileName_AsciiConvertsUnchanged(g_NarrowCodePage, kUtf16);
}

// The string-out family: `callA(size, buffer)` fills a narrow buffer and
// returns the length written, or the size needed when it is too small.
template <typename CallA>
win32::DWORD StringOut(win32::DWORD bufferLength, char16_t* buffer, CallA callA) {
  // The stack buffer serves texts of up to 1023 bytes plus terminator without an allocation; the
  // heap is used only when the first answer says more is needed.
  char local[1024];
  char* narrow = local;
  win32::DWORD capacity = sizeof(local);
  win32::DWORD length = callA(capacity, local);
  char* heap = nullptr;
  // The text may have grown since the size was asked (another thread made
  // a longer folder current): ask again with the size the last answer
  // needed, and give up rather than read a buffer that was never filled.
  constexpr int kAttempts = 4;
  // A result below capacity is a length without terminator, so the text was written; a result at
  // or above it is the size needed, terminator included. For a 1500-byte path the first call
  // returns 1501, 1501 bytes are allocated, and the second call returns 1500, which ends the loop.
  // A call that fails with 0 also ends it and falls through to a result of 0.
  for (int attempt = 0; length >= capacity && attempt < kAttempts; ++attempt) {
    Memory_Free(heap);
    heap = static_cast<char*>(Memory_Alloc(length, __FILE__, __LINE__));
    if (heap == nullptr) return 0;
    capacity = length;
    length = callA(capacity, heap);
    narrow = heap;
  }
  if (length >= capacity) {
    Memory_Free(heap);
    // The error code is set after the free, so nothing done while freeing can replace it before
    // the caller reads it.
    g_WinApi.SetLastError(win32::ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  win32::DWORD result = 0;
  CharCode_InitDefaults();
  // The extra one is the terminator: a 7-byte path such as C:\Temp needs 8 units. This test counts
  // one unit per byte, so for multi-byte text it can say no although the converted text would fit;
  // the last branch measures that case exactly.
  const bool fits = buffer != nullptr && bufferLength >= length + 1;
  // The order of the tests matters: `fits` comes before AsciiCopy_Widen, which writes into the
  // caller's buffer, and also keeps buffer[length] within bounds. The memchr test rules out a
  // terminator inside the counted text, for which byte and unit counts would differ.
  if (length != 0 && fits && narrow[length] == '\0' && std::memchr(narrow, 0, length) == nullptr &&
      FileName_AsciiConvertsUnchanged(g_NarrowCodePage, kUtf16) && AsciiCopy_Widen(narrow, length, buffer)) {
    // Most texts handed out are plain ASCII paths, which the usual code
    // pages keep as they are: copied, with the same counts. (Any other text
    // that fits is written over below: it needs no more units than bytes.)
    buffer[length] = u'\0';
    result = length;
  } else if (length != 0 && !fits && IsPlainAscii(narrow, length)) {
    // Nothing is written here; the caller gets the size to allocate, terminator included. C:\Temp
    // with a null buffer gives 8, and a second call with 8 units then gives 7.
    result = length + 1;
  } else if (length != 0) {
    // Text that is not plain ASCII has to be measured, since bytes and units differ. Three
    // double-byte characters that each become one unit take 6 bytes but need 4 units with the
    // terminator, so a buffer of 4 units is enough: the text is converted and 3 is returned. With
    // 3 units, nothing is written and 4 is returned.
    const win32::DWORD needed = WideUnitsOf(narrow);
    if (buffer == nullptr || bufferLength < needed) {
      result = needed;
    } else {
      ToWide(narrow, buffer, static_cast<int>(bufferLength));
      result = needed - 1;
    }
  }
  Memory_Free(heap);
  return result;
}

// The two records cannot be copied as a block, because their name arrays differ in element size
// and so the fields lie at different offsets. Numbers are copied one by one and the names
// converted.
void CopyFindData(const win32::WIN32_FIND_DATAA& from, win32::WIN32_FIND_DATAW* to) {
  to->dwFileAttributes = from.dwFileAttributes;
  to->ftCreationTime = from.ftCreationTime;
  to->ftLastAccessTime = from.ftLastAccessTime;
  to->ftLastWriteTime = from.ftLastWriteTime;
  to->nFileSizeHigh = from.nFileSizeHigh;
  to->nFileSizeLow = from.nFileSizeLow;
  to->dwReserved0 = from.dwReserved0;
  to->dwReserved1 = from.dwReserved1;
  ToWide(from.cFileName, to->cFileName, win32::MAX_PATH);
  // 14 is the length of cAlternateFileName in units, room for an 8.3 name and its terminator.
  ToWide(from.cAlternateFileName, to->cAlternateFileName, 14);
}

}  // namespace

win32::HANDLE WinApi_CreateFile(const char16_t* fileName, win32::DWORD desiredAccess, win32::DWORD shareMode,
                                win32::SECURITY_ATTRIBUTES* security, win32::DWORD creationDisposition,
                                win32::DWORD flagsAndAttributes, win32::HANDLE templateFile) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) {
    return g_WinApi.CreateFileW(fileName, desiredAccess, shareMode, security, creationDisposition,
                                flagsAndAttributes, templateFile);
  }
  NarrowArgument name(fileName);
  // CreateFile reports failure as INVALID_HANDLE_VALUE, not null, so the conversion failure must
  // do the same for callers that test for it; WinApi_FindFirstFile follows the same rule.
  if (name.failed()) return win32::INVALID_HANDLE_VALUE;
  return g_WinApi.CreateFileA(name.get(), desiredAccess, shareMode, security, creationDisposition,
                              flagsAndAttributes, templateFile);
}

win32::BOOL WinApi_DeleteFile(const char16_t* fileName) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.DeleteFileW(fileName);
  NarrowArgument name(fileName);
  if (name.failed()) return win32::FALSE;
  return g_WinApi.DeleteFileA(name.get());
}

win32::BOOL WinApi_MoveFileEx(const char16_t* existingFileName, const char16_t* newFileName,
                              win32::DWORD flags) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.MoveFileExW(existingFileName, newFileName, flags);
  NarrowArgument from(existingFileName);
  NarrowArgument to(newFileName);
  if (from.failed() || to.failed()) return win32::FALSE;
  return g_WinApi.MoveFileExA(from.get(), to.get(), flags);
}

win32::BOOL WinApi_SetCurrentDirectory(const char16_t* pathName) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.SetCurrentDirectoryW(pathName);
  NarrowArgument path(pathName);
  if (path.failed()) return win32::FALSE;
  return g_WinApi.SetCurrentDirectoryA(path.get());
}

win32::DWORD WinApi_GetCurrentDirectory(win32::DWORD bufferLength, char16_t* buffer) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.GetCurrentDirectoryW(bufferLength, buffer);
  return StringOut(bufferLength, buffer,
                   [](win32::DWORD size, char* out) { return g_WinApi.GetCurrentDirectoryA(size, out); });
}

win32::DWORD WinApi_GetTempPath(win32::DWORD bufferLength, char16_t* buffer) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.GetTempPathW(bufferLength, buffer);
  return StringOut(bufferLength, buffer,
                   [](win32::DWORD size, char* out) { return g_WinApi.GetTempPathA(size, out); });
}

win32::UINT WinApi_GetTempFileName(const char16_t* pathName, const char16_t* prefixString, win32::UINT unique,
                                   char16_t* tempFileName) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.GetTempFileNameW(pathName, prefixString, unique, tempFileName);
  NarrowArgument path(pathName);
  NarrowArgument prefix(prefixString);
  if (path.failed() || prefix.failed()) return 0;
  char name[win32::MAX_PATH] = {};
  win32::UINT result = g_WinApi.GetTempFileNameA(path.get(), prefix.get(), unique, name);
  // On failure the caller's buffer is left untouched. The return value is the unique number
  // Windows used, so it needs no conversion.
  if (result != 0) ToWide(name, tempFileName, win32::MAX_PATH);
  return result;
}

win32::HANDLE WinApi_FindFirstFile(const char16_t* fileName, win32::WIN32_FIND_DATAW* findData) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.FindFirstFileW(fileName, findData);
  NarrowArgument name(fileName);
  if (name.failed()) return win32::INVALID_HANDLE_VALUE;
  win32::WIN32_FIND_DATAA narrow{};
  win32::HANDLE find = g_WinApi.FindFirstFileA(name.get(), &narrow);
  // findData is filled only when a file was found; after a failed search it keeps what it held
  // before.
  if (find != win32::INVALID_HANDLE_VALUE) CopyFindData(narrow, findData);
  return find;
}

win32::BOOL WinApi_FindNextFile(win32::HANDLE findFile, win32::WIN32_FIND_DATAW* findData) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.FindNextFileW(findFile, findData);
  win32::WIN32_FIND_DATAA narrow{};
  win32::BOOL found = g_WinApi.FindNextFileA(findFile, &narrow);
  if (found != win32::FALSE) CopyFindData(narrow, findData);
  return found;
}

win32::BOOL WinApi_GetVersionEx(win32::OSVERSIONINFOW* info) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.GetVersionExW(info);
  // The size field is the caller's statement of which record it passed. It decides whether the
  // fields past szCSDVersion may be written, so any size other than the two known ones is refused
  // before Windows is called.
  const bool extended = info->dwOSVersionInfoSize == sizeof(win32::OSVERSIONINFOEXW);
  if (!extended && info->dwOSVersionInfoSize != sizeof(win32::OSVERSIONINFOW)) {
    g_WinApi.SetLastError(win32::ERROR_INSUFFICIENT_BUFFER);
    return win32::FALSE;
  }
  win32::OSVERSIONINFOEXA narrow{};
  // The A record has its own sizes, because its szCSDVersion holds bytes instead of units: a
  // caller's 284 for the EX form becomes 156, and 276 for the plain form becomes 148. The local is
  // always the larger EX form, which begins with the same fields as the plain one, so the cast
  // below suits both.
  narrow.dwOSVersionInfoSize = extended ? sizeof(win32::OSVERSIONINFOEXA) : sizeof(win32::OSVERSIONINFOA);
  if (g_WinApi.GetVersionExA(reinterpret_cast<win32::OSVERSIONINFOA*>(&narrow)) == win32::FALSE)
    return win32::FALSE;
  info->dwMajorVersion = narrow.dwMajorVersion;
  info->dwMinorVersion = narrow.dwMinorVersion;
  info->dwBuildNumber = narrow.dwBuildNumber;
  info->dwPlatformId = narrow.dwPlatformId;
  ToWide(narrow.szCSDVersion, info->szCSDVersion, 128);
  // These fields exist only in the EX form; writing them for a plain record would run past the
  // caller's memory.
  if (extended) {
    auto* ex = reinterpret_cast<win32::OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = narrow.wServicePackMajor;
    ex->wServicePackMinor = narrow.wServicePackMinor;
    ex->wSuiteMask = narrow.wSuiteMask;
    ex->wProductType = narrow.wProductType;
    ex->wReserved = narrow.wReserved;
  }
  return win32::TRUE;
}

win32::BOOL WinApi_VerifyVersionInfo(win32::OSVERSIONINFOEXW* info, win32::DWORD typeMask,
                                     win32::ULONGLONG conditionMask) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0) return g_WinApi.VerifyVersionInfoW(info, typeMask, conditionMask);
  win32::OSVERSIONINFOEXA narrow{};
  // The size must be that of the A record, so it is not taken from info, whose size describes the
  // wide form.
  narrow.dwOSVersionInfoSize = sizeof(narrow);
  narrow.dwMajorVersion = info->dwMajorVersion;
  narrow.dwMinorVersion = info->dwMinorVersion;
  narrow.dwBuildNumber = info->dwBuildNumber;
  narrow.dwPlatformId = info->dwPlatformId;
  CharCode_InitDefaults();
  // This converts in the opposite direction to ToWide, so the output size is simply the byte size
  // of the narrow array.
  CharCode_ConvertString(info->szCSDVersion, -1, kUtf16, narrow.szCSDVersion, sizeof(narrow.szCSDVersion),
                         g_NarrowCodePage);
  narrow.wServicePackMajor = info->wServicePackMajor;
  narrow.wServicePackMinor = info->wServicePackMinor;
  narrow.wSuiteMask = info->wSuiteMask;
  narrow.wProductType = info->wProductType;
  narrow.wReserved = info->wReserved;
  // The masks name fields and comparisons, not text, so they apply to the narrow record unchanged.
  return g_WinApi.VerifyVersionInfoA(&narrow, typeMask, conditionMask);
}

}  // namespace RuZiv
