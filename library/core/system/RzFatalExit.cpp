// Ending the program with a last text in the log.

#include <cstdarg>
#include <cstdlib>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzLayerHooks.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/threads/RzApiLock.h"

namespace RuZiv {

namespace {

constexpr int kStackConversionUnits = 512;
// Utf16Length does not count the terminator, so this also has to leave room for it.
constexpr int kConversionSlack = 16;
constexpr int kFailFormatUnits = 1024;

int Utf16Length(const char16_t* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

void SystemWin_ExitWithText(const char16_t* text) {
  Log_AddWide(text);
  Log_Add(u"\n");
  // The text is logged before the hook runs. The entry is null until the application room fills
  // the table, and an exit before that goes on without it.
  if (g_LayerHooks.shutdown != nullptr) g_LayerHooks.shutdown();
  ApiLock_DeleteTable();
  // Static destructors and atexit handlers still run here, after the hook and after the lock table
  // is gone.
  std::exit(-1);
}

int SystemWin_ExitWithUtf16(const char16_t* text) {
  // This call does not return, so the conversion below runs only when the wide code page is not
  // UTF-16.
  if (g_WideCodePage == kCodePageUtf16) SystemWin_ExitWithText(text);
  const int units = Utf16Length(text) + kConversionSlack;
  char16_t stackBuffer[kStackConversionUnits];
  char16_t* buffer = stackBuffer;
  // With the slack, a text of 496 units still fits the stack buffer, and one of 497 goes to the
  // heap. The heap block is not given back because the process ends with it.
  if (units > kStackConversionUnits) {
    buffer = static_cast<char16_t*>(
        Memory_Alloc(static_cast<std::size_t>(units) * sizeof(char16_t), __FILE__, __LINE__));
    if (buffer == nullptr) return -1;
  }
  CharCode_ConvertString(text, -1, kCodePageUtf16, buffer, units * static_cast<int>(sizeof(char16_t)),
                         g_WideCodePage);
  SystemWin_ExitWithText(buffer);
}

int Library_FailWithFormat(const char16_t* format, ...) {
  char16_t text[kFailFormatUnits];
  va_list arguments;
  va_start(arguments, format);
  Text_FormatV(kCodePageUtf16, 1, g_NarrowCodePage, g_WideCodePage, text, kFailFormatUnits, format,
               arguments);
  va_end(arguments);
  return SystemWin_ExitWithUtf16(text);
}

}  // namespace RuZiv
