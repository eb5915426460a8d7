#pragma once
// The DirectDraw object that serves the vertical-blank wait where no
// Direct3D present waits itself (the software path, a minimised window).
// The wait sleeps for most of a refresh period, measured once, and blocks
// on the blank only for the last few milliseconds.

#include <cstdint>

namespace RuZiv {

// 0, or -1 (with an error record) when the object cannot be made.
int GraphicsApi_DirectDraw_Create();
// Releases the object when there is one. 0.
int GraphicsApi_DirectDraw_Release();
// Times up to 60 blanks until 10 periods in a row agree within 1 ms; the
// period stays unknown (-1) otherwise or without the object.
void GraphicsApi_DirectDraw_MeasureRefreshPeriod();
// Returns at the next vertical blank (at once without the object).
void GraphicsApi_DirectDraw_WaitVSync();
// The measured period in microseconds, -1 when unknown.
std::int64_t GraphicsApi_DirectDraw_RefreshPeriod();

}  // namespace RuZiv
