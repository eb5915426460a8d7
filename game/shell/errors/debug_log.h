#pragma once
// The debug log: the text the test-play debug window shows the tail of. Event
// commands and the error report append to it (Shift-JIS, "\r\n" line ends);
// it lives for the whole run.

#include <cstdint>
#include <string>
#include <string_view>

extern std::string g_DebugLogText;
// 1 while the test-play debug window is shown; the value watch logs only then.
extern std::int32_t g_DebugWindowOpen;
// 1 after every append, so that the debug window refreshes its text.
extern std::int32_t g_DebugLogChanged;

void AppendDebugLog(std::string_view text);
