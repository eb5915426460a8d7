#include "game/pictures/picture_show.h"

#include <algorithm>
#include <cmath>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/pictures/picture_update.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/picture_file_release.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

enum DelayedKind : std::int32_t { kFileShow = 0, kMove = 2, kErase = 3, kSizedShow = 4 };
constexpr std::int32_t kMostCells = 10000;
constexpr std::int32_t kMostGraphs = 32000;

std::int32_t Trunc(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

std::int32_t ColourOffset(std::int32_t percent) { return Trunc((percent - 100) * 2.55); }

void SetColourTargets(PictureRecord& p, std::int32_t colour) {
  if ((colour & kKeepPictureColour) != 0) return;
  p.colour = {ColourOffset(colour / 65536), ColourOffset(colour % 65536 / 256), ColourOffset(colour % 256)};
}

// The previous values brought to where the picture stands now, so that the
// next change starts from there.
void BringPreviousToCurrent(PictureRecord& p, bool refreshOpacity) {
  CountDownPictureTimer(p);
  const std::int32_t r = p.remainingFrames;
  const std::int32_t n = std::max(p.totalFrames, 1);
  if (r > 0) {
    p.previousX = Trunc(p.targetX + (p.previousX - p.targetX) * r / n);
    p.previousY = Trunc(p.targetY + (p.previousY - p.targetY) * r / n);
    p.previousZoomX = p.zoomX + (p.previousZoomX - p.zoomX) * r / n;
    p.previousZoomY = p.zoomY + (p.previousZoomY - p.zoomY) * r / n;
    p.previousAngle =
        p.angle + static_cast<std::int32_t>(static_cast<std::int64_t>(p.previousAngle - p.angle) * r / n);
    if (refreshOpacity)
      p.previousOpacity = p.opacity + static_cast<std::int32_t>(
                                          static_cast<std::int64_t>(p.previousOpacity - p.opacity) * r / n);
    for (std::size_t c = 0; c < 3; ++c)
      p.previousColour[c] = p.colour[c] + (p.previousColour[c] - p.colour[c]) * r / n;
    return;
  }
  p.previousX = p.targetX;
  p.previousY = p.targetY;
  p.previousPattern = p.pattern;
  p.previousOpacity = p.opacity;
  p.previousBlendIndex = p.blendIndex;
  p.previousZoomX = p.zoomX;
  p.previousZoomY = p.zoomY;
  p.previousAngle = p.angle;
  p.previousColour = p.colour;
}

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

// A sized picture whose name begins with "<": false (reported) when the
// name is no shape.
bool SetShape(PictureRecord& p, const std::string& name) {
  const auto starts = [&name](const char* head) { return name.rfind(head, 0) == 0; };
  const std::int32_t fill = name.find("FRAME") != std::string::npos ? 0 : 1;
  if (starts("<SQUARE>")) {
    p.shapeKind = 0;
    p.shapeFill = fill;
  } else if (starts("<LINE>")) {
    p.shapeKind = 1;
    p.shapeFill = 1;
  } else if (starts("<CIRCLE>")) {
    p.shapeKind = 2;
    p.shapeFill = fill;
  } else if (starts("<TRI-")) {
    p.shapeKind = 3;
    p.shapeFill = fill;
    const std::string rest = name.substr(5);
    const char* directions[] = {"DOWN>", "LEFT>", "RIGHT>", "UP>"};
    for (std::int32_t i = 0; i < 4; ++i) {
      if (rest.rfind(directions[i], 0) == 0) p.shapeParameter = i + 1;
    }
  } else if ((starts("<GRADX-") || starts("<GRADY-")) && name.size() == 15) {
    p.shapeKind = starts("<GRADX-") ? 4 : 5;
    p.shapeFill = 1;
    std::int32_t value = 0;
    for (const std::size_t at : {7u, 8u, 9u, 11u, 12u, 13u}) {
      if (name[at] < '0' || name[at] > '9') break;
      value = value * 10 + (name[at] - '0');
    }
    p.shapeParameter = value;
  } else {
    ReportError(
        LookupMessage("[ピクチャ表示]対応する図形モードがありません　＞　") + name,
        LookupMessage(
            "選択例一覧=>[<SQUARE><LINE><TRI-}(#UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]"),
        GetEventPositionText());
    return false;
  }
  return true;
}

bool LoadImage(PictureRecord& p, const PictureShowParameters& show) {
  if (show.sized && !show.name.empty() && show.name[0] == '<') return SetShape(p, show.name);
  if (show.sized) p.shapeKind = -1;
  return PictureControl(p, show.name, show.sized ? 3 : show.divisionsX, show.sized ? 3 : show.divisionsY);
}

template <typename Walk>
void ForExisting(std::int32_t first, std::int32_t last, Walk walk) {
  const std::size_t from = g_PictureList.FindPictureIndex(first);
  g_PictureList.lookupHint = static_cast<std::int32_t>(from);
  for (std::size_t i = from; i < g_PictureList.records.size(); ++i) {
    PictureRecord& record = g_PictureList.records[i];
    if (record.number > last) break;
    if (record.number >= first) walk(record);
  }
}

}  // namespace

void BuildFilePicture(PictureRecord& p, const PictureShowParameters& show) {
  if (show.delay >= 1) {
    p.delayedCommands.push_back({show.delay, show.sized ? kSizedShow : kFileShow, show.divisionsX,
                                 show.divisionsY, show.x, show.y, show.pattern, show.opacity, show.blendCode,
                                 show.frames, show.zoomX, show.zoomY, show.angle, show.anchor, show.colour,
                                 show.relative ? 1 : 0});
    p.pendingNames.push_back(show.name);
    return;
  }
  p.empty = p.erasing = p.erased = p.isString = false;
  p.isSized = show.sized;
  p.shapeFill = 1;
  p.pixelFilter = g_SystemState.pictureValue;
  std::int32_t across = show.divisionsX;
  std::int32_t down = show.divisionsY;
  if (!show.sized) {
    across = std::max(across, 1);
    down = std::max(down, 1);
    const std::int64_t cells = static_cast<std::int64_t>(across) * down;
    if (cells >= kMostCells) {
      ReportError(FormatText(LookupMessage("【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"),
                             p.number, across, down),
                  LookupMessage("このピクチャは表示されません。分割数は1万個以内にしてください！"),
                  GetEventPositionText());
      p.erased = true;
      return;
    }
    if (RuZiv::Graphics_Graph_Count() + cells >= kMostGraphs) {
      ReportError(
          LookupMessage(
              "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、"
              "ピクチャの分割数を減らしてください"),
          GetEventPositionText(), "");
      p.erased = true;
      return;
    }
  }
  std::int32_t x = show.x;
  std::int32_t y = show.y;
  const std::int32_t sx = g_CurrentMap.scrollX / 4;
  const std::int32_t sy = g_CurrentMap.scrollY / 4;
  if ((show.blendCode & kPictureOnMapFlag) != 0) {
    if (!(show.relative && p.onMap)) {
      x += sx;
      y += sy;
    }
    p.onMap = true;
  } else if (p.onMap) {
    p.onMap = false;
    if (show.relative) {
      x -= sx;
      y -= sy;
    }
  }
  p.tileEdges = (show.blendCode & kPictureTileEdgesFlag) != 0;
  const std::int32_t blend = show.blendCode & 15;
  p.previousImageHandle = p.imageHandle;
  PictureShowParameters cut = show;
  cut.divisionsX = across;
  cut.divisionsY = down;
  if (!LoadImage(p, cut)) {
    p.erased = true;
    return;
  }
  p.sizedWidth = show.sized ? show.divisionsX : across;
  p.sizedHeight = show.sized ? show.divisionsY : down;
  // A movie shown again starts from its beginning.
  if (g_PictureMovieCalls.play(p.imageHandle, 1, 0) != -1) {
    g_PictureMovieCalls.seek(p.imageHandle, 0);
    g_PictureMovieCalls.play(p.imageHandle, 1, 0);
  }
  if (show.name != p.fileName) MarkPictureFileInUse(p.usedFileName, 0, p.number);
  p.fileName = p.usedFileName = show.name;
  MarkPictureFileInUse(p.fileName, -1, p.number);

  BringPreviousToCurrent(p, false);
  const std::int32_t oldAnchor = p.anchor;
  p.previousAnchor = p.anchor;
  p.targetX = show.relative ? x + p.previousX : x;
  p.targetY = show.relative ? y + p.previousY : y;
  if (p.previousImageHandle != 0) {
    std::int32_t ox = 0, oy = 0, nx = 0, ny = 0;
    AnchorOffset(p, oldAnchor, ox, oy);
    AnchorOffset(p, show.anchor, nx, ny);
    p.previousX -= Trunc((ox - nx) * p.previousZoomX / 100);
    p.previousY -= Trunc((oy - ny) * p.previousZoomY / 100);
  }
  if (show.pattern != kKeepPictureValue) p.pattern = show.pattern;
  if (show.opacity != kKeepPictureValue) p.opacity = show.opacity;
  if (show.zoomX != kKeepPictureValue) p.zoomX = show.zoomX;
  if (show.zoomY != kKeepPictureValue) p.zoomY = show.zoomY;
  if (show.angle != kKeepPictureValue) p.angle = show.angle;
  if (blend != kKeepPictureBlend) p.blendIndex = blend;
  p.anchor = static_cast<std::int16_t>(show.anchor);
  SetColourTargets(p, show.colour);
  if (p.previousImageHandle == 0) {
    // A fresh picture fades in where it is shown.
    p.previousX = x;
    p.previousY = y;
    p.previousPattern = p.pattern;
    p.previousBlendIndex = p.blendIndex;
    p.previousZoomX = p.zoomX;
    p.previousZoomY = p.zoomY;
    p.previousAngle = p.angle;
    p.previousOpacity = 0;
    if ((show.colour & kKeepPictureColour) == 0) p.previousColour = p.colour;
  }
  p.previousAnchor = p.anchor;
  p.previousCellWidth = p.cellWidth;
  p.previousCellHeight = p.cellHeight;
  const std::int32_t cells = static_cast<std::int32_t>(p.cellHandles[0].size());
  if (!show.sized && cells > 0 && cells < p.pattern) {
    ReportError(
        FormatText(LookupMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
                   p.number, p.pattern, cells),
        LookupMessage("※ディレイが設定されていた場合は、↓の位置とは異なります"), GetEventPositionText());
    return;
  }
  p.loopOffsetX = p.loopOffsetY = 0;
  p.remainingFrames = p.totalFrames = show.frames;
}

void SetPictureMove(PictureRecord& p, const PictureMoveParameters& move) {
  if (move.delay >= 1) {
    p.delayedCommands.push_back({move.delay, kMove, move.x, move.y, move.pattern, move.opacity,
                                 move.blendCode, move.frames, move.zoomX, move.zoomY, move.angle, move.colour,
                                 move.relative ? 1 : 0});
    p.pendingNames.emplace_back();
    return;
  }
  BringPreviousToCurrent(p, true);
  p.previousAnchor = p.anchor;
  p.targetX = move.relative ? move.x + p.previousX : move.x;
  p.targetY = move.relative ? move.y + p.previousY : move.y;
  if (move.pattern != kKeepPictureValue) p.pattern = move.pattern;
  if (move.opacity != kKeepPictureValue) p.opacity = move.opacity;
  if (move.blendCode != kKeepPictureBlend) p.blendIndex = move.blendCode;
  if (move.zoomX != kKeepPictureValue && move.zoomY != kKeepPictureValue) {
    p.zoomX = move.zoomX;
    p.zoomY = move.zoomY;
  }
  if (move.angle != kKeepPictureValue) p.angle = move.angle;
  SetColourTargets(p, move.colour);
  const std::int32_t cells = static_cast<std::int32_t>(p.cellHandles[0].size());
  if (!p.isString && !p.isSized && cells > 0 && cells < p.pattern) {
    ReportError(
        FormatText(LookupMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
                   p.number, p.pattern, cells),
        LookupMessage("※ディレイが設定されていた場合は、↓の位置とは異なります"), GetEventPositionText());
    return;
  }
  p.remainingFrames = p.totalFrames = move.frames;
}

void SetPictureErase(PictureRecord& p, std::int32_t frames, std::int32_t delay, std::int32_t colour) {
  if (delay >= 1) {
    p.delayedCommands.push_back({delay, kErase, frames, colour});
    p.pendingNames.emplace_back();
    return;
  }
  if (p.erasing) return;
  p.remainingFrames = p.totalFrames = frames;
  p.previousColour = p.colour;
  SetColourTargets(p, colour);
  p.erasing = true;
  if (frames <= 0) {
    p.erased = true;
    p.imageHandle = p.previousImageHandle = 0;
  }
}

void ShowPictures(std::int32_t first, std::int32_t last, const PictureShowParameters& show) {
  std::vector<PictureRecord>& records = g_PictureList.records;
  std::size_t at = g_PictureList.FindPictureIndex(first);
  for (std::int64_t number = first; number <= last; ++number, ++at) {
    if (at >= records.size() || records[at].number != number) {
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(at),
                     ConstructPictureRecord(static_cast<std::int32_t>(number)));
    }
    BuildFilePicture(records[at], show);
  }
  g_PictureList.RebuildPictureIndex();
}

void MovePictures(std::int32_t first, std::int32_t last, const PictureMoveParameters& move) {
  ForExisting(first, last, [&](PictureRecord& record) { SetPictureMove(record, move); });
}

void ErasePictures(std::int32_t first, std::int32_t last, std::int32_t frames, std::int32_t delay,
                   std::int32_t colour) {
  ForExisting(first, last, [&](PictureRecord& record) { SetPictureErase(record, frames, delay, colour); });
}

PictureCommandBuilders GamePictureCommandBuilders() {
  PictureCommandBuilders b = NoPictureCommandBuilders();
  b.buildFile = [](PictureRecord& p, const PictureDelayedCommand& w, const std::string& name) {
    if (w.size() < 16) return;
    PictureShowParameters show;
    show.name = name;
    show.sized = w[1] == kSizedShow;
    show.divisionsX = w[2];
    show.divisionsY = w[3];
    show.x = w[4];
    show.y = w[5];
    show.pattern = w[6];
    show.opacity = w[7];
    show.blendCode = w[8];
    show.frames = w[9];
    show.zoomX = w[10];
    show.zoomY = w[11];
    show.angle = w[12];
    show.anchor = w[13];
    show.colour = w[14];
    show.relative = w[15] != 0;
    BuildFilePicture(p, show);
  };
  b.setMove = [](PictureRecord& p, const PictureDelayedCommand& w) {
    if (w.size() < 13) return;
    SetPictureMove(p, {w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], 0, w[12] != 0});
  };
  b.setErase = [](PictureRecord& p, const PictureDelayedCommand& w) {
    if (w.size() < 4) return;
    SetPictureErase(p, w[2], 0, w[3]);
  };
  return b;
}
