/*
 * Turns the automation's environment variables into a plan and builds the paths of its output
 * files. Variables are read through a lookup function, so a test can supply values without
 * touching the real environment. Reading stops at the first bad value, and no partly filled plan
 * is returned.
 */
#include "platform/win32/automation/automation_plan.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace win32::automation {

namespace {

// A whole decimal number of at least `minimum`.
bool ReadNumber(std::string_view text, std::int64_t minimum, std::int64_t* value) {
  // Eighteen digits is at most 999,999,999,999,999,999, which fits in 64 bits, so the sum below
  // cannot overflow. Signs and spaces are refused, and value is written only on success.
  if (text.empty() || text.size() > 18) return false;
  std::int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < minimum) return false;
  *value = number;
  return true;
}

// The parts are views into text and must not outlive it. Empty parts are kept, so "3,,5" gives
// three parts and a trailing comma adds an empty one, which the entry readers then reject.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// "5:Return:3" gives frame 5, key Return and hold 3, while "5:Return" keeps the default hold of 2.
// Frame 1 is refused because keys are fed only after a frame has been presented.
bool ReadKey(std::string_view entry, KeyPress* press) {
  const std::vector<std::string_view> parts = Split(entry, ':');
  if (parts.size() < 2 || parts.size() > 3 || parts[1].empty()) return false;
  if (!ReadNumber(parts[0], 2, &press->frame)) return false;
  press->key = std::string(parts[1]);
  return parts.size() == 2 || ReadNumber(parts[2], 1, &press->holdFrames);
}

}  // namespace

std::optional<AutomationPlan> ReadAutomationPlan(const std::function<const char*(const char*)>& lookup,
                                                 std::string* error) {
  const char* frames = lookup("RUZIV_AUTOMATION_FRAMES");
  // Only an unset variable means off, and error is then left untouched; a variable set to nothing
  // fails as a number below.
  if (frames == nullptr) return std::nullopt;
  const auto fail = [&](const char* variable, std::string_view value) {
    *error = std::string(variable) + " cannot be read: \"" + std::string(value) + "\"";
    return std::nullopt;
  };

  AutomationPlan plan;
  if (!ReadNumber(frames, 1, &plan.lastFrame)) return fail("RUZIV_AUTOMATION_FRAMES", frames);
  // An empty list counts as no keys, unlike the file variables below, where an empty value is an
  // error.
  if (const char* keys = lookup("RUZIV_AUTOMATION_KEYS"); keys != nullptr && *keys != '\0') {
    for (std::string_view entry : Split(keys, ',')) {
      KeyPress press;
      if (!ReadKey(entry, &press)) return fail("RUZIV_AUTOMATION_KEYS", entry);
      plan.keys.push_back(press);
    }
  }
  if (const char* captures = lookup("RUZIV_AUTOMATION_CAPTURES"); captures != nullptr && *captures != '\0') {
    for (std::string_view entry : Split(captures, ',')) {
      std::int64_t frame = 0;
      if (!ReadNumber(entry, 1, &frame)) return fail("RUZIV_AUTOMATION_CAPTURES", entry);
      plan.captures.push_back(frame);
    }
    // The folder is looked up only when captures are listed, so without captures it stays empty
    // and recorded values are not written either.
    const char* folder = lookup("RUZIV_AUTOMATION_CAPTURE_FOLDER");
    if (folder == nullptr || *folder == '\0') return fail("RUZIV_AUTOMATION_CAPTURE_FOLDER", "");
    plan.captureFolder = folder;
  }
  if (const char* frameMs = lookup("RUZIV_AUTOMATION_FRAME_MS"); frameMs != nullptr) {
    std::int64_t milliseconds = 0;
    if (!ReadNumber(frameMs, 1, &milliseconds)) return fail("RUZIV_AUTOMATION_FRAME_MS", frameMs);
    // A value of 20 gives 20,000,000 nanoseconds; when the variable is unset, the plan's default
    // stays.
    plan.frameNanoseconds = milliseconds * 1'000'000;
  }
  if (const char* soundFile = lookup("RUZIV_AUTOMATION_SOUND_FILE"); soundFile != nullptr) {
    if (*soundFile == '\0') return fail("RUZIV_AUTOMATION_SOUND_FILE", "");
    plan.soundFile = soundFile;
  }
  if (const char* progressFile = lookup("RUZIV_AUTOMATION_PROGRESS_FILE"); progressFile != nullptr) {
    if (*progressFile == '\0') return fail("RUZIV_AUTOMATION_PROGRESS_FILE", "");
    plan.progressFile = progressFile;
  }
  return plan;
}

std::string CapturePath(const AutomationPlan& plan, std::int64_t frame) {
  // Room for the longest 64-bit number with its prefix and extension. Frame 7 gives
  // "frame-00007.png", and numbers beyond five digits are written in full.
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(frame));
  return plan.captureFolder + "/" + name;
}

std::string RecordedValuesPath(const AutomationPlan& plan) {
  return plan.captureFolder + "/recorded-values.txt";
}

}  // namespace win32::automation
