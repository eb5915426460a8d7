// The save room's answer to the map scene's frame: the live load an event
// asked for (game/scene/frame/frame_hooks.h). Put in place while the
// program starts, before any frame runs: every program that links game_save
// keeps this file (see its CMakeLists.txt).

#include "game/save/game_state.h"
#include "game/scene/frame/frame_hooks.h"

namespace {

bool HasPendingLoad() { return g_SaveStore.HasPendingLoad(); }

void ApplyPendingLoad() { g_SaveStore.ApplyPendingLoad(); }

int InstallFrameLoadHooks() {
  g_FrameLoadHooks = FrameLoadHooks{
      .hasPendingLoad = &HasPendingLoad,
      .applyPendingLoad = &ApplyPendingLoad,
  };
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallFrameLoadHooks();

}  // namespace

// Named by game_save's link options so that the linker keeps this file in
// every program that links the room, and with it the hooks above.
extern "C" const int Game_FrameLoadHooksAnchor = 0;
