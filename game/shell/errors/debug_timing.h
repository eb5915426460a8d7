#pragma once
// A stopwatch for the debug log: how long passed between two marks, and the
// sum of the last ten such intervals.

#include <string_view>

// Appends `text`, the milliseconds since the previous call (since the
// system timer's start for the first), "\r\n[", the sum of the last ten
// intervals, "]" and "\r\n" to the debug log.
void DebugLogElapsed(std::string_view text);
