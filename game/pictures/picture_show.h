#pragma once
// Showing, moving and erasing image pictures (files, window images and
// shapes) over a range of picture numbers, at once or after a delay. The
// string and four-corner pictures are not built here yet: the picture
// command does nothing for them.

#include <cstdint>
#include <string>

#include "game/pictures/picture_list.h"

// The value that leaves a pattern, opacity, zoom or angle as it is; 15 does
// so for the blend code and bit 24 for the colour.
inline constexpr std::int32_t kKeepPictureValue = -1000000;
inline constexpr std::int32_t kKeepPictureBlend = 15;
inline constexpr std::int32_t kKeepPictureColour = 0x1000000;
// Blend-code flags of a show: the picture follows the map; a window image
// repeats its edges.
inline constexpr std::int32_t kPictureOnMapFlag = 256;
inline constexpr std::int32_t kPictureTileEdgesFlag = 512;

struct PictureShowParameters {
  std::string name;
  // Cells across and down; a sized picture's width and height.
  std::int32_t divisionsX = 1;
  std::int32_t divisionsY = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t pattern = 1;
  std::int32_t opacity = 255;
  std::int32_t blendCode = 0;
  std::int32_t frames = 0;
  std::int32_t zoomX = 100;
  std::int32_t zoomY = 100;
  std::int32_t angle = 0;
  std::int32_t anchor = 0;
  // Packed percentages red x 65536 + green x 256 + blue.
  std::int32_t colour = 0x646464;
  std::int32_t delay = 0;
  bool relative = false;
  // A window image or a shape ("<SQUARE>" and the like).
  bool sized = false;
};

struct PictureMoveParameters {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t pattern = kKeepPictureValue;
  std::int32_t opacity = kKeepPictureValue;
  std::int32_t blendCode = kKeepPictureBlend;
  std::int32_t frames = 0;
  std::int32_t zoomX = kKeepPictureValue;
  std::int32_t zoomY = kKeepPictureValue;
  std::int32_t angle = kKeepPictureValue;
  std::int32_t colour = kKeepPictureColour;
  std::int32_t delay = 0;
  bool relative = false;
};

// Every number of first..last gets a record (made when missing) and is built.
void ShowPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show);
// The pictures of first..last that exist.
void MovePictures(std::int32_t first, std::int32_t last, const PictureMoveParameters& move);
void ErasePictures(std::int32_t first, std::int32_t last, std::int32_t frames, std::int32_t delay,
                   std::int32_t colour);

// One record; a delay of 1 or more queues the command instead.
void BuildFilePicture(PictureRecord& record, const PictureShowParameters& show);
void SetPictureMove(PictureRecord& record, const PictureMoveParameters& move);
void SetPictureErase(PictureRecord& record, std::int32_t frames, std::int32_t delay, std::int32_t colour);

// The builders the game runs queued commands with: the shows, moves and
// erases above; the string and four-corner kinds do nothing yet.
struct PictureCommandBuilders;
PictureCommandBuilders GamePictureCommandBuilders();
