/*
 * Works out how a picture stands at this moment by blending each value's previous and target
 * number by the frames left of its timed change. GetPictureInfo finds the record by number and
 * passes it to GetPictureProperty, which picks the value and turns map positions into screen ones.
 * The mouse test calls the drawing first, because it compares the mouse with the extent and
 * corners stored on the record. It then uses either a plain box or the sum of the angles around an
 * outline.
 */
#include "game/pictures/picture_info.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/picture_change.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/pictures/text/text_block.h"
#include "game/pictures/picture_map_view.h"
#include "game/shell/state/game_input.h"

namespace {

constexpr std::int32_t kShownProperty = 9;
constexpr double kPi = 3.1415926535;
// 2 pi less a margin: the angles around a point inside an outline sum to 2 pi.
constexpr double kInsideAngleSum = 6.233185307;
constexpr std::int32_t kOutlineTestVersion = 230;
// A stopped movie this close to its end (milliseconds) reads as at its end.
constexpr std::int32_t kMovieEndSlack = 24;

// What to subtract from a map picture's position to get its screen position: a scroll of 640 gives
// 160. Pictures fixed to the screen get 0.
std::int32_t ScrollOff(const PictureRecord& record, bool vertical) {
  if (!record.onMap) return 0;
  const PictureMapView map = CurrentPictureMap();
  return (vertical ? map.scrollY : map.scrollX) / 4;
}

// A window picture's size at an extreme zoom lies beyond 32 bits.
std::int32_t Truncated(double value) { return TruncatedPictureValue(value); }

// Whether the picture draws on its four corners. A text or sized picture
// shown over a four-corner one keeps the corner flag and the old corners,
// yet is tested and read back as what it draws as.
bool DrawsOnCorners(const PictureRecord& record) {
  return PictureFormOf(record, false) == PictureShapeForm::kCorners;
}

// Frame count times frame duration over 1000, multiplied in 64 bits since the product can pass 32:
// 300 frames of 33333 give 9999. A duration below 1 counts as 1.
std::int32_t MovieLength(const PictureRecord& record) {
  const std::int64_t frames = g_PictureMovieCalls.getTotalFrames(record.imageHandle);
  const std::int64_t duration = std::max(g_PictureMovieCalls.getFrameDuration(record.imageHandle), 1);
  return static_cast<std::int32_t>(frames * duration / 1000);
}

struct Vector {
  double x;
  double y;
};

// The angle between two vectors, their lengths truncated to whole pixels.
double AngleBetween(Vector a, Vector b) {
  // Truncation makes a vector shorter than one pixel count as length 0, so the corner catches the
  // mouse from just beside it too. The full turn returned then lifts the sum in Encloses over its
  // threshold by itself.
  const double lengths = std::trunc(std::hypot(a.x, a.y)) * std::trunc(std::hypot(b.x, b.y));
  if (lengths == 0) return 2 * kPi;  // the mouse is on a corner
  // The truncated lengths can push the quotient past 1, where acos has no result: two vectors
  // (1.5, 0) give 2.25 / 1, clamped to 1, an angle of 0.
  return std::acos(std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.0, 1.0));
}

// Adds the angles between neighbouring corners as seen from the mouse, the last paired with the
// first. From outside a convex outline they add up to less than a full turn. The corners must
// therefore come in order around the outline.
bool Encloses(const std::vector<Vector>& outline) {
  double sum = 0;
  for (std::size_t i = 0; i < outline.size(); ++i)
    sum += AngleBetween(outline[i], outline[(i + 1) % outline.size()]);
  return sum > kInsideAngleSum;
}

}  // namespace

bool IsMouseOnPicture(PictureRecord& record, std::int32_t x, std::int32_t y) {
  if (record.erased) return false;
  // Must come before the tests below, which read the drawn extent and corners from the record.
  DrawPicture(record, false);
  // Tenths of a degree to radians: 900 becomes pi / 2.
  const double theta = CurrentPictureValue(record, record.angle, record.previousAngle) * kPi / 1800;
  const PictureShapeForm form = PictureFormOf(record, theta != 0);
  const bool corners = form == PictureShapeForm::kCorners;
  // The plain box serves older data, sized pictures and unturned images or texts, whose outline is
  // the box itself.
  if (g_GameInfo.value(kGameValueCompatibilityVersion) < kOutlineTestVersion ||
      form == PictureShapeForm::kSized || (!corners && theta == 0))
    return IsMouseOverPicture(record, x, y);
  const auto from = [&](double cx, double cy) { return Vector{cx - x, cy - y}; };
  if (corners) {
    const auto& c = record.drawnCorners;
    // Around the outline: top-left, top-right, bottom-right, bottom-left.
    const Vector a = from(c[0][0], c[0][1]);
    const Vector b = from(c[1][0], c[1][1]);
    // The record keeps bottom left before bottom right, so index 3 is taken before index 2 to go
    // around the outline.
    const Vector cc = from(c[3][0], c[3][1]);
    const Vector d = from(c[2][0], c[2][1]);
    // These are all four triangles that the corners can form. Together they cover the whole area
    // spanned by the corners, so a dent in a concave shape counts as on the picture, and crossed
    // corners work as well.
    return Encloses({a, cc, d}) || Encloses({a, b, cc}) || Encloses({b, cc, d}) || Encloses({d, a, b});
  }
  // The outline turns about the point the drawing turns the picture about:
  // an image about its centre, a text about its origin (the extent's top
  // left), from which the text is laid out turned.
  const bool text = form == PictureShapeForm::kText;
  // The centre is cut to a whole pixel: an extent from 10 to 21 turns about 15, not 15.5.
  const double mx = text ? record.drawnX1 : std::trunc((record.drawnX1 + record.drawnX2) / 2);
  const double my = text ? record.drawnY1 : std::trunc((record.drawnY1 + record.drawnY2) / 2);
  // Turns an extent corner about that point and makes it relative to the mouse. As y grows
  // downward, a positive angle turns clockwise: at 90 degrees a corner 10 to the right ends up 10
  // below.
  const auto turned = [&](double px, double py) {
    const double dx = px - mx;
    const double dy = py - my;
    return from(mx + std::cos(theta) * dx - std::sin(theta) * dy,
                my + std::sin(theta) * dx + std::cos(theta) * dy);
  };
  return Encloses({turned(record.drawnX1, record.drawnY1), turned(record.drawnX2, record.drawnY1),
                   turned(record.drawnX2, record.drawnY2), turned(record.drawnX1, record.drawnY2)});
}

std::int32_t GetPictureProperty(PictureRecord& record, std::int32_t property) {
  const std::int32_t sx = ScrollOff(record, false);
  const std::int32_t sy = ScrollOff(record, true);
  switch (property) {
    case 0:
    case 1: {
      const bool vertical = property == 1;
      const std::int32_t loop = vertical ? record.loopOffsetY : record.loopOffsetX;
      if (DrawsOnCorners(record))
        return CurrentPicturePosition(record)[vertical ? 1 : 0] - (vertical ? sy : sx) + loop;
      const double value = vertical ? CurrentPictureValue(record, record.targetY, record.previousY)
                                    : CurrentPictureValue(record, record.targetX, record.previousX);
      // Scroll and wrap are applied before truncating: 2.6 less a scroll of 3 is -0.4 and reads as
      // 0. A four-corner position above is already whole when the scroll comes off.
      return Truncated(value - (vertical ? sy : sx) + loop);
    }
    case 2:
      // Uses the target zoom, so a sized picture reports its final width while the zoom still
      // runs: 200 at 150 percent reads 300. Other pictures report their unzoomed cell.
      return record.isSized ? Truncated(record.sizedWidth * record.zoomX / 100) : record.cellWidth;
    case 3:
      return record.isSized ? Truncated(record.sizedHeight * record.zoomY / 100) : record.cellHeight;
    case 4:
      return record.pattern;
    case 5:
      return CurrentPictureValue(record, record.opacity, record.previousOpacity);
    case 6:
      return CurrentPictureValue(record, record.angle, record.previousAngle);
    case 7: {
      // The horizontal zoom answers unless it is exactly 100; then the vertical one does, so 100
      // by 50 reads as 50.
      const double zoomX = CurrentPictureValue(record, record.zoomX, record.previousZoomX);
      return Truncated(zoomX != 100.0 ? zoomX
                                      : CurrentPictureValue(record, record.zoomY, record.previousZoomY));
    }
    case 8:
      return IsMouseOnPicture(record, g_GameInput.mouseX, g_GameInput.mouseY) ? 1 : 0;
    case 9:
      if (record.erased) return 0;
      // A picture fading out still counts as shown until its frames have run out.
      return record.erasing && record.remainingFrames < 1 ? 0 : 1;
    case 10:
      return record.isString ? (IsTypingAtEnd(record.textBlock) ? 1 : 0) : -1;
    case 11:
      return Truncated(CurrentPictureValue(record, record.zoomX, record.previousZoomX));
    case 12:
      return Truncated(CurrentPictureValue(record, record.zoomY, record.previousZoomY));
    case 21: {
      const std::int32_t length = MovieLength(record);
      const std::int32_t position = g_PictureMovieCalls.getPosition(record.imageHandle);
      // A stopped movie of length 10000 at position 9980 reads 10000, so a wait for the end can
      // finish; while playing it reads 9980.
      if (record.moviePlaying == 0 && length > 0 && length - position <= kMovieEndSlack) return length;
      return position;
    }
    case 22:
      return MovieLength(record);
    default:
      break;
  }
  if (property >= 13 && property <= 20) {
    if (!DrawsOnCorners(record)) return -1;
    // Properties come in x, y pairs per corner, x on the odd number: 15 and 16 both give corner 1,
    // the top right.
    const std::size_t corner = static_cast<std::size_t>((property - 13) / 2);
    if (property % 2 == 1)
      return Truncated(CurrentPictureValue(record, record.cornerX[corner], record.previousCornerX[corner]) -
                       sx);
    return Truncated(CurrentPictureValue(record, record.cornerY[corner], record.previousCornerY[corner]) -
                     sy);
  }
  return -1;
}

std::int32_t GetPictureInfo(std::int32_t number, std::int32_t property) {
  PictureList& list = g_PictureList;
  std::vector<PictureRecord>& records = list.records;
  const std::size_t found = list.FindPictureIndex(number);
  list.lookupHint = static_cast<std::int32_t>(found);
  if (!records.empty()) {
    // The search may return the record count, so the index is held to the last record and the
    // number compared. Where a copy and the record it replaced share a number, the first one, the
    // copy, answers.
    const std::size_t index = std::min(found, records.size() - 1);
    if (records[index].number == number) return GetPictureProperty(records[index], property);
  }
  return property == kShownProperty ? 0 : -1;
}

namespace {

// The timer rests at -1 after a change; 0 here makes the blend give exactly the target.
std::int32_t RemainingFrames(const PictureRecord& record) { return std::max(record.remainingFrames, 0); }
// At least 1, as the blend divides by it.
std::int32_t TotalFrames(const PictureRecord& record) { return std::max(record.totalFrames, 1); }

}  // namespace

// From 0 to 100 with 3 of 10 frames left: 100 + (0 - 100) x 3 / 10 = 70.
double CurrentPictureValue(const PictureRecord& record, double target, double previous) {
  return target + (previous - target) * RemainingFrames(record) / TotalFrames(record);
}

std::int32_t CurrentPictureValue(const PictureRecord& record, std::int32_t target, std::int32_t previous) {
  // Only the change is truncated, which leans the result toward the target: from 0 to 255 at half
  // time gives 255 - 127 = 128, and from 255 to 0 gives 127.
  const std::int64_t change = (static_cast<std::int64_t>(previous) - target) * RemainingFrames(record);
  return static_cast<std::int32_t>(target + change / TotalFrames(record));
}

// Reads the stored corners without checking that the picture draws on them.
std::array<std::array<std::int32_t, 2>, 4> CurrentPictureCorners(const PictureRecord& record) {
  std::array<std::array<std::int32_t, 2>, 4> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    corners[i][0] =
        static_cast<std::int32_t>(CurrentPictureValue(record, record.cornerX[i], record.previousCornerX[i]));
    corners[i][1] =
        static_cast<std::int32_t>(CurrentPictureValue(record, record.cornerY[i], record.previousCornerY[i]));
  }
  return corners;
}

std::array<std::int32_t, 2> CurrentPicturePosition(const PictureRecord& record) {
  if (!DrawsOnCorners(record)) {
    return {static_cast<std::int32_t>(CurrentPictureValue(record, record.targetX, record.previousX)),
            static_cast<std::int32_t>(CurrentPictureValue(record, record.targetY, record.previousY))};
  }
  // The running sum drops its fraction at each corner, as a whole-number
  // sum would, but is kept in a double: four corners near the integer
  // limits must not overflow it.
  std::array<double, 2> sum{};
  // Corners at 0, 0, 1.5 and 2.5 sum to 0, 0, 1 and 3, giving 0, where the exact sum of 4 would
  // give 1.
  for (std::size_t i = 0; i < record.cornerX.size(); ++i) {
    sum[0] = std::trunc(sum[0] + CurrentPictureValue(record, record.cornerX[i], record.previousCornerX[i]));
    sum[1] = std::trunc(sum[1] + CurrentPictureValue(record, record.cornerY[i], record.previousCornerY[i]));
  }
  const auto average = [](double total) {
    // Converting a double outside the 32-bit range is undefined, so the average is clamped first.
    const double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(total / 4), -limit - 1, limit));
  };
  return {average(sum[0]), average(sum[1])};
}

bool IsMouseOverPicture(const PictureRecord& record, std::int32_t x, std::int32_t y) {
  if (record.erased) return false;
  double left = record.drawnX1;
  double right = record.drawnX2;
  double top = record.drawnY1;
  double bottom = record.drawnY2;
  if (DrawsOnCorners(record)) {
    // Start values turned inside out, so that the first corner replaces them.
    left = top = 999999.0;
    right = bottom = -999999.0;
    for (const auto& corner : record.drawnCorners) {
      left = std::min(left, corner[0]);
      right = std::max(right, corner[0]);
      top = std::min(top, corner[1]);
      bottom = std::max(bottom, corner[1]);
    }
  }
  return left <= x && x <= right && top <= y && y <= bottom;
}
