#include "library/core/log/RzLog.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "library/core/log/RzLog_Internal.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzCurrentDirectory.h"
#include "library/core/system/RzLayerHooks.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextConverted.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/threads/RzThread.h"

namespace RuZiv {
namespace {

using log_detail::LogLineWriter;
using log_detail::LogPath;

constexpr char16_t kFileName[] = u"Log.txt";
constexpr int kDirectoryUnits = 1536;
constexpr int kLastErrorUnits = 4096;
constexpr int kPrintfUnits = 1024;
constexpr int kPrintfWideUnits = 2048;

struct LogState {
  std::atomic<int> opened{0};
  std::atomic<int> outputOff{0};
  std::atomic<int> indent{0};
  // Under the lock from here on.
  std::int32_t startTime = 0;
  int midLine = 0;
  int directorySet = 0;
  char16_t directory[kDirectoryUnits] = {};
  LogPath path = {};
  // Created on first use and kept to the end of the process, so that a
  // thread still writing when the log is closed never meets a deleted lock.
  SysLock lock;
  std::once_flag lockCreated;
};

LogState& State() {
  static LogState* state = new LogState;  // lives to the end of the process
  return *state;
}

void EnterLock(LogState& s) {
  std::call_once(s.lockCreated, [&s] { SysLock_Init(&s.lock); });
  SysLock_Enter(&s.lock, __FILE__, __LINE__);
}

struct LastError {
  std::mutex mutex;
  std::int32_t code = 0;
  char16_t text[kLastErrorUnits + 1] = {};
};

LastError& TheLastError() {
  static LastError* lastError = new LastError;  // lives to the end of the process
  return *lastError;
}

void KeepLastError(std::int32_t code, const char16_t* text) {
  LastError& e = TheLastError();
  std::lock_guard lock(e.mutex);
  e.code = code;
  WideText_CopyChars(e.text, static_cast<int>(sizeof e.text), text, kLastErrorUnits);
}

// Text of any code page written as UTF-16: as it is when it already is,
// else converted.
int WriteConverted(std::int32_t code, const void* text, int codePage) {
  if (text == nullptr) return code != 0 ? -1 : 0;
  CharCode_InitDefaults();
  if (codePage == kCodePageUtf16) return Log_WriteLine(code, static_cast<const char16_t*>(text));
  const int length = Text_Length(codePage, text);
  if (length < 0) return -1;
  const ConvertedText converted(text, length, codePage, kCodePageUtf16);
  if (converted.get() == nullptr) return -1;
  return Log_WriteLine(code, converted.get());
}

// "dir" + "\" + "Log.txt" in both forms.
void BuildPath(LogState& s) {
  const int length = Text_Length(kCodePageUtf16, s.directory);
  WideText_CopyBounded(s.path.wide, static_cast<int>(sizeof s.path.wide), s.directory);
  if (length > 0 && s.directory[length - 1] != u'\\' && s.directory[length - 1] != u'/')
    WideText_AppendBounded(s.path.wide, static_cast<int>(sizeof s.path.wide), u"\\");
  WideText_AppendBounded(s.path.wide, static_cast<int>(sizeof s.path.wide), kFileName);
  CharCode_ConvertString(s.path.wide, -1, kCodePageUtf16, s.path.narrow,
                         static_cast<int>(sizeof s.path.narrow), g_NarrowCodePage);
}

// Under the lock. `currentDirectory` is used when no folder was set.
int OpenLocked(LogState& s, const char16_t* currentDirectory) {
  if (s.opened.load() != 0 || s.outputOff.load() != 0) return 0;
  CharCode_InitDefaults();
  if (s.directorySet == 0) {
    WideText_CopyBounded(s.directory, static_cast<int>(sizeof s.directory), currentDirectory);
    s.directorySet = 1;  // remembered for the rest of the run
  }
  BuildPath(s);
  log_detail::LogFile_Create(s.path);
  s.indent.store(0);
  s.midLine = 0;
  s.startTime = Clock_GetMilliseconds();
  s.opened.store(1);
  return 0;
}

// The time stamp and the indentation that begin a line.
void PutLineStart(LogState& s, LogLineWriter& writer) {
  // The millisecond clock has 31 bits; the mask keeps a wrapped difference right.
  const std::int32_t elapsed = Clock_MillisecondsBetween(s.startTime, Clock_GetMilliseconds());
  char16_t stamp[32];
  WideText_Format(stamp, 32, u"%d:", elapsed);
  writer.Put(stamp);
  for (int i = s.indent.load(); i > 0; --i) writer.Put(u'\t');
}

// Bare line feeds become CR LF until the first line feed that already has
// its carriage return; from there on the text goes out as it is.
void PutText(const char16_t* text, LogLineWriter& writer) {
  bool asItIs = false;
  char16_t previous = 0;
  for (const char16_t* p = text; *p != 0; ++p) {
    if (!asItIs && *p == u'\n') {
      if (previous == u'\r') {
        asItIs = true;
      } else {
        writer.Put(u'\r');
      }
    }
    writer.Put(*p);
    previous = *p;
  }
}

// Formats into `units` of a buffer with room for two more, and appends "\n".
template <typename Char>
void FormatLine(int codePage, int wideFormat, int narrowCodePage, int wideCodePage, Char* line, int units,
                const Char* format, va_list arguments) {
  const int length =
      Text_FormatV(codePage, wideFormat, narrowCodePage, wideCodePage, line, units, format, arguments);
  const int end = length > 0 ? length : 0;
  line[end] = static_cast<Char>('\n');
  line[end + 1] = 0;
}

}  // namespace

int Log_WriteLine(std::int32_t code, const char16_t* text) {
  const int result = code != 0 ? -1 : 0;
  if (text == nullptr) text = u"";
  if (code != 0) KeepLastError(code, text);
  LogState& s = State();
  if (s.outputOff.load() != 0) return result;
  if (s.opened.load() == 0 && Log_OpenFile() != 0) return -1;

  EnterLock(s);
  {
    LogLineWriter writer(s.path);
    if (s.midLine == 0) PutLineStart(s, writer);
    PutText(text, writer);
    s.midLine = writer.Last() != u'\n' ? 1 : 0;
  }
  SysLock_Leave(&s.lock);
  return result;
}

int Log_OpenFile() {
  LogState& s = State();
  if (s.opened.load() != 0 || s.outputOff.load() != 0) return 0;
  // Read outside the lock: reading the folder may allocate memory.
  char16_t currentDirectory[kDirectoryUnits];
  currentDirectory[0] = 0;
  if (g_LayerHooks.currentDirectory != nullptr) {
    g_LayerHooks.currentDirectory(currentDirectory, static_cast<int>(sizeof currentDirectory));
  } else {
    CurrentDirectory_Get(currentDirectory, static_cast<int>(sizeof currentDirectory));
  }
  EnterLock(s);
  const int result = OpenLocked(s, currentDirectory);
  SysLock_Leave(&s.lock);
  return result;
}

int Log_Close() {
  LogState& s = State();
  EnterLock(s);
  s.opened.store(0);
  SysLock_Leave(&s.lock);
  return 0;
}

void Log_SetDirectory(const char16_t* directory) {
  LogState& s = State();
  EnterLock(s);
  s.directorySet = directory != nullptr ? 1 : 0;
  WideText_CopyBounded(s.directory, static_cast<int>(sizeof s.directory),
                       directory != nullptr ? directory : u"");
  SysLock_Leave(&s.lock);
}

int Log_SetFileOutput(int enabled) {
  State().outputOff.store(enabled == 0 ? 1 : 0);
  return 0;
}

int Log_IndentIn() {
  State().indent.fetch_add(1);
  return 0;
}

int Log_IndentOut() {
  std::atomic<int>& indent = State().indent;
  int value = indent.load();
  while (value > 0 && !indent.compare_exchange_weak(value, value - 1)) {
  }
  return 0;
}

int Log_Add(const char16_t* text) { return WriteConverted(0, text, kCodePageUtf16); }

int Log_AddWide(const char16_t* text) {
  CharCode_InitDefaults();
  return WriteConverted(0, text, g_WideCodePage);
}

int Log_AddShiftJis(const char* text) { return WriteConverted(0, text, kCodePageShiftJis); }

int Log_AddNarrow(const char* text) {
  CharCode_InitDefaults();
  return WriteConverted(0, text, g_NarrowCodePage);
}

int Log_AddNarrowError(const char* text) {
  Log_AddNarrow(text);
  return -1;
}

int Log_AddErrorRecord(std::int32_t code, const char16_t* text) {
  WriteConverted(code, text != nullptr ? text : u"", kCodePageUtf16);
  return -1;
}

int Log_Printf(const char16_t* format, ...) {
  CharCode_InitDefaults();
  char16_t line[kPrintfUnits + 2];
  va_list arguments;
  va_start(arguments, format);
  FormatLine(kCodePageUtf16, 1, g_NarrowCodePage, kCodePageUtf16, line, kPrintfUnits, format, arguments);
  va_end(arguments);
  return Log_Add(line);
}

int Log_PrintfWide(const char16_t* format, ...) {
  CharCode_InitDefaults();
  char16_t line[kPrintfWideUnits + 2];
  va_list arguments;
  va_start(arguments, format);
  FormatLine(g_WideCodePage, 1, g_NarrowCodePage, g_WideCodePage, line, kPrintfWideUnits, format, arguments);
  va_end(arguments);
  return Log_AddWide(line);
}

int Log_PrintfShiftJis(const char* format, ...) {
  CharCode_InitDefaults();
  char line[kPrintfWideUnits + 2];
  va_list arguments;
  va_start(arguments, format);
  // A narrow format: "%s" takes a Shift-JIS string, "%S" a wide one.
  FormatLine(kCodePageShiftJis, 0, kCodePageShiftJis, g_WideCodePage, line, kPrintfWideUnits, format,
             arguments);
  va_end(arguments);
  return Log_AddShiftJis(line);
}

int Log_PrintfErrorRecord(std::int32_t code, const char16_t* format, ...) {
  CharCode_InitDefaults();
  char16_t line[kPrintfUnits + 2];
  va_list arguments;
  va_start(arguments, format);
  FormatLine(kCodePageUtf16, 1, g_NarrowCodePage, kCodePageUtf16, line, kPrintfUnits, format, arguments);
  va_end(arguments);
  return Log_AddErrorRecord(code, line);
}

std::u16string Log_GetMemoryText() {
  LogState& s = State();
  std::string bytes;
  EnterLock(s);
  if (s.opened.load() != 0) bytes = log_detail::LogFile_ReadAll(s.path);
  SysLock_Leave(&s.lock);
  return log_detail::LogFile_TextOf(bytes);
}

void Log_ClearMemoryText() {
  LogState& s = State();
  EnterLock(s);
  if (s.opened.load() != 0) log_detail::LogFile_Delete(s.path);
  s.opened.store(0);
  SysLock_Leave(&s.lock);
}

std::int32_t Log_GetLastErrorCode() {
  LastError& e = TheLastError();
  std::lock_guard lock(e.mutex);
  return e.code;
}

const char16_t* Log_GetLastErrorText() {
  LastError& e = TheLastError();
  std::lock_guard lock(e.mutex);
  return e.text;
}

}  // namespace RuZiv
