#pragma once
// The map scene: the one running scene of the player, and its frame loop.
//
// Each pass of the loop paces the frame, polls the input and calls
// UpdateMapFrame, which updates the map, the interpreters, the hero, the
// windows, pictures and sounds in a fixed order and, when the frame is due,
// draws and flips. The windows and the parts that are not built yet
// (pictures, tone, transitions) are called through frame/later_frame_parts.h.

#include <array>
#include <cstdint>
#include <memory>

#include "game/scene/frame/frame_pacing.h"

struct MapScene;
struct SceneWindows;
using SceneFunction = void (*)(MapScene&);

struct MapScene {
  // The view origin of the map drawing in pixels (the scroll position / 4).
  std::int32_t viewOriginX = 0;
  std::int32_t viewOriginY = 0;
  FrameTiming timing;
  // Indexed by the scene state: 0 does nothing (the shell runs its title
  // section instead), 1 runs the map scene.
  std::array<SceneFunction, 2> SceneTable{};
  // The clock the pacing reads; the layer's unless a test gives its own.
  FrameClock* clock = nullptr;
  // The message and choice windows; built by ConstructMapScene, reached by
  // the frame through g_MessageWindowPtr and g_ChoiceWindowPtr.
  std::shared_ptr<SceneWindows> windows;
};

// Set around the extra map update of the restart after the title or a load:
// the map events keep the graphics they show instead of their pages'.
extern std::int32_t g_KeepEventGraphics;

void ConstructMapScene(MapScene& scene);
void DestroyMapScene(MapScene& scene);

// Calls the scene table's entry for the scene state (0 or 1).
void RunCurrentScene(MapScene& scene);
// Runs frames until the scene state is no longer 1, the message pump
// reports the end or a replay is cancelled.
void RunMapScene(MapScene& scene);
// One frame's updates and, when due, its drawing and flip.
void UpdateMapFrame(MapScene& scene);
// Carries out the pending map transfer: the map is loaded only when it is
// another one; the hero is placed and the view centred on it either way.
void PerformMapTransfer();

// The current draw ratio of the frame-skip level (1.0, 0.5 or 0.25).
float GetDrawRatio();
