#pragma once
// The layer's log. Texts are UTF-16; a text that does not end with a line
// feed leaves the line open for the next one, and every new line starts
// with one tab per indent level.
//
// For now the log is kept in memory only (Log_GetMemoryText); the log file
// `Log.txt` with its time stamps takes over behind the same functions.

#include <cstdint>
#include <string>

namespace RuZiv {

// 0, or -1 when nothing could be written.
int Log_Add(const char16_t* text);
// Formats with the layer's formatter (Text_FormatV) into at most 1024
// units, appends "\n" and adds the line. "%s" takes a UTF-16 string, "%S"
// a string in the narrow code page.
int Log_Printf(const char16_t* format, ...);
// Logs the text and keeps it with the code as the layer's last error; -1.
int Log_AddErrorRecord(std::int32_t code, const char16_t* text);
// One tab more or less for the following lines (never below 0); 0.
int Log_IndentIn();
int Log_IndentOut();

// Everything logged so far, and forgetting it.
std::u16string Log_GetMemoryText();
void Log_ClearMemoryText();

}  // namespace RuZiv
