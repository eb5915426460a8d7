#pragma once
// The layer's log, `Log.txt`, in the folder that is current when the log is
// first written (the game's folder). The file is made anew at every run:
// UTF-8 with a byte-order mark, one line per text, each line the
// milliseconds since the file was made, ":", one tab per indent level and
// the text, ended by CR LF. A text that does not end with a line feed
// leaves the line open, and the next text continues it without time or
// indentation.
//
// The file is opened and closed for every text, so that it survives a
// crash; a lock keeps the lines of different threads apart. The log never
// allocates memory while it holds that lock: the heap logs while holding
// its own lock, so the order is always memory first, then log.

#include <cstdint>
#include <string>

namespace RuZiv {

// Error codes of the layer's error records.
inline constexpr std::int32_t kErrorLibraryStart = 0x1010001;
inline constexpr std::int32_t kErrorSecondInstance = 0x1010002;
inline constexpr std::int32_t kErrorWindowCreation = 0x1010003;
inline constexpr std::int32_t kErrorLoaderThreads = 0x1010004;
inline constexpr std::int32_t kErrorDirectDrawObject = 0x1020001;
inline constexpr std::int32_t kErrorDirectDrawInit = 0x1020002;
inline constexpr std::int32_t kErrorUnsupportedColorMode = 0x1020003;
inline constexpr std::int32_t kErrorScreenModeChange = 0x1020004;

// All return 0, or -1 when nothing could be written (the log cannot be
// opened, or a text cannot be converted for lack of memory). The error
// record forms return -1 in every case.

// UTF-16 text.
int Log_Add(const char16_t* text);
// Text in the layer's wide code page.
int Log_AddWide(const char16_t* text);
// Shift-JIS (code page 932) text.
int Log_AddShiftJis(const char* text);
// Text in the layer's narrow code page.
int Log_AddNarrow(const char* text);
int Log_AddNarrowError(const char* text);
// Formats with the layer's formatter, appends "\n" and adds the line.
// UTF-16 format into 1024 units: "%s" takes a UTF-16 string, "%S" one in the
// narrow code page.
int Log_Printf(const char16_t* format, ...);
// Wide-code-page format into 2048 units.
int Log_PrintfWide(const char16_t* format, ...);
// Shift-JIS format into 2048 bytes.
int Log_PrintfShiftJis(const char* format, ...);
// Logs the text and keeps code and text as the layer's last error.
int Log_AddErrorRecord(std::int32_t code, const char16_t* text);
int Log_PrintfErrorRecord(std::int32_t code, const char16_t* format, ...);

// One tab more or less for the following lines (never below 0).
int Log_IndentIn();
int Log_IndentOut();
// 0 switches every log output off (file and debugger), non-zero on again.
int Log_SetFileOutput(int enabled);
// Makes the file (deleting an old one) when it is not open and output is
// on; writing opens it on demand.
int Log_OpenFile();
// Ends the log: the next text makes a new file.
int Log_Close();

// The core of every call: the text (wide code page) into the file; a
// non-zero code also makes it the last error.
int Log_WriteLine(std::int32_t code, const char16_t* text);

// The folder the log is written to from now on (wide code page), in place
// of the current folder; null goes back to taking the current folder. The
// folder is remembered for the rest of the run, so tests and tools call
// this before the log is opened (or after Log_Close).
void Log_SetDirectory(const char16_t* directory);

// Reading the log back, for tests and tools: the text of the file since it
// was made, without the byte-order mark and the time stamps, with LF line
// ends (UTF-16); empty while the log is not open.
std::u16string Log_GetMemoryText();
// Starts the log afresh: the file goes, and the next text makes a new one.
void Log_ClearMemoryText();

// The last error record: its code (0 when none) and its text (up to 4096
// units, wide code page).
std::int32_t Log_GetLastErrorCode();
const char16_t* Log_GetLastErrorText();

}  // namespace RuZiv
