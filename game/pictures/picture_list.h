#pragma once
// The pictures that event commands put on the screen, one record per signed
// picture number, kept sorted by number. So far only what the game's texts
// and the test play's picture list read of a picture: its number, kind,
// source, the two ends of its timed change, its size, its queue of delayed
// commands, where it was last drawn and which events showed and moved it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/pictures/text/text_block.h"

// One queued picture command: word 0 its delay in frames, word 1 its kind,
// then its arguments.
using PictureDelayedCommand = std::vector<std::int32_t>;

// Where a picture was last shown or moved from: map, map event, common event
// and command line; -1 where there is none.
struct PictureOrigin {
  std::int32_t map = -1;
  std::int32_t mapEvent = -1;
  std::int32_t commonEvent = -1;
  std::int32_t line = -1;
};

struct PictureRecord {
  // The text of a string picture.
  TextBlock textBlock;
  // File name, window-image name or shape name given to the show command.
  std::string fileName;
  // A timed change runs each value from its previous to its target value
  // while remainingFrames counts down from totalFrames (picture_info.h).
  double targetX = 0.0;
  double previousX = 0.0;
  double targetY = 0.0;
  double previousY = 0.0;
  std::int32_t opacity = 0;
  std::int32_t previousOpacity = 0;
  // -1 once the change has run out.
  std::int32_t remainingFrames = 0;
  // Below 1 counts as 1.
  std::int32_t totalFrames = 0;
  // Tenths of a degree.
  std::int32_t angle = 0;
  std::int32_t previousAngle = 0;
  // One cell of the image (or the laid-out text) in pixels.
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  // Percent.
  double zoomX = 100.0;
  double previousZoomX = 100.0;
  double zoomY = 100.0;
  double previousZoomY = 100.0;
  // The four corners of a free-transform picture: top left, top right,
  // bottom left, bottom right.
  std::array<double, 4> cornerX{};
  std::array<double, 4> previousCornerX{};
  std::array<double, 4> cornerY{};
  std::array<double, 4> previousCornerY{};
  bool freeTransform = false;
  std::deque<PictureDelayedCommand> delayedCommands;
  bool isString = false;
  // A window image (or a shape) drawn into sizedWidth x sizedHeight.
  bool isSized = false;
  // 0 top left, 1 centre, 2 bottom left, 3 top right, 4 bottom right.
  std::int16_t anchor = 0;
  std::int32_t number = -1;
  std::int32_t sizedWidth = 1;
  std::int32_t sizedHeight = 1;
  bool erased = false;
  // The extent of the last drawing, in screen pixels.
  double drawnX1 = -100.0;
  double drawnX2 = -100.0;
  double drawnY1 = -100.0;
  double drawnY2 = -100.0;
  // The corners of the last free-transform drawing, in corner order (x, y).
  std::array<std::array<double, 2>, 4> drawnCorners{};
  PictureOrigin shownByOrigin;
  PictureOrigin movedByOrigin;
};

struct PictureList {
  // The position of the first record whose number is not below `number`;
  // the record count when there is none.
  std::size_t FindPictureIndex(std::int32_t number) const;

  // Sorted by ascending number; numbers are unique.
  std::vector<PictureRecord> records;
};

extern PictureList g_PictureList;
