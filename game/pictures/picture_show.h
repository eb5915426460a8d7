#pragma once
// Showing pictures over a range of picture numbers: image files, window
// images and shapes (sized pictures), images drawn onto four free corners,
// and string pictures laid out by the text renderer; each at once or after a
// delay. A show makes a record for every number of the range that has none
// and reuses the others, so a picture shown again goes on from where it is.

#include <array>
#include <cstdint>
#include <string>

#include "game/pictures/picture_list.h"

// The value that leaves a pattern, opacity, zoom or angle as it is; 15 does
// so for the blend code and bit 24 for the colour.
inline constexpr std::int32_t kKeepPictureValue = -1000000;
inline constexpr std::int32_t kKeepPictureBlend = 15;
inline constexpr std::int32_t kKeepPictureColour = 0x1000000;
// Packed percentages 100, 100, 100: the picture's own colours.
inline constexpr std::int32_t kNeutralPictureColour = 0x646464;
// Blend-code flags of a show: the picture follows the map; a window image
// repeats its edges.
inline constexpr std::int32_t kPictureOnMapFlag = 256;
inline constexpr std::int32_t kPictureTileEdgesFlag = 512;
// A show over this many numbers or more is refused: each number would get a
// record of its own.
inline constexpr std::int64_t kMostPicturesPerShow = 10000;

// The kind word of a queued picture command, and the kind a show records.
enum PictureCommandKind : std::int32_t {
  kPictureFileShow = 0,
  kPictureStringShow = 1,
  kPictureMove = 2,
  kPictureErase = 3,
  kPictureSizedShow = 4,
  kPictureCornersShow = 5,
  kPictureCornersMove = 6
};

struct PictureShowParameters {
  // The file, window-image or shape name; a string picture's text.
  std::string name;
  // Cells across and down; a sized picture's width and height.
  std::int32_t divisionsX = 1;
  std::int32_t divisionsY = 1;
  // The anchor point.
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Four-corner shows: x, y of the top-left, top-right, bottom-left and
  // bottom-right corner.
  std::array<std::int32_t, 8> corners{};
  std::int32_t pattern = 1;
  std::int32_t opacity = 255;
  // Blend code 0-15 plus kPictureOnMapFlag and kPictureTileEdgesFlag.
  std::int32_t blendCode = 0;
  std::int32_t frames = 0;
  std::int32_t zoomX = 100;
  std::int32_t zoomY = 100;
  // Tenths of a degree.
  std::int32_t angle = 0;
  // 0 top left, 1 centre, 2 bottom left, 3 top right, 4 bottom right.
  std::int32_t anchor = 0;
  // Packed percentages red x 65536 + green x 256 + blue.
  std::int32_t colour = kNeutralPictureColour;
  // Frames to wait before the show runs; 0 runs it now.
  std::int32_t delay = 0;
  // The position is an offset from where the picture is.
  bool relative = false;
  // A window image or a shape ("<SQUARE>" and the like).
  bool sized = false;
};

// Every number of first..last gets a record (made when missing) and is built;
// a range of kMostPicturesPerShow numbers or more is reported and refused.
void ShowPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show);
void ShowPicturesFreeTransform(std::int32_t first, std::int32_t last, const PictureShowParameters& show);
void ShowStringPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show);

// One record; a delay of 1 or more queues the command instead.
void BuildFilePicture(PictureRecord& record, const PictureShowParameters& show);
void BuildFreeTransformPicture(PictureRecord& record, const PictureShowParameters& show);
void BuildStringPicture(PictureRecord& record, const PictureShowParameters& show);
