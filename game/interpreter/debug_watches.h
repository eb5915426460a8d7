#pragma once
// The picture watch of test play: picture numbers whose commands the picture
// and effect commands log to the debug log; filled by the debug-text command (the value
// watch is g_WatchedVariables).

#include <cstdint>
#include <set>
#include <string>

extern std::set<std::int32_t> g_WatchedPictures;

// One debug-log line per watched picture number in first..last, naming the
// operation (looked up in the message catalogue) and the running position;
// only while the debug window is open.
void LogPictureWatch(std::int32_t first, std::int32_t last, const char* operation);
