/*
 * Sets the start and end values between which a picture's change is interpolated.
 * RefreshPreviousValues brings the previous values up to where the picture stands, the Set and
 * Move functions write new targets, and StartPictureChange sets the frame counters. The refresh
 * has to come first: it reads the old targets and counters, and relative corner moves build on the
 * previous corners it leaves.
 */
#include "game/pictures/picture_change.h"

#include <climits>
#include <cmath>
#include <cstddef>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_show.h"
#include "game/pictures/picture_map_view.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

double Truncated(double v) { return std::trunc(v); }

// 100 percent means no change. The fraction is cut toward zero, so 150 gives 127 and 50 gives
// -127.
std::int32_t ColourOffset(std::int32_t percent) {
  return static_cast<std::int32_t>(std::trunc((percent - 100) * 2.55));
}

}  // namespace

void RefreshPreviousValues(PictureRecord& p, PreviousRefresh refresh) {
  CountDownPictureTimer(p);
  const std::int32_t r = p.remainingFrames;
  const std::int32_t n = p.totalFrames;
  const bool corners = refresh == PreviousRefresh::kCorners;
  // While a change is still running, its start values move to the point reached, so that a new
  // change goes on from there without a jump. Once it has ended they take over the targets.
  if (r > 0) {
    if (corners) {
      for (std::size_t i = 0; i < 4; ++i) {
        p.previousCornerX[i] = Truncated(PictureInterpolateReal(p.cornerX[i], p.previousCornerX[i], r, n));
        p.previousCornerY[i] = Truncated(PictureInterpolateReal(p.cornerY[i], p.previousCornerY[i], r, n));
      }
    } else {
      p.previousX = Truncated(PictureInterpolateReal(p.targetX, p.previousX, r, n));
      p.previousY = Truncated(PictureInterpolateReal(p.targetY, p.previousY, r, n));
    }
    p.previousZoomX = PictureInterpolateReal(p.zoomX, p.previousZoomX, r, n);
    p.previousZoomY = PictureInterpolateReal(p.zoomY, p.previousZoomY, r, n);
    p.previousAngle = PictureInterpolate(p.angle, p.previousAngle, r, n);
    // Other refreshes leave the opacity's start value alone during a motion; the pattern and blend
    // start values wait for its end in every case.
    if (refresh == PreviousRefresh::kPositionAndOpacity)
      p.previousOpacity = PictureInterpolate(p.opacity, p.previousOpacity, r, n);
    for (std::size_t c = 0; c < 3; ++c)
      p.previousColour[c] = PictureInterpolate(p.colour[c], p.previousColour[c], r, n);
    return;
  }
  if (corners) {
    p.previousCornerX = p.cornerX;
    p.previousCornerY = p.cornerY;
  } else {
    p.previousX = p.targetX;
    p.previousY = p.targetY;
  }
  p.previousPattern = p.pattern;
  p.previousOpacity = p.opacity;
  p.previousBlendIndex = p.blendIndex;
  p.previousZoomX = p.zoomX;
  p.previousZoomY = p.zoomY;
  p.previousAngle = p.angle;
  p.previousColour = p.colour;
}

void SetPictureColourTargets(PictureRecord& p, std::int32_t colour) {
  if ((colour & kKeepPictureColour) != 0) return;
  // Three percentages are packed 256 apart: 100 * 65536 + 150 * 256 + 50 gives the offsets 0, 127
  // and -127.
  p.colour = {ColourOffset(colour / 65536), ColourOffset(colour % 65536 / 256), ColourOffset(colour % 256)};
}

void SetPictureTargets(PictureRecord& p, const PictureTargets& t, bool zoomsTogether) {
  if (t.pattern != kKeepPictureValue) p.pattern = t.pattern;
  if (t.opacity != kKeepPictureValue) p.opacity = t.opacity;
  if (t.blendCode != kKeepPictureBlend) p.blendIndex = t.blendCode;
  // Zooms set together change only if both are given: a keep value on one axis keeps the other
  // too.
  if (zoomsTogether) {
    if (t.zoomX != kKeepPictureValue && t.zoomY != kKeepPictureValue) {
      p.zoomX = t.zoomX;
      p.zoomY = t.zoomY;
    }
  } else {
    if (t.zoomX != kKeepPictureValue) p.zoomX = t.zoomX;
    if (t.zoomY != kKeepPictureValue) p.zoomY = t.zoomY;
  }
  if (t.angle != kKeepPictureValue) p.angle = t.angle;
  SetPictureColourTargets(p, t.colour);
}

void SetCornerTargets(PictureRecord& p, const std::array<std::int32_t, 8>& corners, bool relative) {
  for (std::size_t i = 0; i < 4; ++i) {
    // The values alternate x and y, so corner 2 is read from entries 4 and 5.
    p.cornerX[i] = corners[2 * i] + (relative ? p.previousCornerX[i] : 0.0);
    p.cornerY[i] = corners[2 * i + 1] + (relative ? p.previousCornerY[i] : 0.0);
  }
}

// One step is added to all four corners, which keeps the shape. An absolute target is where their
// mean goes: corners at x 0, 100, 0, 100 have the mean 50, so x = 80 moves each by 30.
void MoveCornersTo(PictureRecord& p, std::int32_t x, std::int32_t y, bool relative) {
  double dx = x;
  double dy = y;
  if (!relative) {
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
      sumX += p.previousCornerX[i];
      sumY += p.previousCornerY[i];
    }
    dx = x - std::trunc(sumX / 4);
    dy = y - std::trunc(sumY / 4);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    p.cornerX[i] = p.previousCornerX[i] + dx;
    p.cornerY[i] = p.previousCornerY[i] + dy;
  }
}

void SetCornersToRectangle(PictureRecord& p, double x1, double y1, double x2, double y2) {
  p.cornerX = {x1, x2, x1, x2};
  p.cornerY = {y1, y1, y2, y2};
  // The corner refresh of a picture still in motion reads the previous
  // corners; a picture that had none starts them where its targets are.
  p.previousCornerX = p.cornerX;
  p.previousCornerY = p.cornerY;
}

bool CheckPicturePattern(PictureRecord& p) {
  const std::int32_t cells = static_cast<std::int32_t>(p.cellHandles[0].size());
  // Without cells there is nothing to check against, so any pattern passes. With 8 cells, 8 is
  // still accepted and 9 is reported.
  if (cells <= 0 || cells >= p.pattern) return true;
  ReportError(FormatText(LookupMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
                         p.number, p.pattern, cells),
              LookupMessage("※ディレイが設定されていた場合は、↓の位置とは異なります"),
              GetEventPositionText());
  return false;
}

std::int32_t TruncatedPictureValue(double value) {
  // The negated comparisons also catch NaN, which compares false with everything and so ends as
  // INT32_MIN. The cast below is undefined for NaN and for values out of range.
  if (!(value > INT32_MIN)) return INT32_MIN;
  if (!(value < INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(std::trunc(value));
}

// Equal counters put the change at its beginning; 0 frames leave no motion to interpolate.
void StartPictureChange(PictureRecord& p, std::int32_t frames) { p.remainingFrames = p.totalFrames = frames; }

// The running event and line are read at the moment of the call, so it must be made while the
// command concerned is still running.
PictureOrigin RunningPictureOrigin() {
  return {CurrentPictureMap().mapId, g_RunningMapEvent, g_RunningCommonEvent, g_RunningLine};
}
