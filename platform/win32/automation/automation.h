#pragma once
// A scripted run of the whole program for end-to-end tests, switched on by
// environment variables that only such a test sets (automation_plan.h lists
// them). Off, every call here does nothing. On, from the program's start:
// the platform clock is a stepped one (stepped_clock.h); the keys of the
// plan are put into SDL's event queue between frames, as a keyboard would;
// the frames of the plan are to be saved as PNG files by the graphics layer
// (CaptureFileForThisFrame); and after the plan's last frame the game
// window is asked to close, as by its close box.
//
// A plan that cannot be read ends the program at start with exit code 2
// and a line on stderr.

#include <cstdint>
#include <string>

#include "platform/win32/automation/automation_plan.h"

namespace win32::automation {

bool IsOn();

// The file the game's frame now being drawn is to be saved to before it is
// presented; empty when it is not captured (or the automation is off).
std::string CaptureFileForThisFrame();

// Notes a value of the game's state for the frame now being made, as a line
// "frame NNNNN NAME VALUE" of the file RecordedValuesPath gives, so that a
// test can check what the screen does not show. Nothing while the
// automation is off or has no capture folder.
void RecordValue(const char* name, std::int64_t value);

// The game presented a frame: the clock steps to the next frame, the key
// changes of the next frame are fed, and after the last frame the window is
// asked to close.
void FramePresented();

// For tests of the automation itself: runs `plan` from now on as if the
// environment had given it (the stepped clock starts on this thread), and
// ends it again, putting the system clock back.
void StartAutomation(const AutomationPlan& plan);
void StopAutomation();

}  // namespace win32::automation
