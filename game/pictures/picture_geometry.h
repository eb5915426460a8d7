#pragma once
// Where and how a picture shows in this frame: its timed values, effects,
// anchor, turn, the map's scroll and wrap, the focus scaling and the shift
// and shake worked into the rectangle (or corners, or text origin) the
// drawing hands to the graphics layer, in screen pixels of the game's own
// resolution. Working it out stores the drawn extent on the record (the
// mouse test reads it) and the wrap of a looping map.

#include <array>
#include <cstdint>

#include "game/pictures/picture_list.h"

enum class PictureShapeForm { kImage, kTurnedImage, kCorners, kText, kSized };

// The image forms, which draw one cell of the picture's cell list.
bool DrawsACell(PictureShapeForm form);

struct PictureGeometry {
  PictureShapeForm form = PictureShapeForm::kImage;
  // The rectangle (image, sized picture), or the unturned rectangle of a
  // turned image.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  // A turned image: its centre, scale (1.0 = cell size) and angle in radians.
  double centreX = 0.0;
  double centreY = 0.0;
  double scale = 1.0;
  // The current angle in radians (the text and the tiled centre turn by it).
  double angle = 0.0;
  // Four-corner pictures: top-left, top-right, bottom-left, bottom-right.
  std::array<std::array<std::int32_t, 2>, 4> corners{};
  // A string picture's text scale (times 0.01 x the focus factor) and its
  // origin, in pixels of the screen (already times the screen zoom).
  double textZoomX = 1.0;
  double textZoomY = 1.0;
  // The opacity the picture is drawn with and that of an erase's fade.
  std::int32_t opacity = 0;
  std::int32_t fadeOpacity = 0;
  // Colour offsets and effect tints per channel.
  std::array<std::int32_t, 3> colourOffset{};
  std::array<std::int32_t, 3> tintOffset{};
  // The cell list entry an image form draws (pattern - 1); -1 draws nothing.
  std::int32_t cell = -1;
  // Whether anything is to be drawn at all (opacity above 0, on screen).
  bool visible = false;
};

// Steps through the picture's geometry. With `forDrawing` false only the
// extent is worked out and stored (the mouse test's measuring). Raises
// totalFrames to 1 when it is below 1. Nothing for an erased or empty record
// (visible stays false).
PictureGeometry WorkOutPictureGeometry(PictureRecord& record, bool forDrawing);

// The current value of a pair by the record's timed change: target +
// (previous - target) x r / n; the integer form multiplies first.
std::int32_t PictureInterpolate(std::int32_t target, std::int32_t previous, std::int32_t remaining,
                                std::int32_t total);
double PictureInterpolateReal(double target, double previous, std::int32_t remaining, std::int32_t total);
