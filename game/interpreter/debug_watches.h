#pragma once
// The picture watch of test play: picture numbers whose commands the picture
// command logs to the debug log; filled by the debug-text command (the value
// watch is g_WatchedVariables).

#include <cstdint>
#include <set>
#include <string>

extern std::set<std::int32_t> g_WatchedPictures;

// The tail of a watch line: where the running command is, then the line end
// ("\r\n     -->[MapEv%d/ｺﾓﾝ%d/%d行]\r\n", each event only when one runs).
std::string WatchLogPlace();

// While the debug window is open, one line for every watched number of
// first..last: "# PictureWatch=> n <operation>" and the place.
void LogPictureWatch(std::int32_t first, std::int32_t last, const char* operation);
