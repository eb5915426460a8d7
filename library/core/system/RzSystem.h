#pragma once
// The layer's run state: the message pump's entry, the end request, the
// fatal exit, the local time and the clipboard. Start-up and shutdown are
// the application room's (library/app/RzLibrary.h).
//
// The game calls Library_PumpMessages once per frame (and in its waiting
// loops) until it returns -1. Inside the layer SystemWin_ProcessMessages is
// also called by code that must wait for something.

#include <cstdint>

namespace RuZiv {

// The six-int local time record of the layer.
struct CalendarTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// The start-up directory: 3072 bytes.
inline constexpr int kStartupDirectoryUnits = 1536;

struct SystemWinState {
  // 1 from the point in start-up where window, input, sound and graphics
  // are up until the end begins.
  int started;
  // 1 while SystemWin_Startup runs: the window placement then keeps a
  // position request.
  int startupUnderway;
  // Set when the program should end (a quit message, a failed start).
  int endRequested;
  // Stays 0 in this system: every load runs on the calling thread.
  int asyncLoading;
  // Set while the pump runs the input-string step, which may pump again.
  int pumpReentryGuard;
  // The current directory at start-up, restored at the end.
  char16_t startupDirectory[kStartupDirectoryUnits];
};

extern SystemWinState g_SystemWin;

// ---- Public entry points --------------------------------------------------

// 0, or -1 once the program must end.
int Library_PumpMessages();
// Waits while pumping; returns early (also with 0) when the pump reports
// the end.
int Library_WaitMs(int milliseconds);
int Library_SetEndRequest();
int Library_ClearEndRequest();
int Library_IsEndRequested();
int Library_SetAsyncLoading(int flag);
int Library_IsAsyncLoading();
// Formats into 1024 UTF-16 units (string arguments in the narrow and wide
// code pages) and ends as SystemWin_ExitWithUtf16.
int Library_FailWithFormat(const char16_t* format, ...);

// UTF-16 text. With a null buffer: the clipboard block's size in bytes + 1;
// with a buffer of `bufferBytes` bytes: 0 after copying the text with its
// terminator, cut to what the buffer holds (the clipboard may have changed
// since the size was asked for); -1 when there is no text or no clipboard,
// or the buffer cannot hold even a terminator.
int Clipboard_ReadText(char16_t* buffer, int bufferBytes);
// 0.
int Clipboard_WriteText(const char16_t* text);

// ---- Inside the layer -----------------------------------------------------

// One call of the message pump: 0, or -1 once the quit flag is set.
int SystemWin_ProcessMessages();
// Logs the text, ends the layer and the process with exit code -1.
[[noreturn]] void SystemWin_ExitWithText(const char16_t* text);
// UTF-16 text: converted to the wide code page first. Returns -1 only when
// the conversion buffer cannot be had.
int SystemWin_ExitWithUtf16(const char16_t* text);
int SystemWin_GetLocalTime(CalendarTime* time);

}  // namespace RuZiv
