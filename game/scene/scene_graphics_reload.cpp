/*
 * Forwards requests for window images, work screens and the transition graphic to the code that
 * loads them, recording each call first. The transition functions act on the shared g_RunState.
 */
#include "game/scene/scene_graphics_reload.h"

#include <string>

#include "game/pictures/windows/scene_windows.h"
#include "game/scene/effects/screen_transition.h"
#include "game/shell/state/run_state.h"
#include "library/core/system/RzCallTrace.h"

void ReloadWindowImages() {
  RuZiv::CallTrace_Record("ReloadWindowImages");
  LoadSceneWindowImages();
}

void ReloadWorkScreens() {
  RuZiv::CallTrace_Record("ReloadWorkScreens");
  RecreateWorkScreens(g_RunState);
}

void LoadSystemGraphic(std::int32_t graphicNumber, std::int32_t frames, std::int32_t hold) {
  const std::string call = "LoadSystemGraphic " + std::to_string(graphicNumber) + " " +
                           std::to_string(frames) + " " + std::to_string(hold);
  RuZiv::CallTrace_Record(call.c_str());
  SetTransitionGraphic(g_RunState, graphicNumber, frames, hold);
}

void TakeTransitionSettings(std::int32_t graphicNumber, std::int32_t frames, std::int32_t hold) {
  LoadSystemGraphic(graphicNumber, frames, hold);
  // Written after LoadSystemGraphic, so the given time and hold flag are what remains in the run
  // state.
  g_RunState.transitionFrames = frames;
  // Any nonzero hold is stored as 1, so 256 does not narrow to 0.
  g_RunState.transitionHold = static_cast<std::uint8_t>(hold != 0 ? 1 : 0);
}
