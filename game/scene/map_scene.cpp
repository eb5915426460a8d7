/*
 * Picks the scene function for the current state and runs the map's frame loop until something
 * ends it. ConstructMapScene has to fill the table before RunCurrentScene can reach RunMapScene.
 * The loop talks to the rest of the program through globals: the update may change the scene
 * state, and the replay flags set at the end of one pass are acted on in the next.
 */
#include "game/scene/map_scene.h"
#include "game/scene/drawing/map_renderer.h"

#include <algorithm>

#include "game/pictures/windows/scene_windows.h"
#include "game/scene/frame/frame_hooks.h"
#include "game/scene/frame/later_frame_parts.h"
#include "game/scene/frame/online_services.h"
#include "game/shell/frames/frame_rate.h"
#include "game/shell/info/processing_times.h"
#include "game/shell/input/game_input_poll.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"

namespace {

constexpr std::int32_t kMapSceneState = 1;
// The frame periods of a fast replay: the decision key held, and the sub
// key held with it.
constexpr std::int32_t kFastReplayPeriodMs = 5;
constexpr std::int32_t kFastestReplayPeriodMs = 1;
constexpr std::size_t kDecision = 0;
constexpr std::size_t kCancel = 1;
constexpr std::size_t kSub = 2;

void DoNothing(MapScene&) {}

void RunMapSceneCallback(MapScene& scene) { RunMapScene(scene); }

FrameClock& ClockOf(MapScene& scene) { return scene.clock != nullptr ? *scene.clock : LayerFrameClock(); }

void CloseWindows() {
  CloseMessageWindow();
  CloseChoiceWindow();
}

// Leaving the scene: the windows close and every sound stops and goes.
void LeaveMapScene() {
  CloseWindows();
  StopMidiPlayback();
  StopSoundEffects();
  FreeUnusedSounds(1);
}

void NoteUpdateStart() {
  auto& history = g_ProcessingTimes.updateMicroseconds;
  // Shifts every entry back by one, dropping the oldest, so slot 0 is free for the newest time.
  // Copying from the end keeps the overlapping entries from being overwritten before they are
  // moved.
  std::copy_backward(history.begin(), history.end() - 1, history.end());
  history[0] = static_cast<std::int64_t>(RuZiv::Clock_GetMicroseconds());
}

// While a replay plays, the decision key speeds it up (the sub key even
// more) and the cancel key ends it at the next pass.
void ApplyReplayKeys(FrameTiming& timing) {
  const auto& held = g_GameInput.buttonHeld;
  if (g_ReplayPlaying != 0 && held[kDecision] != 0) {
    timing.FramePeriodMs = held[kSub] != 0 ? kFastestReplayPeriodMs : kFastReplayPeriodMs;
  } else {
    // Runs on every pass without the speed-up, so releasing the key or ending the replay brings
    // the normal period back.
    timing.FramePeriodMs = timing.NormalFramePeriodMs;
  }
  if (g_ReplayPlaying != 0 && held[kCancel] != 0) g_ReplayEnded = 1;
}

}  // namespace

float GetDrawRatio() { return g_SystemState.speedFactor; }

void ConstructMapScene(MapScene& scene) {
  // Resets the clock pointer too, so a clock of one's own has to be set after this call.
  scene = MapScene();
  scene.timing.DrawAccumulator = GetDrawRatio();
  scene.SceneTable = {DoNothing, RunMapSceneCallback};
  scene.windows = std::make_shared<SceneWindows>();
}

void DestroyMapScene(MapScene& scene) {
  // Leaves null entries, which RunCurrentScene skips.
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
  FrameClock& clock = ClockOf(scene);
  StartFrameTiming(scene.timing, g_FrameStep, clock.NowMs());
  RebuildSprites();
  RuZiv::Library_PumpMessages();
  CheckPadPovCentred();
  for (;;) {
    if (RuZiv::Library_PumpMessages() != 0) return;
    PaceFrame(scene.timing, g_SystemState.measuredFrameRate, GetDrawRatio(), clock);
    RunPlatformCallbacks();
    PollGameInput();
    // Checked before the update, so a cancelled replay advances no further frame. Both flags are
    // cleared so that a later replay does not end at once. This exit closes the windows but,
    // unlike LeaveMapScene, stops no sounds.
    if (g_ReplayPlaying != 0 && g_ReplayEnded != 0) {
      g_ReplayPlaying = 0;
      g_ReplayEnded = 0;
      g_RunState.SceneState = 0;
      CloseWindows();
      return;
    }
    NoteUpdateStart();
    UpdateMapFrame(scene);
    if (g_MapFrameHooks.handleFunctionKeys != nullptr) g_MapFrameHooks.handleFunctionKeys();
    UpdateFpsAndPlayTime(true);
    // The update or a function key may have changed the state; testing it here leaves before
    // another frame is paced.
    if (g_RunState.SceneState != kMapSceneState) {
      LeaveMapScene();
      return;
    }
    ApplyReplayKeys(scene.timing);
  }
}
