#pragma once
// Drawing sized pictures, the shapes and the window images, onto a
// rectangle in window pixels, held in 64 bits (picture_screen_reach.h).
// What reaches the graphics layer is brought within its reach without
// changing what shows on the screen where that can be done: a shape or a
// cell wholly off the draw area is left out; boxes, gradients and the tiled
// areas are cut short far outside it (the tiles by whole pairs, so that
// they stay in place); a line is cut along itself. A circle, a triangle or
// a stretched cell reaching further is drawn with its far corners pulled
// in.

#include <cstdint>

#include "game/pictures/picture_list.h"

// A rectangle in window pixels (the picture's times the screen zoom).
struct ScreenRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
};

// The shape of a sized picture (shapeKind 0 and up), drawn white.
void DrawPictureShape(const PictureRecord& record, const ScreenRect& rect);
// A window image: corners at their size, edges and centre stretched or
// tiled; the centre's tiles turn by `angle` (radians).
void DrawPictureWindowImage(const PictureRecord& record, double angle, const ScreenRect& rect);
