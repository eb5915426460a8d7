#pragma once
// The map scene: the one running scene of the player, and its frame loop.
//
// So far a least body: no map is loaded or drawn yet, so each frame polls
// the input, counts the frame, clears the screen to black (the empty screen
// of a scene without a map), updates the window title and the test-play
// overlay, flips and handles the function keys, paced to the game's frame
// rate.

#include <array>
#include <cstdint>
#include <memory>

struct MapScene;
struct SceneWindows;
using SceneFunction = void (*)(MapScene&);

struct MapScene {
  // Indexed by the scene state: 0 does nothing (the shell runs its title
  // section instead), 1 runs the map scene.
  std::array<SceneFunction, 2> SceneTable{};
  // The millisecond clock at the end of the previous frame's pacing.
  std::int32_t FrameStartMs = 0;
  // The game's frame period.
  std::int32_t FramePeriodMs = 16;
  // The message and choice windows; built by ConstructMapScene.
  std::shared_ptr<SceneWindows> windows;
};

void ConstructMapScene(MapScene& scene);
void DestroyMapScene(MapScene& scene);

// Calls the scene table's entry for the scene state (0 or 1).
void RunCurrentScene(MapScene& scene);
// Runs frames until the scene state is no longer 1 or the message pump
// reports the end.
void RunMapScene(MapScene& scene);
// One frame's updates and drawing.
void UpdateMapFrame(MapScene& scene);

// The frame period in milliseconds for a frame step of `frameStep`
// sixtieths of a second: frameStep x 16.6, rounded.
std::int32_t FramePeriodFor(std::int32_t frameStep);
