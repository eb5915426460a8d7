#include "game/pictures/picture_show.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <span>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_change.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/pictures/picture_shapes.h"
#include "game/pictures/text/text_measure.h"
#include "game/pictures/picture_map_view.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/pictures/picture_file_release.h"
#include "game/shell/text/number_text.h"

namespace {

// A window image is cut into 3 x 3 cells: corners, edges and centre.
constexpr std::int32_t kWindowImageCells = 3;

std::int32_t Bit(bool b) { return b ? 1 : 0; }

// A show that cannot be built erases the picture; the file it showed until
// now is let go like that of any erased picture.
void RefuseShow(PictureRecord& p) {
  p.erased = true;
  MarkPictureFileInUse(p.fileName, 0, p.number);
}

// The cell counts of an image picture raised to at least 1 (reported in
// test play); false, reported and erased, when there are too many cells.
bool CheckDivisions(PictureRecord& p, std::int32_t& across, std::int32_t& down) {
  if (across < 1 || down < 1) {
    if (g_TestPlay != 0) {
      ReportError(FormatText(LookupMessage("[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"),
                             p.number, across, down),
                  LookupMessage("ディレイを使用していた場合は↓と位置が変わることがあります"),
                  GetEventPositionText());
    }
    across = std::max(across, 1);
    down = std::max(down, 1);
  }
  if (!PictureGridWithinLimits(p.number, across, down)) {
    RefuseShow(p);
    return false;
  }
  return true;
}

// A picture that follows the map takes its position in map pixels: the
// scroll (quarter pixels) is added to each (x, y) pair, except to a relative
// offset on a picture that already follows the map; a picture that stops
// following it has a relative offset taken back to screen pixels.
void LinkToMap(PictureRecord& p, std::int32_t blendCode, bool relative, std::span<std::int32_t> pairs) {
  const PictureMapView map = CurrentPictureMap();
  const std::int32_t sx = map.scrollX / 4;
  const std::int32_t sy = map.scrollY / 4;
  std::int32_t sign = 0;
  if ((blendCode & kPictureOnMapFlag) != 0) {
    if (!(relative && p.onMap)) sign = 1;
    p.onMap = true;
  } else if (p.onMap) {
    p.onMap = false;
    if (relative) sign = -1;
  }
  // Positions may come from variables anywhere in the 32-bit range; the
  // shift stops at its ends.
  const auto shifted = [](std::int32_t value, std::int64_t by) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + by, INT32_MIN, INT32_MAX));
  };
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    pairs[i] = shifted(pairs[i], static_cast<std::int64_t>(sign) * sx);
    pairs[i + 1] = shifted(pairs[i + 1], static_cast<std::int64_t>(sign) * sy);
  }
}

// The file changes hands: the old one may be released once no picture shows
// it, the new one is in use.
void TakeFile(PictureRecord& p, const std::string& name) {
  if (name != p.fileName) MarkPictureFileInUse(p.usedFileName, 0, p.number);
  p.fileName = p.usedFileName = name;
  MarkPictureFileInUse(p.fileName, -1, p.number);
}

// A four-corner picture shown with another file, or as a sized picture,
// becomes an ordinary picture on the centre of the corners where they are
// now.
void LeaveFreeTransform(PictureRecord& p) {
  p.freeTransform = false;
  double sumX = 0.0;
  double sumY = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (p.remainingFrames > 0) {
      p.previousCornerX[i] = std::trunc(
          PictureInterpolateReal(p.cornerX[i], p.previousCornerX[i], p.remainingFrames, p.totalFrames));
      p.previousCornerY[i] = std::trunc(
          PictureInterpolateReal(p.cornerY[i], p.previousCornerY[i], p.remainingFrames, p.totalFrames));
    } else {
      p.previousCornerX[i] = p.cornerX[i];
      p.previousCornerY[i] = p.cornerY[i];
    }
    sumX += p.previousCornerX[i];
    sumY += p.previousCornerY[i];
  }
  p.previousX = p.targetX = sumX / 4;
  p.previousY = p.targetY = sumY / 4;
}

// The anchor's offset from the top-left corner of the cell.
void AnchorOffset(const PictureRecord& p, std::int32_t anchor, std::int32_t& x, std::int32_t& y) {
  x = y = 0;
  switch (anchor) {
    case 1:
      x = p.cellWidth / 2;
      y = p.cellHeight / 2;
      break;
    case 2:
      y = p.cellHeight;
      break;
    case 3:
      x = p.cellWidth;
      break;
    case 4:
      x = p.cellWidth;
      y = p.cellHeight;
      break;
    default:
      break;
  }
}

// A shown picture given another anchor keeps its place on screen: the
// previous anchor point moves by the difference of the two offsets.
void CompensateAnchor(PictureRecord& p, std::int32_t newAnchor) {
  std::int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
  AnchorOffset(p, p.previousAnchor, oldX, oldY);
  AnchorOffset(p, newAnchor, newX, newY);
  p.previousX -= TruncatedPictureValue((oldX - newX) * p.previousZoomX / 100);
  p.previousY -= TruncatedPictureValue((oldY - newY) * p.previousZoomY / 100);
}

PictureTargets TargetsOf(const PictureShowParameters& show, std::int32_t blend) {
  return {show.pattern, show.opacity, blend, show.zoomX, show.zoomY, show.angle, show.colour};
}

// A picture that showed nothing before starts at its targets and fades in.
void StartFresh(PictureRecord& p, const PictureShowParameters& show) {
  p.previousPattern = p.pattern;
  p.previousBlendIndex = p.blendIndex;
  p.previousZoomX = p.zoomX;
  p.previousZoomY = p.zoomY;
  p.previousAngle = p.angle;
  p.previousOpacity = 0;
  if ((show.colour & kKeepPictureColour) == 0) p.previousColour = p.colour;
}

void KeepCellSize(PictureRecord& p) {
  p.previousAnchor = p.anchor;
  p.previousCellWidth = p.cellWidth;
  p.previousCellHeight = p.cellHeight;
}

// A movie shown again starts from its beginning.
void RestartMovie(const PictureRecord& p) {
  if (g_PictureMovieCalls.play(p.imageHandle, 1, 0) == -1) return;
  g_PictureMovieCalls.seek(p.imageHandle, 0);
  g_PictureMovieCalls.play(p.imageHandle, 1, 0);
}

bool LoadImage(PictureRecord& p, const PictureShowParameters& show, std::int32_t across, std::int32_t down) {
  if (show.sized && !show.name.empty() && show.name[0] == '<') return SetPictureShape(p, show.name);
  if (show.sized) {
    p.shapeKind = -1;
    return PictureControl(p, show.name, kWindowImageCells, kWindowImageCells);
  }
  return PictureControl(p, show.name, across, down);
}

void QueueShow(PictureRecord& p, const PictureShowParameters& show, PictureCommandKind kind) {
  PictureDelayedCommand words{show.delay, kind};
  if (kind != kPictureStringShow) words.insert(words.end(), {show.divisionsX, show.divisionsY});
  if (kind == kPictureCornersShow) {
    words.insert(words.end(), show.corners.begin(), show.corners.end());
  } else {
    words.insert(words.end(), {show.x, show.y});
  }
  words.insert(words.end(), {show.pattern, show.opacity, show.blendCode, show.frames, show.zoomX, show.zoomY,
                             show.angle, show.anchor, show.colour, Bit(show.relative)});
  p.delayedCommands.push_back(std::move(words));
  p.pendingNames.push_back(show.name);
}

// Every number of first..last gets one record, inserted in order where it
// is missing; the index is rebuilt once at the end.
template <typename Build>
void ShowRange(std::int32_t first, std::int32_t last, Build build) {
  if (RefuseWidePictureRange(first, last)) return;
  std::vector<PictureRecord>& records = g_PictureList.records;
  std::size_t at = g_PictureList.FindPictureIndex(first);
  for (std::int64_t number = first; number <= last; ++number, ++at) {
    if (at >= records.size() || records[at].number != number) {
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(at),
                     ConstructPictureRecord(static_cast<std::int32_t>(number)));
    }
    build(records[at]);
    records[at].shownByOrigin = RunningPictureOrigin();
  }
  g_PictureList.RebuildPictureIndex();
}

}  // namespace

bool RefuseWidePictureRange(std::int32_t first, std::int32_t last) {
  // Computed in 64 bits: the range ends come from variables.
  if (std::llabs(static_cast<std::int64_t>(first) - last) < kWidestPictureRange) return false;
  ReportError(LookupMessage("[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　"
                            "クラッシュの危険性があります！"),
              IntToText(first) + " - " + IntToText(last), GetEventPositionText());
  return true;
}

void BuildFilePicture(PictureRecord& p, const PictureShowParameters& show) {
  if (show.delay >= 1) {
    QueueShow(p, show, show.sized ? kPictureSizedShow : kPictureFileShow);
    return;
  }
  p.empty = p.erasing = p.erased = p.isString = false;
  p.isSized = show.sized;
  p.shapeFill = 1;
  p.pixelFilter = g_SystemState.pictureValue;
  std::int32_t across = show.divisionsX;
  std::int32_t down = show.divisionsY;
  if (!show.sized && !CheckDivisions(p, across, down)) return;
  std::int32_t position[2] = {show.x, show.y};
  LinkToMap(p, show.blendCode, show.relative, position);
  const auto [x, y] = position;
  p.tileEdges = (show.blendCode & kPictureTileEdgesFlag) != 0;
  const std::int32_t blend = show.blendCode & 15;
  p.previousImageHandle = p.imageHandle;
  if (!LoadImage(p, show, across, down)) {
    RefuseShow(p);
    return;
  }
  p.sizedWidth = show.sized ? show.divisionsX : across;
  p.sizedHeight = show.sized ? show.divisionsY : down;
  RestartMovie(p);
  // A window image or shape takes no corners, even from its own file.
  if (p.freeTransform && (show.name != p.fileName || show.sized)) LeaveFreeTransform(p);
  TakeFile(p, show.name);

  if (p.freeTransform) {
    RefreshPreviousValues(p, PreviousRefresh::kCorners);
    p.previousAnchor = p.anchor;
    MoveCornersTo(p, x, y, show.relative);
  } else {
    RefreshPreviousValues(p, PreviousRefresh::kPosition);
    p.previousAnchor = p.anchor;
    p.targetX = show.relative ? x + p.previousX : x;
    p.targetY = show.relative ? y + p.previousY : y;
    if (p.previousImageHandle != 0) CompensateAnchor(p, show.anchor);
  }
  SetPictureTargets(p, TargetsOf(show, blend), false);
  p.anchor = static_cast<std::int16_t>(show.anchor);
  if (p.previousImageHandle == 0) {
    p.previousX = x;
    p.previousY = y;
    StartFresh(p, show);
  }
  KeepCellSize(p);
  if (!show.sized && !CheckPicturePattern(p)) return;
  p.loopOffsetX = p.loopOffsetY = 0;
  StartPictureChange(p, show.frames);
}

void BuildFreeTransformPicture(PictureRecord& p, const PictureShowParameters& show) {
  if (show.delay >= 1) {
    QueueShow(p, show, kPictureCornersShow);
    return;
  }
  p.empty = p.erasing = p.erased = p.isString = p.isSized = false;
  p.shapeKind = -1;
  p.pixelFilter = g_SystemState.pictureValue;
  const bool wasFreeTransform = p.freeTransform;
  if (!wasFreeTransform) SetCornersToRectangle(p, p.drawnX1, p.drawnY1, p.drawnX2, p.drawnY2);
  std::int32_t across = show.divisionsX;
  std::int32_t down = show.divisionsY;
  if (!CheckDivisions(p, across, down)) return;
  std::array<std::int32_t, 8> corners = show.corners;
  LinkToMap(p, show.blendCode, show.relative, corners);
  const std::int32_t blend = show.blendCode & 15;
  p.previousImageHandle = p.imageHandle;
  if (!PictureControl(p, show.name, across, down)) {
    RefuseShow(p);
    return;
  }
  TakeFile(p, show.name);
  RefreshPreviousValues(p, PreviousRefresh::kCorners);
  p.previousAnchor = p.anchor;
  SetCornerTargets(p, corners, show.relative);
  if (p.previousImageHandle != 0) CompensateAnchor(p, show.anchor);
  SetPictureTargets(p, TargetsOf(show, blend), false);
  p.anchor = static_cast<std::int16_t>(show.anchor);
  if (p.previousImageHandle == 0) {
    SetCornerTargets(p, corners, false);
    p.previousCornerX = p.cornerX;
    p.previousCornerY = p.cornerY;
    StartFresh(p, show);
    p.previousAngle = show.angle == kKeepPictureValue ? 0 : show.angle;
  }
  KeepCellSize(p);
  if (!CheckPicturePattern(p)) return;
  p.freeTransform = true;
  p.loopOffsetX = p.loopOffsetY = 0;
  StartPictureChange(p, show.frames);
}

void BuildStringPicture(PictureRecord& p, const PictureShowParameters& show) {
  if (show.delay >= 1) {
    QueueShow(p, show, kPictureStringShow);
    return;
  }
  p.empty = p.erasing = p.erased = p.isSized = false;
  p.isString = true;
  p.shapeKind = -1;
  p.shapeFill = 1;
  p.pixelFilter = g_SystemState.pictureValue;
  std::int32_t position[2] = {show.x, show.y};
  LinkToMap(p, show.blendCode, show.relative, position);
  const auto [x, y] = position;
  const std::int32_t blend = show.blendCode & 15;
  TextBlock& text = p.textBlock;
  text.showAtOnce = 0;
  text.requestedText = show.name;
  // The next renderer pass starts a new typing run.
  text.startedText.clear();
  text.nearestFilter = p.pixelFilter;
  if (!p.usedFileName.empty()) MarkPictureFileInUse(p.usedFileName, 1, -1);
  p.usedFileName.clear();
  p.fileName.clear();
  // A string picture always starts again, from transparency.
  p.previousImageHandle = p.imageHandle = 0;
  RefreshPreviousValues(p, PreviousRefresh::kPosition);
  p.previousAnchor = p.anchor;
  p.targetX = show.relative ? x + p.previousX : x;
  p.targetY = show.relative ? y + p.previousY : y;
  SetPictureTargets(p, TargetsOf(show, blend), false);
  p.anchor = static_cast<std::int16_t>(show.anchor);
  p.previousX = x;
  p.previousY = y;
  StartFresh(p, show);
  p.previousAnchor = p.anchor;
  text.originX = static_cast<float>(p.previousX);
  text.originY = static_cast<float>(p.previousY);
  StartPictureChange(p, show.frames);
  text.typingSpeed = g_SystemState.defaultTextSpeed;
  const auto [width, height] = MeasureTextBlock(text);
  p.cellWidth = p.previousCellWidth = width;
  p.cellHeight = p.previousCellHeight = height;
  p.loopOffsetX = p.loopOffsetY = 0;
}

void ShowPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show) {
  ShowRange(first, last, [&show](PictureRecord& record) { BuildFilePicture(record, show); });
}

void ShowPicturesFreeTransform(std::int32_t first, std::int32_t last, const PictureShowParameters& show) {
  ShowRange(first, last, [&show](PictureRecord& record) { BuildFreeTransformPicture(record, show); });
}

void ShowStringPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show) {
  ShowRange(first, last, [&show](PictureRecord& record) { BuildStringPicture(record, show); });
}
