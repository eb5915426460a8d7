#pragma once
// What a scripted run of the whole program does, as the environment of an
// end-to-end test gives it. Nothing here is on in a normal run: every
// variable below is set only by a test.
//
//   RUZIV_AUTOMATION_FRAMES=N        switches the automation on; after the
//                                    game's N-th frame the game window is
//                                    asked to close, as by its close box
//   RUZIV_AUTOMATION_KEYS=F:KEY[:H],...
//                                    the key KEY (an SDL scancode name such
//                                    as Return, Down or Z) goes down before
//                                    frame F (2 or later) and up H frames
//                                    later (2 when H is left out)
//   RUZIV_AUTOMATION_CAPTURES=F,...  frames whose picture is saved as
//   RUZIV_AUTOMATION_CAPTURE_FOLDER=DIR
//                                    DIR/frame-NNNNN.png, NNNNN the frame
//                                    number in five digits; values the game
//                                    records go to DIR/recorded-values.txt
//   RUZIV_AUTOMATION_FRAME_MS=M      the platform clock's frame time in
//                                    milliseconds (default 1000 / 60)
//   RUZIV_AUTOMATION_SOUND_FILE=FILE the sound output is written to FILE
//                                    instead of a device, one frame time
//                                    of it for each frame presented
//   RUZIV_AUTOMATION_PROGRESS_FILE=FILE
//                                    FILE holds the number of frames
//                                    presented so far (progress_file.h),
//                                    for a script that tells a slow run
//                                    from a stuck one
//
// Frames count the game's flips from 1. Under the automation the platform
// clock is a stepped one (stepped_clock.h), so a run is the same each time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win32::automation {

struct KeyPress {
  std::int64_t frame = 0;
  std::string key;  // SDL scancode name
  std::int64_t holdFrames = 2;

  bool operator==(const KeyPress&) const = default;
};

struct AutomationPlan {
  std::int64_t lastFrame = 0;
  std::vector<KeyPress> keys;
  std::vector<std::int64_t> captures;
  std::string captureFolder;
  std::int64_t frameNanoseconds = 16'666'667;
  std::string soundFile;
  std::string progressFile;

  bool operator==(const AutomationPlan&) const = default;
};

// The plan the variables read through `lookup` give (null for a variable
// that is not set); nothing when RUZIV_AUTOMATION_FRAMES is not set. A value
// that cannot be read is an error: `error` receives a line naming it and the
// result is nothing, so that a test's mistake never passes as a normal run.
std::optional<AutomationPlan> ReadAutomationPlan(const std::function<const char*(const char*)>& lookup,
                                                 std::string* error);

// The file a capture of `frame` is written to.
std::string CapturePath(const AutomationPlan& plan, std::int64_t frame);
// The file recorded values are appended to: "recorded-values.txt" in the
// capture folder.
std::string RecordedValuesPath(const AutomationPlan& plan);

}  // namespace win32::automation
