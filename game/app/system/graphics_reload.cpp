/*
 * Reloads the game's images one kind after another; both entry points share this sequence and
 * differ only in the mode handed to the graphics cache and the pictures. The tile set is not
 * reloaded here: a flag in the run state requests it.
 */
#include "game/app/system/graphics_reload.h"
#include "game/pictures/graphic_cache.h"

#include <cstdint>

#include "game/pictures/picture_list.h"
#include "game/pictures/picture_reload.h"
#include "game/scene/scene_graphics_reload.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/files.h"

namespace {

// The modes of the graphics cache and picture reloads.
constexpr std::int32_t kReloadIntoHandles = 0;
constexpr std::int32_t kRecreateHandles = 1;
// The system graphic's number that reloads the current one.
constexpr std::int32_t kCurrentSystemGraphic = -2;

void ReloadGraphics(std::int32_t mode) {
  // Comes first so that relative file names in the loads below resolve against the game folder.
  win32::SetCurrentDirectoryA(g_GameFolder.c_str());
  ReloadWindowImages();
  ReLoadGraphic(mode);
  LoadIconImages();
  RePictureControl(g_PictureList, mode);
  ReloadWorkScreens();
  LoadSystemGraphic(kCurrentSystemGraphic, 0, 0);
  g_RunState.g_TileSetReloadRequest = 1;
}

}  // namespace

void RestoreGraphicsAfterLoss() { ReloadGraphics(kReloadIntoHandles); }

void ReloadAllGraphics() { ReloadGraphics(kRecreateHandles); }
