// The map scene's answer to what the pictures ask of it
// (game/pictures/picture_map_view.h). Put in place while the program
// starts: every program that links game_scene keeps this file (see its
// CMakeLists.txt).

#include "game/pictures/picture_map_view.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"

namespace {

PictureMapView CurrentMapForPictures() {
  return PictureMapView{
      .mapId = g_CurrentMap.mapId,
      .scrollX = g_CurrentMap.scrollX,
      .scrollY = g_CurrentMap.scrollY,
      .loopX = g_CurrentMap.loopX,
      .loopY = g_CurrentMap.loopY,
      .width = GetMapWidth(),
      .height = GetMapHeight(),
  };
}

int InstallPictureMapHook() {
  g_PictureMapViewHook = &CurrentMapForPictures;
  return 0;
}

[[maybe_unused]] const int g_PictureMapHookInstalled = InstallPictureMapHook();

}  // namespace

// Named by game_scene's link options so that the linker keeps this file in
// every program that links the room, and with it the hook above.
extern "C" const int Game_PictureMapHookAnchor = 0;
