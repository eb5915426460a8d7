#pragma once
// The steps that every show and move of a picture shares: the previous
// values brought to where the picture stands this moment (so that a new
// change starts from there), the new targets, the corners of a four-corner
// picture, the pattern check and the start of the timed change.

#include <array>
#include <cstdint>

#include "game/pictures/picture_list.h"

enum class PreviousRefresh {
  // A picture on its anchor point: position, zooms, angle and colour.
  kPosition,
  // The same and the opacity (a move).
  kPositionAndOpacity,
  // A four-corner picture: the corners, zooms, angle and colour.
  kCorners,
};

// One timer step (CountDownPictureTimer), then the previous values become
// the current ones: interpolated while the change still runs (positions and
// corners truncated to whole pixels, whole-number values in integer
// arithmetic; pattern, blend and, unless asked, opacity stay), the targets
// once it has run out.
void RefreshPreviousValues(PictureRecord& record, PreviousRefresh refresh);

// The colour offsets of the packed percentages, (p - 100) x 2.55 truncated;
// nothing when bit 24 (keep) is set.
void SetPictureColourTargets(PictureRecord& record, std::int32_t colour);

// The targets a show or move sets: pattern, opacity, zooms and angle unless
// kept, the blend unless 15, the colour unless kept. A move changes the two
// zooms only together (`zoomsTogether`), a show each on its own.
struct PictureTargets {
  std::int32_t pattern;
  std::int32_t opacity;
  std::int32_t blendCode;
  std::int32_t zoomX;
  std::int32_t zoomY;
  std::int32_t angle;
  std::int32_t colour;
};
void SetPictureTargets(PictureRecord& record, const PictureTargets& targets, bool zoomsTogether);

// Corner targets: each previous corner moved by (x, y) of the corner when
// relative, else the corners given (x, y pairs in corner order).
void SetCornerTargets(PictureRecord& record, const std::array<std::int32_t, 8>& corners, bool relative);
// Corner targets: the previous corners moved as a block so that their centre
// (the truncated mean) lands on (x, y), or by (x, y) when relative.
void MoveCornersTo(PictureRecord& record, std::int32_t x, std::int32_t y, bool relative);
// The corner targets (and, for a picture that had none, the previous corners)
// set to the rectangle x1..x2, y1..y2.
void SetCornersToRectangle(PictureRecord& record, double x1, double y1, double x2, double y2);

// False, with a report, when a picture of an image with n cells is asked for
// a pattern above n (n > 0); the caller then keeps the old timers.
bool CheckPicturePattern(PictureRecord& record);

// A real value truncated toward zero into 32 bits; values beyond that range
// (zooms and positions may come from variables) stop at its ends.
std::int32_t TruncatedPictureValue(double value);

// The timed change starts: remainingFrames = totalFrames = frames.
void StartPictureChange(PictureRecord& record, std::int32_t frames);

// Where the running command is: the current map, the running map event and
// common event and the line (-1 where none); kept as a picture's origin.
PictureOrigin RunningPictureOrigin();
