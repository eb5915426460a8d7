#include "game/scene/map_scene.h"

#include <algorithm>

#include "game/pictures/windows/scene_windows.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_window.h"
#include "game/shell/frames/frame_rate.h"
#include "game/shell/frames/function_keys.h"
#include "game/shell/info/info_display.h"
#include "game/shell/input/game_input_poll.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/screen/RzGraphicsFlip.h"

namespace {

constexpr std::int32_t kFrameCounterWrap = 10000000;
constexpr std::int32_t kMapSceneState = 1;

void DoNothing(MapScene&) {}

void RunMapSceneCallback(MapScene& scene) { RunMapScene(scene); }

// Waits out the rest of the frame period since the last frame.
void PaceFrame(MapScene& scene) {
  const std::int32_t spent = RuZiv::Clock_GetMilliseconds() - scene.FrameStartMs;
  const std::int32_t wait = std::max(0, scene.FramePeriodMs - spent);
  if (wait > 0) RuZiv::Library_WaitMs(wait);
  scene.FrameStartMs = RuZiv::Clock_GetMilliseconds();
}

}  // namespace

std::int32_t FramePeriodFor(std::int32_t frameStep) {
  return static_cast<std::int32_t>(frameStep * 16.6 + 0.5);
}

void ConstructMapScene(MapScene& scene) {
  scene = MapScene();
  scene.SceneTable = {DoNothing, RunMapSceneCallback};
  scene.windows = std::make_shared<SceneWindows>();
}

void DestroyMapScene(MapScene& scene) {
  scene.SceneTable = {};
  scene.windows.reset();
}

void RunCurrentScene(MapScene& scene) {
  const std::int32_t state = g_RunState.SceneState;
  if (state < 0 || state >= static_cast<std::int32_t>(scene.SceneTable.size())) return;
  if (scene.SceneTable[static_cast<std::size_t>(state)] != nullptr)
    scene.SceneTable[static_cast<std::size_t>(state)](scene);
}

void RunMapScene(MapScene& scene) {
  scene.FramePeriodMs = FramePeriodFor(g_FrameStep);
  scene.FrameStartMs = RuZiv::Clock_GetMilliseconds();
  for (;;) {
    if (RuZiv::Library_PumpMessages() != 0) return;
    PaceFrame(scene);
    PollGameInput();
    UpdateMapFrame(scene);
    HandleFunctionKeys();
    UpdateFpsAndPlayTime(true);
    if (g_RunState.SceneState != kMapSceneState) return;
  }
}

void UpdateMapFrame(MapScene& scene) {
  if (g_RunState.SceneState == -1) return;
  g_RunState.g_TitleRestart = 0;
  g_SystemState.frameCounter = (g_SystemState.frameCounter + 1) % kFrameCounterWrap;
  if (scene.windows) UpdateSceneWindows(*scene.windows);
  RuZiv::Graphics_Screen_Clear(nullptr);
  if (scene.windows) DrawSceneWindows(*scene.windows);
  UpdateInfoDisplay();
  if (g_DebugLogChanged != 0) RefreshDebugWindow();
  RuZiv::Graphics_Screen_Flip();
}
