// One frame of the map scene: the updates in their fixed order and, when the
// frame is due, the drawing and the flip. Every step is noted in the call
// record (read only by tests) so that the order can be checked whole.

#include <cstdint>

#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/input/input_string_drawing.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_update.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/effects/screen_transition.h"
#include "game/scene/frame/frame_hooks.h"
#include "game/scene/frame/later_frame_parts.h"
#include "game/scene/frame/online_services.h"
#include "game/scene/hero.h"
#include "game/scene/map_scene.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_window.h"
#include "game/shell/info/processing_times.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/mouse_cursor.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzClock.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "platform/win32/automation/automation.h"

std::int32_t g_KeepEventGraphics = 0;

namespace {

constexpr std::int32_t kFrameCounterWrap = 10000000;
constexpr std::int32_t kQuitState = -1;
constexpr std::int32_t kWholeTarget = 0x7FFFFFFF;
// The transition counter rests at -10 once it has run out.
constexpr std::int32_t kTransitionRest = -10;
enum ToneMode : std::int32_t { kToneTint = 0, kToneAdditive = 1, kToneReset = 2 };
enum PictureLayer : std::int32_t { kBelowWindows = 0, kAboveWindows = 1 };

void Note(const char* step) { RuZiv::CallTrace_Record(step); }

// After the title section or a load into the live game: the windows, the
// sprites, the sounds, the common events and the main interpreter start
// afresh, and the map is updated once keeping its events' graphics.
void RestartAfterTitle() {
  Note("Restart");
  g_TextInputActive = 0;
  g_SystemState.textInputState = -1;
  CloseChoiceWindow();
  FreeAllGraphics();
  RebuildSprites();
  LoadWindowImagesForRestart();
  CloseMessageWindow();
  g_RunState.g_TitleRestart = 0;
  g_StopEventsThisFrame = 0;
  RestartSystemSounds();
  ReloadCommonEventsForRestart();
  ReloadTileLayersAfterLoad();
  g_MainInterpreter.InitInterpreter(0, 1);
  g_KeepEventGraphics = 1;
  UpdateMap();
  g_KeepEventGraphics = 0;
}

// The transition counter runs down by the frame step and rests at -10; an
// active window has the mouse cursor confined again where the lock is on.
void UpdateTransitionAndCursor() {
  std::int32_t& counter = g_RunState.transitionRemainingFrames;
  counter -= g_FrameStep;
  if (counter < kTransitionRest + 1) counter = kTransitionRest;
  if (RuZiv::Window_IsActive() != 0) ConfineMouseCursor(-1);
}

// For end-to-end tests (a scripted run only): where the view and the hero
// are, which the screen does not show until the map is drawn.
void RecordViewForTests() {
  if (!win32::automation::IsOn()) return;
  win32::automation::RecordValue("scroll_x", g_CurrentMap.scrollX);
  win32::automation::RecordValue("scroll_y", g_CurrentMap.scrollY);
  win32::automation::RecordValue("hero_x", g_Hero.x);
  win32::automation::RecordValue("hero_y", g_Hero.y);
}

void DrawFrame() {
  const std::uint64_t start = RuZiv::Clock_GetMicroseconds();
  RuZiv::Graphics_DrawArea_Apply(0, 0, kWholeTarget, kWholeTarget);
  RuZiv::Graphics_DrawState_SetFilter(0);
  if (TransitionIsTwoPhase()) {
    DrawTransition();
  } else {
    ApplyScreenTone(kToneTint);
    if (g_SystemState.screenUpdate != 0) {
      DrawMap();
    } else {
      DrawFrozenScreen();
    }
    ApplyScreenTone(kToneAdditive);
    ApplyScreenTone(kToneReset);
    RuZiv::Graphics_DrawState_SetFilter(g_DataSmoothing);
    // Adding colour 0 changes no pixel; the box sets the back end's blend
    // state the pictures expect.
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, 255);
    RuZiv::Graphics_Prim_FillBox(0, 0, 1, 1, 0);
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
    DrawPicturesInRange(kBelowWindows);
    RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
    DrawMessageWindow();
    DrawChoiceWindow();
    DrawPicturesInRange(kAboveWindows);
    DrawEventInputStrings();
    RuZiv::Graphics_DrawState_SetFilter(0);
    DrawScreenFlash();
    DrawTransition();
    // No event command plays a movie of its own: movies play as pictures,
    // drawn with their layer above.
  }
  if (g_MapFrameHooks.drawInfoDisplay != nullptr) g_MapFrameHooks.drawInfoDisplay();
  if (g_DebugLogChanged != 0) RefreshDebugWindow();
  g_ProcessingTimes.drawMicroseconds = static_cast<std::int64_t>(RuZiv::Clock_GetMicroseconds() - start);
  RuZiv::Graphics_Screen_Flip();
  g_CharacterGraphicsDirty = 0;
}

}  // namespace

void UpdateMapFrame(MapScene& scene) {
  if (g_CurrentMap.mapId == -1) {
    Note("PerformMapTransfer");
    PerformMapTransfer();
  }
  if (g_RunState.SceneState == kQuitState) return;
  if (g_RunState.g_TitleRestart != 0) RestartAfterTitle();
  Note("CountFrame");
  g_SystemState.frameCounter = (g_SystemState.frameCounter + 1) % kFrameCounterWrap;
  if (g_RunState.g_TileSetReloadRequest != 0) {
    Note("RefreshTileSetGraphics");
    g_RunState.g_TileSetReloadRequest = 0;
    RefreshTileSetGraphics();
    if (g_SystemState.tileSetValue == 1) LoadTileSetImages();
  }
  Note("UpdateMap");
  UpdateMap();
  Note("RunInterpreter");
  g_MainInterpreter.RunInterpreter();
  Note("UpdateParallelCommonEvents");
  StepParallelCommonEvents(g_CurrentMap.parallelCommonEvents);
  // A load asked for by an event is applied here, where no interpreter runs
  // any more; it sets the restart, so the frame ends below.
  if (g_FrameLoadHooks.hasPendingLoad != nullptr && g_FrameLoadHooks.hasPendingLoad()) {
    Note("ApplyPendingLoad");
    g_FrameLoadHooks.applyPendingLoad();
  }
  if (g_StopEventsThisFrame != 0 || g_RunState.g_TitleRestart != 0 || g_RunState.SceneState == kQuitState)
    return;
  Note("UpdateHero");
  UpdateHero();
  if (g_RunState.transferPending != 0) {
    Note("PerformMapTransfer");
    PerformMapTransfer();
  }
  // The message window first: a choice that closes in this frame takes its
  // message with it in the next, so the message still shows for the frame
  // the answer was made in.
  Note("UpdateMessageAndChoiceWindows");
  UpdateMessageWindow();
  UpdateChoiceWindow();
  Note("UpdatePictures");
  UpdatePictures();
  Note("UpdateSounds");
  UpdateSounds();
  Note("UpdateTransitionAndCursor");
  UpdateTransitionAndCursor();
  Note("UpdateScreenToneAndFlash");
  UpdateScreenToneAndFlash();
  Note("ScrollPanoramaAndFog");
  ScrollPanoramaAndFog();
  Note("UpdateDownloadProgress");
  UpdateDownloadProgress();
  Note("NoteUpdateTime");
  g_ProcessingTimes.updateMicroseconds[0] =
      static_cast<std::int64_t>(RuZiv::Clock_GetMicroseconds()) - g_ProcessingTimes.updateMicroseconds[0];
  Note("SetViewOrigin");
  scene.viewOriginX = g_CurrentMap.scrollX / 4;
  scene.viewOriginY = g_CurrentMap.scrollY / 4;
  SetMapViewOrigin(scene.viewOriginX, scene.viewOriginY);
  RecordViewForTests();
  if (g_CharacterGraphicsDirty != 0) {
    Note("RefreshEventGraphics");
    RefreshEventGraphics();
  }
  if (FrameIsDue(scene.timing) && !ScreenIsHeld()) {
    Note("Draw");
    scene.timing.DrawAccumulator = 0;
    DrawFrame();
  }
}
