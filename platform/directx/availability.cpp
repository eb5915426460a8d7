/*
 * Decides whether an interface offers a device by asking three sources in turn: a switch set by
 * SetAvailable, the path named in the environment, and the program's default. The switches and the
 * default are process-wide atomics, while the environment is read again at each question that gets
 * as far as the drawing path. WhyUnavailable goes through the same order to put the refusal into
 * words.
 */
#include "platform/directx/availability.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace directx {
namespace {

// -1: the normal run's answer; 0 or 1: set by a test.
std::atomic<int> g_direct3d11{-1};
std::atomic<int> g_direct3d9{-1};
std::atomic<int> g_directDraw{-1};
// The path of a run that does not name one.
std::atomic<DrawingPath> g_defaultDrawingPath{DrawingPath::Software};

// DirectDraw leaves the switch and takes the final return, which also gives a value outside the
// enumeration a flag to refer to.
std::atomic<int>& FlagOf(Interface which) {
  switch (which) {
    case Interface::Direct3D11:
      return g_direct3d11;
    case Interface::Direct3D9:
      return g_direct3d9;
    case Interface::DirectDraw:
      break;
  }
  return g_directDraw;
}

bool NormalRunAnswer(Interface which) {
  switch (which) {
    case Interface::Direct3D11:
    case Interface::Direct3D9:
      return ChosenDrawingPath() == DrawingPath::Hardware;
    case Interface::DirectDraw:
      break;
  }
  return true;
}

// The path RUZIV_DRAWING names; none when it is unset or empty.
std::optional<DrawingPath> PathNamedByEnvironment() {
  const char* value = std::getenv(kDrawingPathVariable);
  // getenv returns null for an unset variable; turning that into an empty string lets one test
  // cover both cases.
  const std::string chosen = value != nullptr ? value : "";
  if (chosen.empty()) return std::nullopt;
  if (chosen == "hardware") return DrawingPath::Hardware;
  // The comparison is exact: "Hardware" with a capital is reported and draws in software.
  if (chosen != "software") {
    static std::once_flag reported;
    std::call_once(reported, [&chosen] {
      std::fprintf(stderr, "%s=%s names no drawing path (software or hardware): drawing in software\n",
                   kDrawingPathVariable, chosen.c_str());
    });
  }
  return DrawingPath::Software;
}

}  // namespace

void SetAvailable(Interface which, bool available) { FlagOf(which) = available ? 1 : 0; }

bool IsAvailable(Interface which) {
  // Read once, so the test and the answer use the same value even if another thread changes the
  // switch in between.
  const int set = FlagOf(which);
  return set < 0 ? NormalRunAnswer(which) : set == 1;
}

void RestoreAvailability() {
  for (const Interface which : {Interface::Direct3D11, Interface::Direct3D9, Interface::DirectDraw}) FlagOf(which) = -1;
}

void SetDefaultDrawingPath(DrawingPath path) { g_defaultDrawingPath = path; }

DrawingPath ChosenDrawingPath() {
  const std::optional<DrawingPath> named = PathNamedByEnvironment();
  return named.has_value() ? *named : g_defaultDrawingPath.load();
}

bool HardwareAskedFor(Interface which) {
  const int set = FlagOf(which);
  if (set >= 0) return set == 1;
  // An empty optional equals no path, so a hardware path that is only the default gives false
  // here.
  return PathNamedByEnvironment() == DrawingPath::Hardware;
}

std::string WhyUnavailable(Interface which) {
  if (IsAvailable(which)) return "";
  // The interface is known to be unavailable here, so a flag that is not -1 can only be 0.
  if (FlagOf(which) >= 0) return "switched off";
  if (which == Interface::Direct3D11 || which == Interface::Direct3D9) {
    return std::string("software drawing chosen (") + kDrawingPathVariable + " is \"software\" or this program's default)";
  }
  return "not offered on this system";
}

}  // namespace directx
