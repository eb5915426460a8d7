/*
 * Gives existing pictures new targets, starts their fade-out and empties their command queues. The
 * range functions walk g_PictureList and pass each matching record to a function for one record.
 * With a delay that function only queues the command; otherwise a move refreshes the previous
 * values, sets the targets and then starts the timed change. CurrentPictureRectangle reads the
 * same previous and target values to tell where a picture stands between the two.
 */
#include "game/pictures/picture_move_erase.h"

#include <algorithm>
#include <cmath>

#include "game/pictures/picture_change.h"
#include "game/pictures/text/text_measure.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Delayed commands are lists of integers, so a flag travels as 1 or 0.
std::int32_t Bit(bool b) { return b ? 1 : 0; }

// Calls `operation` on every record of first..last; none is made.
template <typename Operation>
void ForExistingPictures(std::int32_t first, std::int32_t last, Operation operation) {
  // The walk relies on records standing in ascending order of number: it begins at the index found
  // for `first` and stops at the first number past `last`. With records 2, 5 and 9, a range of 3
  // to 6 reaches only 5.
  const std::size_t from = g_PictureList.FindPictureIndex(first);
  g_PictureList.lookupHint = static_cast<std::int32_t>(from);
  for (std::size_t i = from; i < g_PictureList.records.size(); ++i) {
    PictureRecord& record = g_PictureList.records[i];
    if (record.number > last) break;
    if (record.number >= first) operation(record);
  }
}

PictureTargets TargetsOf(const PictureMoveParameters& move) {
  return {move.pattern, move.opacity, move.blendCode, move.zoomX, move.zoomY, move.angle, move.colour};
}

// The anchor point's offset from the top-left corner of a cell of w x h at
// zx, zy percent.
struct Offset {
  double x;
  double y;
};
// Anchor 1 is the centre, 2 the bottom left, 3 the top right and 4 the bottom right. Numbers from
// 5 up give the same offset as 3; 0 and negative ones give the top left. A 200 x 100 cell at 50
// percent with anchor 1 yields (50, 25).
Offset AnchorOffset(std::int32_t anchor, double w, double h, double zx, double zy) {
  switch (anchor) {
    case 1:
      return {w / 2 * zx / 100, h / 2 * zy / 100};
    case 2:
      return {0, h * zy / 100};
    case 3:
      return {w * zx / 100, 0};
    case 4:
      return {w * zx / 100, h * zy / 100};
    default:
      return anchor >= 5 ? Offset{w * zx / 100, 0} : Offset{0, 0};
  }
}

}  // namespace

std::array<std::int32_t, 4> CurrentPictureRectangle(const PictureRecord& p) {
  // At a screen zoom of 1 the right and bottom edges round to the nearest
  // pixel; a zoomed screen has finer pixels and truncates.
  const double half = g_ScreenZoom == 1 ? 0.5 : 0.0;
  const double w = p.cellWidth;
  const double h = p.cellHeight;
  const Offset target = AnchorOffset(p.anchor, w, h, p.zoomX, p.zoomY);
  // At -1 no blend is worked out: the target position and zoom count alone.
  if (p.remainingFrames == -1) {
    const double left = p.targetX - target.x;
    const double top = p.targetY - target.y;
    return {TruncatedPictureValue(left), TruncatedPictureValue(top),
            TruncatedPictureValue(left + w * p.zoomX / 100 + half),
            TruncatedPictureValue(top + h * p.zoomY / 100 + half)};
  }
  // The share of the change still to come: 1 gives the previous values, 0 the targets. The lower
  // bound of 1 prevents a division by zero. With 15 of 60 frames left t is 0.25, so a left edge
  // going from 100 to 200 stands at 175.
  const double t = static_cast<double>(p.remainingFrames) / std::max(p.totalFrames, 1);
  const Offset start = AnchorOffset(p.previousAnchor, p.previousCellWidth, p.previousCellHeight,
                                    p.previousZoomX, p.previousZoomY);
  // Blending the top-left corners rather than the anchor points lets a picture whose anchor or
  // cell size changed glide without a jump.
  const double lt = p.targetX - target.x;
  const double ls = p.previousX - start.x;
  const double tt = p.targetY - target.y;
  const double ts = p.previousY - start.y;
  const double left = lt + (ls - lt) * t;
  const double top = tt + (ts - tt) * t;
  // Only the zoom is blended here; the cell size is the present one. A 100 pixel cell going from
  // zoom 100 to 200 is 175 wide at t = 0.25.
  return {TruncatedPictureValue(left), TruncatedPictureValue(top),
          TruncatedPictureValue(left + w * (p.zoomX + (p.previousZoomX - p.zoomX) * t) / 100 + half),
          TruncatedPictureValue(top + h * (p.zoomY + (p.previousZoomY - p.zoomY) * t) / 100 + half)};
}

void SetPictureMove(PictureRecord& p, const PictureMoveParameters& move) {
  if (move.delay >= 1) {
    p.delayedCommands.push_back({move.delay, kPictureMove, move.x, move.y, move.pattern, move.opacity,
                                 move.blendCode, move.frames, move.zoomX, move.zoomY, move.angle, move.colour,
                                 Bit(move.relative)});
    // A move has no name, but the empty entry keeps pendingNames in step with delayedCommands, one
    // for each command.
    p.pendingNames.emplace_back();
    return;
  }
  if (p.freeTransform) {
    RefreshPreviousValues(p, PreviousRefresh::kCorners);
    p.previousAnchor = p.anchor;
    MoveCornersTo(p, move.x, move.y, move.relative);
  } else {
    RefreshPreviousValues(p, PreviousRefresh::kPositionAndOpacity);
    p.previousAnchor = p.anchor;
    // A relative move counts from previousX, so the refresh above has to come first: 30 from a
    // previous 120 gives 150.
    p.targetX = move.relative ? move.x + p.previousX : move.x;
    p.targetY = move.relative ? move.y + p.previousY : move.y;
  }
  SetPictureTargets(p, TargetsOf(move), true);
  // A string's size comes from its text block, not from an image, so it is measured again for the
  // new targets.
  if (p.isString) {
    const auto [width, height] = MeasureTextBlock(p.textBlock);
    p.cellWidth = width;
    p.cellHeight = height;
  }
  // Strings and sized pictures have no pattern to check. For the others a failed check ends the
  // move before its timed change starts.
  if (!p.isString && !p.isSized && !CheckPicturePattern(p)) return;
  StartPictureChange(p, move.frames);
}

void SetPictureMoveFreeTransform(PictureRecord& p, const PictureMoveParameters& move) {
  if (move.delay >= 1) {
    PictureDelayedCommand words{move.delay, kPictureCornersMove};
    words.insert(words.end(), move.corners.begin(), move.corners.end());
    // Same order of words as a plain move, with eight corner values in the place of x and y.
    words.insert(words.end(), {move.pattern, move.opacity, move.blendCode, move.frames, move.zoomX,
                               move.zoomY, move.angle, move.colour, Bit(move.relative)});
    p.delayedCommands.push_back(std::move(words));
    p.pendingNames.emplace_back();
    return;
  }
  // The delay is below 1 by now, so SetPictureMove acts at once and does not queue the copy.
  if (p.isString || p.isSized) {
    PictureMoveParameters plain = move;
    plain.x = move.corners[0];
    plain.y = move.corners[1];
    SetPictureMove(p, plain);
    return;
  }
  // A picture still on its anchor gets corners on the rectangle it covers at this moment, so that
  // the corner move sets out from there. This must precede the refresh, which takes the corners as
  // they stand.
  if (!p.freeTransform) {
    const auto [left, top, right, bottom] = CurrentPictureRectangle(p);
    p.drawnX1 = left;
    p.drawnY1 = top;
    p.drawnX2 = right;
    p.drawnY2 = bottom;
    SetCornersToRectangle(p, left, top, right, bottom);
  }
  RefreshPreviousValues(p, PreviousRefresh::kCorners);
  p.previousAnchor = p.anchor;
  SetCornerTargets(p, move.corners, move.relative);
  SetPictureTargets(p, TargetsOf(move), true);
  if (!CheckPicturePattern(p)) return;
  StartPictureChange(p, move.frames);
  // Set last, so a picture that fails the pattern check is not switched to corners.
  p.freeTransform = true;
}

void SetPictureErase(PictureRecord& p, std::int32_t frames, std::int32_t delay, std::int32_t colour) {
  if (delay >= 1) {
    p.delayedCommands.push_back({delay, kPictureErase, frames, colour});
    p.pendingNames.emplace_back();
    return;
  }
  if (p.erasing) return;
  StartPictureChange(p, frames);
  // The fade may tint the picture on its way out.
  p.previousColour = p.colour;
  SetPictureColourTargets(p, colour);
  p.erasing = true;
  if (frames > 0) return;
  p.erased = true;
  // Only the record's handles are zeroed; no graph is deleted here.
  p.imageHandle = p.previousImageHandle = 0;
}

void MovePictures(std::int32_t first, std::int32_t last, const PictureMoveParameters& move) {
  ForExistingPictures(first, last, [&move](PictureRecord& record) {
    SetPictureMove(record, move);
    // Noted even when the move was only queued.
    record.movedByOrigin = RunningPictureOrigin();
  });
}

void MovePicturesFreeTransform(std::int32_t first, std::int32_t last, const PictureMoveParameters& move) {
  ForExistingPictures(first, last, [&move](PictureRecord& record) {
    SetPictureMoveFreeTransform(record, move);
    record.movedByOrigin = RunningPictureOrigin();
  });
}

void ErasePictures(std::int32_t first, std::int32_t last, std::int32_t frames, std::int32_t delay,
                   std::int32_t colour) {
  ForExistingPictures(first, last,
                      [&](PictureRecord& record) { SetPictureErase(record, frames, delay, colour); });
}

void DropPictureDelays(PictureRecord& record) {
  record.delayedCommands.clear();
  record.pendingNames.clear();
}

void CancelPictureDelays(std::int32_t first, std::int32_t last) {
  ForExistingPictures(first, last, DropPictureDelays);
}
