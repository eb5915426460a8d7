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
#include <functional>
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

// The game presented a frame: the progress file (if any) gets the new
// count, the clock steps to the next frame, the frame listener runs, the
// key changes of the next frame are fed, and after the last frame the
// window is asked to close.
void FramePresented();

// The file the sound output is to be written to instead of a device; empty
// when it is played as usual (or the automation is off).
std::string SoundFile();

// The time the run has reached: the frames presented so far times the frame
// time (0 while the automation is off).
std::int64_t RunNanoseconds();

// Runs `listener` on the main thread after each frame presented, with the
// time the run has reached then. One listener at a time; an empty one
// removes it.
void SetFrameListener(std::function<void(std::int64_t runNanoseconds)> listener);

// For tests of the automation itself: runs `plan` from now on as if the
// environment had given it (the stepped clock starts on this thread), and
// ends it again, putting the system clock back.
void StartAutomation(const AutomationPlan& plan);
void StopAutomation();

}  // namespace win32::automation
