/*
 * Captures the screen into a work graph and lays that picture over later frames with falling
 * strength, either plainly or through a blend graphic. The work screens must be made before
 * anything is captured. Event commands prepare and execute a transition, transfers start one
 * directly, and both paths meet in StartRunning; DrawTransition then draws from the run state's
 * counter and clears the running flag at the end. The frozen screen has its own graph, so a
 * transition's capture does not overwrite it.
 */
#include "game/scene/effects/screen_transition.h"

#include "game/data/database/database.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphLoad.h"

TransitionGraphs g_TransitionGraphs;

namespace {

// The system database's transition graphics; item 0 names the file.
constexpr std::int32_t kTransitionGraphicType = 11;
constexpr std::int32_t kReloadCurrentGraphic = -2;
// How many of the transition graphic's brightness steps the dissolving
// border spans.
constexpr std::int32_t kBorderRange = 64;

// Resetting the handle to 0 makes a second call harmless.
void DeleteGraph(std::int32_t& graph) {
  if (graph != 0) RuZiv::Graphics_Graph_Delete(graph);
  graph = 0;
}

bool WindowOrTransitionUp(const RunState& run) {
  return run.windowFlags[0] != 0 || run.transitionRunning != 0;
}

void CaptureScreen(std::int32_t graph) {
  RuZiv::Graphics_Graph_CopyFromScreen(0, 0, g_ScreenWidth, g_ScreenHeight, graph);
}

// Releases the hold and loads the counter with the full length; DrawTransition reads that counter
// but does not count it down.
void StartRunning(RunState& run) {
  run.screenHeld = 0;
  run.transitionRunning = 1;
  run.transitionRemainingFrames = run.transitionFrames;
}

}  // namespace

void SetTransitionGraphic(RunState& run, std::int32_t graphicNumber, std::int32_t frames, std::int32_t wait) {
  TransitionGraphs& graphs = g_TransitionGraphs;
  DeleteGraph(graphs.graphic);
  if (graphicNumber == kReloadCurrentGraphic) {
    // The name is empty after a plain fade was set, so there is nothing to load again.
    if (!graphs.graphicName.empty())
      graphs.graphic = RuZiv::Graphics_Graph_LoadFileForcedA(graphs.graphicName.c_str());
    return;
  }
  if (graphicNumber >= 0) {
    graphs.graphicName = g_DataRoot + g_SystemDatabase.DbGetString(kTransitionGraphicType, graphicNumber, 0);
    // A graphic that fails to load leaves an invalid handle; the draw
    // through it then draws nothing.
    graphs.graphic = RuZiv::Graphics_Graph_LoadFileForcedA(graphs.graphicName.c_str());
    run.transitionPlainFade = 0;
  } else {
    graphs.graphicName.clear();
    run.transitionPlainFade = 1;
  }
  run.transitionFrames = frames;
  run.transitionHold = static_cast<std::uint8_t>(wait != 0 ? 1 : 0);
}

void RecreateWorkScreens(RunState& run) {
  TransitionGraphs& graphs = g_TransitionGraphs;
  // The old graphs go first, so repeated calls do not pile up screen-sized graphs.
  DeleteGraph(graphs.capture);
  DeleteGraph(graphs.frozen);
  graphs.capture = RuZiv::Graphics_Graph_MakeBlank(g_ScreenWidth, g_ScreenHeight, 0);
  graphs.frozen = RuZiv::Graphics_Graph_MakeBlank(g_ScreenWidth, g_ScreenHeight, 0);
  run.g_ReservedCommonEvent = -1;
}

bool PrepareTransition(RunState& run) {
  // Checked before capturing, because a new capture would replace the picture a running transition
  // is still fading out.
  if (WindowOrTransitionUp(run)) return false;
  run.screenHeld = 1;
  CaptureScreen(g_TransitionGraphs.capture);
  return true;
}

bool ExecuteTransition(RunState& run) {
  if (run.screenHeld == 0) PrepareTransition(run);
  if (run.transitionRunning != 0) return false;
  StartRunning(run);
  return true;
}

void StartTransferTransition(RunState& run, std::int32_t kind) {
  if (kind != 1 && kind != 2) return;
  if (WindowOrTransitionUp(run)) return;
  // Asks DrawTransition for a second capture and fade once the first has run out.
  if (kind == 2) run.captureRequested = 1;
  CaptureScreen(g_TransitionGraphs.capture);
  StartRunning(run);
}

void FreezeScreen(SystemState& state) {
  state.screenUpdate = 0;
  CaptureScreen(g_TransitionGraphs.frozen);
}

void UnfreezeScreen(SystemState& state) { state.screenUpdate = 1; }

void DrawTransition(RunState& run) {
  if (run.transitionRunning == 0) return;
  const TransitionGraphs& graphs = g_TransitionGraphs;
  // Clears any tint left by earlier drawing, which would otherwise colour the captured picture.
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  const std::int32_t counter = run.transitionRemainingFrames;
  const std::int32_t duration = run.transitionFrames;
  if (counter >= 0 && duration > 0) {
    // Falls from 255 to 0 with the counter: 10 of 40 frames left gives 63. The plain fade uses it
    // as opacity, the dissolve as 255 - 63 = 192, a threshold that rises as frames run out.
    const std::int32_t left = counter * 255 / duration;
    if (run.transitionPlainFade != 0) {
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, left);
      RuZiv::Graphics_Graph_DrawAt(0, 0, graphs.capture, 0);
    } else {
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, 255);
      RuZiv::Graphics_Graph_DrawWithBlendGraph(0, 0, graphs.capture, 0, graphs.graphic, 255 - left,
                                               kBorderRange);
    }
    return;
  }
  // The first fade is over: the screen as it now stands becomes the new picture and the counter
  // starts again. Clearing the request first means the next time the counter runs out the
  // transition ends.
  if (run.captureRequested != 0) {
    run.captureRequested = 0;
    CaptureScreen(graphs.capture);
    run.screenHeld = 0;
    run.transitionRemainingFrames = duration;
    return;
  }
  run.transitionRunning = 0;
}

void DrawFrozenScreen() {
  // Drawn without blending, so neither an earlier blend mode nor its strength affects the picture.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
  RuZiv::Graphics_Graph_DrawAt(0, 0, g_TransitionGraphs.frozen, 0);
}
