#pragma once
// The picture watch of test play: picture numbers whose commands the picture
// command logs to the debug log; filled by the debug-text command (the value
// watch is g_WatchedVariables).

#include <cstdint>
#include <set>

extern std::set<std::int32_t> g_WatchedPictures;
