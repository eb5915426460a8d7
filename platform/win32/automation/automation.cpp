/*
 * Drives a scripted run from a single driver object that holds the plan, the stepped clock and the
 * frame count. The driver is made during static initialization if the environment asks for one, or
 * by StartAutomation in tests; while there is none, the query functions return empty or zero
 * values. FramePresented moves the run forward: it counts the frame, steps the clock, calls the
 * listener and queues the input for the next frame. The other functions derive their answers from
 * the plan and that count.
 */
#include "platform/win32/automation/automation.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/win32/automation/progress_file.h"
#include "platform/win32/automation/stepped_clock.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32::automation {

namespace {

// The clock is tied to the thread that constructs the driver, so construction has to happen on the
// thread that presents frames.
struct Driver {
  Driver(const AutomationPlan& runPlan, bool sleepForReal)
      : plan(runPlan), clock(runPlan.frameNanoseconds, std::this_thread::get_id(), sleepForReal) {
    if (!plan.progressFile.empty()) progress = std::make_unique<ProgressFile>(plan.progressFile);
  }

  AutomationPlan plan;
  SteppedClock clock;
  // Null when the plan names no progress file.
  std::unique_ptr<ProgressFile> progress;
  // Frames presented so far.
  std::int64_t frames = 0;
  // Guards frameListener only; the frame count and the plan are read without it.
  std::mutex listenerMutex;
  std::function<void(std::int64_t)> frameListener;
};

// The id of the shown top-level SDL window (the game's); 0 when none.
Uint32 GameWindowId() {
  std::lock_guard lock(sdl::Mutex());
  for (const auto& [handle, record] : window_detail::TheRegistry().windows) {
    // Child windows, windows without an SDL window and windows being destroyed are passed over;
    // the first one left in the registry's order is taken.
    if (record->native != nullptr && record->parent == nullptr && !record->destroying)
      return SDL_GetWindowID(record->native);
  }
  return 0;
}

// Fills in both the physical key and the key symbol, the latter looked up from the scancode under
// the current keyboard layout, since a reader of the event may look at either.
void PushKey(const KeyPress& press, bool down, Uint32 window) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = window;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_GetScancodeFromName(press.key.c_str());
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  std::lock_guard lock(sdl::Mutex());
  SDL_PushEvent(&event);
}

void PushClose(Uint32 window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = window;
  std::lock_guard lock(sdl::Mutex());
  SDL_PushEvent(&event);
}

// Made at the program's start, before anything reads the clock, on the
// thread that runs main().
Driver* StartFromEnvironment() {
  std::string error;
  std::optional<AutomationPlan> plan =
      ReadAutomationPlan([](const char* name) { return std::getenv(name); }, &error);
  // No plan and no error text means the automation was not requested; only a plan that was
  // requested but is faulty ends the process.
  if (!plan && !error.empty()) {
    std::fprintf(stderr, "automation: %s\n", error.c_str());
    // Ends at once, without static destructors or exit handlers, as other files' static objects
    // may not have been built yet.
    std::_Exit(2);
  }
  if (!plan) return nullptr;
  // The plan reader accepts any non-empty key name, so names are checked against SDL here, before
  // the run begins.
  for (const KeyPress& press : plan->keys) {
    if (SDL_GetScancodeFromName(press.key.c_str()) == SDL_SCANCODE_UNKNOWN) {
      std::fprintf(stderr, "automation: no key is named \"%s\"\n", press.key.c_str());
      std::_Exit(2);
    }
  }
  // Lives until the process ends: the clock is read to the very end.
  auto* driver = new Driver(*plan, true);
  if (driver->progress != nullptr && !driver->progress->IsOpen()) {
    std::fprintf(stderr, "automation: cannot write the progress file \"%s\": %s\n", plan->progressFile.c_str(),
                 std::strerror(errno));
    std::_Exit(2);
  }
  SetClockSource(&driver->clock);
  return driver;
}

// Until this initializer has run the pointer is null, so a call from another file's static
// initialization finds the automation off.
Driver* g_driver = StartFromEnvironment();

}  // namespace

bool IsOn() { return g_driver != nullptr; }

std::string CaptureFileForThisFrame() {
  if (g_driver == nullptr) return {};
  // The count covers frames already presented, so the frame being drawn is one ahead: after 4
  // presented frames this is 5.
  const std::int64_t frame = g_driver->frames + 1;
  const std::vector<std::int64_t>& captures = g_driver->plan.captures;
  if (std::find(captures.begin(), captures.end(), frame) == captures.end()) return {};
  return CapturePath(g_driver->plan, frame);
}

void RecordValue(const char* name, std::int64_t value) {
  if (g_driver == nullptr || g_driver->plan.captureFolder.empty()) return;
  // Opened for appending and closed again for each value, so lines already written survive if the
  // process ends abruptly. A file that cannot be opened drops the value silently.
  std::FILE* file = std::fopen(RecordedValuesPath(g_driver->plan).c_str(), "a");
  if (file == nullptr) return;
  std::fprintf(file, "frame %05lld %s %lld\n", static_cast<long long>(g_driver->frames + 1), name,
               static_cast<long long>(value));
  std::fclose(file);
}

void FramePresented() {
  if (g_driver == nullptr) return;
  Driver& driver = *g_driver;
  // Counted first, because RunNanoseconds and the next frame's number below are computed from it.
  ++driver.frames;
  if (driver.progress != nullptr) driver.progress->Write(driver.frames);
  driver.clock.FramePresented();
  {
    std::lock_guard lock(driver.listenerMutex);
    // Runs with the mutex held, so the listener must not call SetFrameListener, which would lock
    // the same mutex again.
    if (driver.frameListener) driver.frameListener(RunNanoseconds());
  }
  const std::int64_t next = driver.frames + 1;
  const Uint32 window = GameWindowId();
  for (const KeyPress& press : driver.plan.keys) {
    // A key with frame 5 and hold 2 goes down after frame 4 is presented and up after frame 6, so
    // the game sees it held for frames 5 and 6.
    if (press.frame == next) PushKey(press, true, window);
    if (press.frame + press.holdFrames == next) PushKey(press, false, window);
  }
  // The test is for equality, so the close request is sent once even if the game goes on
  // presenting frames.
  if (driver.frames == driver.plan.lastFrame) PushClose(window);
}

std::int64_t RunNanoseconds() {
  return g_driver == nullptr ? 0 : g_driver->frames * g_driver->plan.frameNanoseconds;
}

std::string SoundFile() { return g_driver == nullptr ? std::string() : g_driver->plan.soundFile; }

void SetFrameListener(std::function<void(std::int64_t runNanoseconds)> listener) {
  if (g_driver == nullptr) return;
  std::lock_guard lock(g_driver->listenerMutex);
  g_driver->frameListener = std::move(listener);
}

void StartAutomation(const AutomationPlan& plan) {
  StopAutomation();
  g_driver = new Driver(plan, false);
  SetClockSource(&g_driver->clock);
}

void StopAutomation() {
  if (g_driver == nullptr) return;
  // The system clock returns before the driver is deleted, because the clock source points into
  // the driver.
  SetClockSource(nullptr);
  delete g_driver;
  g_driver = nullptr;
}

}  // namespace win32::automation
