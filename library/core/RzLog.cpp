/*
 * Collects log text in one process-wide string and remembers the last error beside it. Log_Printf
 * and Log_AddErrorRecord hand their text to Log_Add, which puts in the tabs. One mutex guards the
 * shared state; it is not recursive, so it must be released before Log_Add is called.
 */
#include "library/core/RzLog.h"

#include <cstdarg>
#include <mutex>

#include "library/core/RzChar.h"
#include "library/core/RzTextFormat.h"

namespace RuZiv {
namespace {

constexpr int kPrintfUnits = 1024;

struct LogState {
  std::mutex mutex;
  std::u16string text;
  int indent = 0;
  bool midLine = false;
  std::int32_t lastErrorCode = 0;
  std::u16string lastErrorText;
};

LogState& state() {
  static LogState* instance = new LogState;  // lives to the end of the process
  return *instance;
}

}  // namespace

int Log_Add(const char16_t* text) {
  if (text == nullptr) return -1;
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Tabs wait for a line's first character: with indent 2, "a\nb" becomes two tabs, a, line feed,
  // two tabs, b, and the line stays open.
  for (const char16_t* p = text; *p != 0; ++p) {
    if (!s.midLine) {
      s.text.append(static_cast<std::size_t>(s.indent), u'\t');
      s.midLine = true;
    }
    s.text += *p;
    if (*p == u'\n') s.midLine = false;
  }
  return 0;
}

int Log_Printf(const char16_t* format, ...) {
  CharCode_InitDefaults();
  char16_t line[kPrintfUnits + 1];
  va_list arguments;
  va_start(arguments, format);
  const int length = Text_FormatV(kCodePageUtf16, 1, g_NarrowCodePage, kCodePageUtf16, line, kPrintfUnits,
                                  format, arguments);
  va_end(arguments);
  // A negative length counts as an empty line. The two writes below need `end` to be at most 1023.
  const int end = length > 0 ? length : 0;
  line[end] = u'\n';
  line[end + 1] = 0;
  return Log_Add(line);
}

int Log_AddErrorRecord(std::int32_t code, const char16_t* text) {
  {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lastErrorCode = code;
    s.lastErrorText = text != nullptr ? text : u"";
  }
  Log_Add(text);
  return -1;
}

int Log_IndentIn() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  ++s.indent;
  return 0;
}

int Log_IndentOut() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.indent > 0) --s.indent;
  return 0;
}

std::u16string Log_GetMemoryText() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.text;
}

void Log_ClearMemoryText() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.text.clear();
  // Without these resets the next text would continue a line that is gone. The last error is kept.
  s.indent = 0;
  s.midLine = false;
}

}  // namespace RuZiv
