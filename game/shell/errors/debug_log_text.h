#pragma once
// What the debug window makes of the debug log: the tail its log view shows,
// the text its save button writes, and where the window stands.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/windows/window_types.h"

// The most of the log the view shows at once, in bytes.
inline constexpr std::size_t kDebugLogViewBytes = 2000;

// The last kDebugLogViewBytes bytes of `log` (all of it when shorter), with
// the backslash codes turned back into backslashes. The cut is by bytes and
// may split a double-byte character at the start.
std::string DebugLogViewText(std::string_view log);

// `log` as the save writes it before text mode adds the CRs back: every
// "\r\n" becomes "\n" (searching again from the start after each, so a run
// of CRs before a line feed goes with it), and the backslash codes become
// backslashes.
std::string DebugLogFileText(std::string_view log);

// The debug window's left edge: 2 pixels right of the game window, but at
// most 200 pixels inside the monitor's right edge.
win32::LONG DebugWindowLeft(const win32::RECT& gameWindow, const win32::RECT& monitor);
