#pragma once
// What the pictures ask of the map scene that stands on them: pictures
// anchored to the map follow its scroll and wrap with its loop, and a
// picture's record keeps the map it was changed on. The map scene fills in
// the hook while the program starts (a static initialiser that its link
// options keep in every program linking it); until then there is no map:
// number -1, no scroll, no loop, no size.

#include <cstdint>

struct PictureMapView {
  std::int32_t mapId = -1;  // -1 when none is loaded
  // The scroll as the map keeps it, in quarter pixels.
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  // Non-zero when the map loops across that edge.
  std::uint8_t loopX = 0;
  std::uint8_t loopY = 0;
  // The map's size in tiles.
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The map scene's answer; null until it is installed.
using PictureMapViewHook = PictureMapView (*)();
extern PictureMapViewHook g_PictureMapViewHook;

// The current map as the pictures see it.
PictureMapView CurrentPictureMap();
