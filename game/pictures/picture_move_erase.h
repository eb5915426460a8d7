#pragma once
// Moving shown pictures to new targets over a number of frames (on their
// anchor point or on four free corners), erasing them with a fade, and
// dropping their queued commands. Unlike a show these touch only the
// pictures of the range that exist; each can be queued with a delay.

#include <array>
#include <cstdint>

#include "game/pictures/picture_list.h"
#include "game/pictures/picture_show.h"

struct PictureMoveParameters {
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Four-corner moves: x, y of the top-left, top-right, bottom-left and
  // bottom-right corner.
  std::array<std::int32_t, 8> corners{};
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

// The pictures of first..last that exist.
void MovePictures(std::int32_t first, std::int32_t last, const PictureMoveParameters& move);
void MovePicturesFreeTransform(std::int32_t first, std::int32_t last, const PictureMoveParameters& move);
void ErasePictures(std::int32_t first, std::int32_t last, std::int32_t frames, std::int32_t delay,
                   std::int32_t colour);
// Forgets the queued shows, moves and erases; running changes go on.
void CancelPictureDelays(std::int32_t first, std::int32_t last);

// One record; a delay of 1 or more queues the command instead.
void SetPictureMove(PictureRecord& record, const PictureMoveParameters& move);
// A string or sized picture takes no corners: it moves to the top-left
// corner's point instead.
void SetPictureMoveFreeTransform(PictureRecord& record, const PictureMoveParameters& move);
// An erase while another runs does nothing. With frames <= 0 the picture is
// gone at once and its file may be released.
void SetPictureErase(PictureRecord& record, std::int32_t frames, std::int32_t delay, std::int32_t colour);
// Forgets the record's queued commands and their pending names.
void DropPictureDelays(PictureRecord& record);

// Where a picture not yet on corners covers the screen this moment, by its
// timed position, size, zoom and anchor (left, top, right, bottom).
std::array<std::int32_t, 4> CurrentPictureRectangle(const PictureRecord& record);
