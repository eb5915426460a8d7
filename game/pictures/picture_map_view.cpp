#include "game/pictures/picture_map_view.h"

// Constant-initialised: the map scene's static initialiser may run before
// this room's own.
constinit PictureMapViewHook g_PictureMapViewHook = nullptr;

PictureMapView CurrentPictureMap() {
  return g_PictureMapViewHook != nullptr ? g_PictureMapViewHook() : PictureMapView{};
}
