#include "game/scene/effects/scrolling_layer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "game/data/database/database.h"
#include "game/shell/text/control_code_text.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_screen_reach.h"
#include "game/scene/current_map.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map/map_zoom.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace {

// The system database's panorama and fog images: item 0 the file, items 1
// and 2 the speeds, item 3 (when the type has it) the divisor.
constexpr std::int32_t kLayerImageType = 13;
constexpr std::int32_t kNoImage = -1;
constexpr std::int32_t kImageByText = -2;
constexpr std::int32_t kDivisorLimit = 999;
constexpr std::int32_t kEighths = 8;
// Positions of the two divisors among the system state's option values.
constexpr std::size_t kPanoramaDivisor = 1;
constexpr std::size_t kFogDivisor = 2;

// The system state's settings of one layer, and its texts.
struct LayerSettings {
  std::int32_t& number;
  std::int32_t& speedX;
  std::int32_t& speedY;
  std::int32_t& divisor;
  std::string& text;
  std::uint8_t& changed;
  const char* missingNumbered;
  const char* missingNamed;
  const char* tooSmall;
};

LayerSettings SettingsOf(ScrollingLayerKind kind) {
  SystemState& s = g_SystemState;
  if (kind == ScrollingLayerKind::kPanorama) {
    return {s.panoramaImage,
            s.panoramaScrollX,
            s.panoramaScrollY,
            s.optionValues[kPanoramaDivisor],
            s.panoramaImageName,
            g_RunState.panoramaChanged,
            "遠景画像%d番に変更されましたが、画像がありません！",
            "遠景画像が変更されましたが、以下の画像はありません！",
            "変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
  }
  return {s.fogImage,
          s.fogScrollX,
          s.fogScrollY,
          s.optionValues[kFogDivisor],
          s.fogImageName,
          g_RunState.fogChanged,
          "フォグ画像%d番に変更されましたが、画像がありません！",
          "フォグ画像が変更されましたが、以下の画像はありません！",
          "変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
}

std::int32_t WholeImage(std::int32_t slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= g_GraphicHandles.size() || g_GraphicHandles[slot].empty())
    return -1;
  return g_GraphicHandles[slot][0];
}

// Loads the file through the graphics cache; on success the slot and size.
bool LoadImage(ScrollingLayerState& state, const std::string& name) {
  if (!LoadGraphic(name, 1, 1, kDivideByCounts)) return false;
  state.slot = GraphicSlotOf(name);
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(WholeImage(state.slot), &width, &height);
  state.width = width;
  state.height = height;
  return true;
}

void ResetScroll(ScrollingLayerState& state) {
  state.accumulatorX = state.accumulatorY = 0;
  state.drawnX = state.drawnY = 0;
}

std::int32_t LeadingNumber(const std::string& line) {
  return static_cast<std::int32_t>(std::strtol(line.c_str(), nullptr, 10));
}

// The remainder taken into 0 to size - 1 whatever the sign: a far scroll
// against the follow divisor can leave the sum below 0 for a frame.
std::int32_t Wrap(std::int64_t value, std::int32_t size) {
  const auto r = static_cast<std::int32_t>(value % size);
  return r < 0 ? r + size : r;
}

// One axis of a scroll step (step 3 and 4: the sum, then the wrap). The
// speeds and the divisor take any int and a looping map's scroll is not
// wrapped, so the sums are worked out in 64 bits. Only the accumulator's
// remainder by the image size shows in the offset: where the sum leaves
// the int range (a speed backwards by more than the image each step, a far
// follow), that remainder is kept instead.
void ScrollAxis(std::int32_t& accumulator, std::int32_t& drawn, std::int64_t speed, std::int64_t follow,
                std::int32_t shake, std::int32_t size8) {
  std::int64_t sum = std::int64_t{accumulator} + size8 + speed;
  const std::int64_t at = sum + follow + shake + size8;
  if (at > size8) sum -= at - at % size8;
  accumulator = static_cast<std::int32_t>(std::in_range<std::int32_t>(sum) ? sum : sum % size8);
  drawn = Wrap(at, size8);
}

std::int64_t Follow(std::int32_t scroll, std::int32_t divisor) {
  return divisor != 0 ? -std::int64_t{scroll} * 2 / divisor : 0;
}

void SetBlend(ScrollingLayerKind kind) {
  const std::int32_t soft = g_GameIni.SoftModeFlag;
  if (kind == ScrollingLayerKind::kPanorama) {
    if (soft == 1) {
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, 254);
    } else {
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
    }
    return;
  }
  const SystemState& s = g_SystemState;
  const std::int32_t parameter = std::max(0, std::min(s.fogOpacity, 255 - soft));
  std::int32_t mode = RuZiv::kBlendMultiply;
  if (s.fogBlendMode <= 0) {
    mode = RuZiv::kBlendAlpha;
  } else if (s.fogBlendMode == 1) {
    mode = RuZiv::kBlendAdd;
  } else if (s.fogBlendMode == 2) {
    mode = RuZiv::kBlendSubtract;
  }
  RuZiv::Graphics_DrawState_SetBlend(mode, parameter);
}

// A piece of the wrapped image: the source rectangle and where it lands.
struct Piece {
  std::int32_t sx, sy, w, h, x, y;
};

// The image cut at (ox, oy) so that its four pieces cover the screen from
// the offset on, wrapping round.
void PiecesOf(std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy, Piece out[4]) {
  out[0] = {0, 0, w - ox, h - oy, ox, oy};
  out[1] = {w - ox, h - oy, ox, oy, 0, 0};
  out[2] = {w - ox, 0, ox, h - oy, 0, oy};
  out[3] = {0, h - oy, w - ox, oy, ox, 0};
}

// Raises an offset of half a pixel or more (below one) to one pixel.
std::int32_t ScaledOffset(std::int32_t drawn) { return drawn >= 4 && drawn <= 7 ? kEighths : drawn; }

}  // namespace

ScrollingLayerState InitScrollingLayer(ScrollingLayerKind kind) {
  if (kind == ScrollingLayerKind::kFog) g_SystemState.optionValues[kFogDivisor] = 0;
  return ScrollingLayerState{};
}

void ChangeScrollingLayerImage(ScrollingLayerState& state, ScrollingLayerKind kind) {
  LayerSettings settings = SettingsOf(kind);
  ResetScroll(state);
  state.slot = -1;
  state.width = state.height = 2;
  const std::int32_t number = settings.number;
  std::string name;
  if (number == kNoImage) {
    settings.text.clear();
  } else if (number == kImageByText) {
    name = ControlCodesToText(settings.text);
  } else if (number >= 0) {
    const Database& db = g_SystemDatabase;
    name = db.DbGetString(kLayerImageType, number, 0);
    settings.speedX = db.DbGetInt(kLayerImageType, number, 1);
    settings.speedY = db.DbGetInt(kLayerImageType, number, 2);
    if (db.DbGetItemCount(kLayerImageType) > 3) settings.divisor = db.DbGetInt(kLayerImageType, number, 3);
  }
  bool loaded = false;
  if (!name.empty()) {
    loaded = LoadImage(state, name);
    if (loaded) {
      settings.text = name;
    } else {
      state.slot = -1;
      ReportError(FormatText(LookupMessage(settings.missingNumbered), number), name, "");
      settings.text.clear();
    }
  }
  state.number = number;
  if (loaded) ScrollLayer(state, kind);
}

void LoadScrollingLayerImage(ScrollingLayerState& state, ScrollingLayerKind kind) {
  LayerSettings settings = SettingsOf(kind);
  settings.changed = 0;
  std::string name;
  if (settings.text.find('\n') != std::string::npos) {
    std::string text = settings.text;
    std::erase(text, '\r');
    // Up to four lines; the last one present runs to the end of the text.
    std::string lines[4];
    std::size_t from = 0;
    std::size_t count = 0;
    for (; count < 4; ++count) {
      const std::size_t end = count < 3 ? text.find('\n', from) : std::string::npos;
      lines[count] = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
      if (end == std::string::npos) {
        ++count;
        break;
      }
      from = end + 1;
    }
    name = ControlCodesToText(lines[0]);
    settings.text = name;
    if (count > 1) settings.speedX = LeadingNumber(lines[1]);
    if (count > 2) settings.speedY = LeadingNumber(lines[2]);
    if (count > 3) settings.divisor = std::clamp(LeadingNumber(lines[3]), -kDivisorLimit, kDivisorLimit);
  } else {
    name = ControlCodesToText(settings.text);
  }
  if (name.empty()) {
    state.number = settings.number = kNoImage;
    return;
  }
  if (!LoadImage(state, name)) {
    ReportError(LookupMessage(settings.missingNamed), name, "");
    state.slot = -1;
    return;
  }
  const std::int32_t screenWidth = GameScreenSize(false);
  const std::int32_t screenHeight = GameScreenSize(true);
  if (state.width < screenWidth || state.height < screenHeight) {
    ReportError(
        FormatText(LookupMessage(settings.tooSmall), state.width, state.height, screenWidth, screenHeight),
        name, LookupMessage("このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"));
  }
  ResetScroll(state);
  state.number = settings.number = kImageByText;
}

void ScrollLayer(ScrollingLayerState& state, ScrollingLayerKind kind) {
  if (state.number == kNoImage || state.slot < 0 || state.width <= 0 || state.height <= 0) return;
  const LayerSettings settings = SettingsOf(kind);
  const bool fog = kind == ScrollingLayerKind::kFog;
  const std::int32_t step = std::max(g_FrameStep, 1);
  // The fog's speed is per frame whatever the frame step; the panorama's
  // per sixtieth of a second.
  const std::int64_t speedX = fog ? settings.speedX / step : std::int64_t{settings.speedX} * step;
  const std::int64_t speedY = fog ? settings.speedY / step : std::int64_t{settings.speedY} * step;
  const CurrentMap& map = g_CurrentMap;
  ScrollAxis(state.accumulatorX, state.drawnX, speedX, Follow(map.scrollX, settings.divisor),
             map.shake.offsetX, state.width * kEighths);
  ScrollAxis(state.accumulatorY, state.drawnY, speedY, Follow(map.scrollY, settings.divisor),
             map.shake.offsetY, state.height * kEighths);
}

void DrawScrollingLayer(ScrollingLayerState& state, ScrollingLayerKind kind) {
  const LayerSettings settings = SettingsOf(kind);
  if (state.number != settings.number) ChangeScrollingLayerImage(state, kind);
  if (settings.changed != 0) LoadScrollingLayerImage(state, kind);
  if (state.number == kNoImage || state.slot < 0) return;
  const std::int32_t image = WholeImage(state.slot);
  SetBlend(kind);
  const std::int32_t transparent = kind == ScrollingLayerKind::kFog ? 1 : 0;
  const std::int32_t zoom = g_CurrentMap.zoom.zoom;
  Piece pieces[4];
  // The map zoom takes any int: the product, and the pieces' corners below,
  // are worked out in 64 bits.
  const std::int64_t z = g_ScreenZoom;
  if (z * zoom == 100) {
    PiecesOf(state.width, state.height, state.drawnX / kEighths, state.drawnY / kEighths, pieces);
    for (const Piece& p : pieces) {
      if (p.w > 0 && p.h > 0)
        RuZiv::Graphics_Graph_DrawRect(p.x, p.y, p.sx, p.sy, p.w, p.h, image, transparent, 0, 0);
    }
    return;
  }
  PiecesOf(state.width, state.height, ScaledOffset(state.drawnX) / kEighths,
           ScaledOffset(state.drawnY) / kEighths, pieces);
  const std::int64_t cx = g_CurrentMap.zoom.centreX * z;
  const std::int64_t cy = g_CurrentMap.zoom.centreY * z;
  for (const Piece& p : pieces) {
    if (p.w <= 0 || p.h <= 0) continue;
    const std::int64_t left = MovedByMapZoom(p.x * z, cx, zoom);
    const std::int64_t top = MovedByMapZoom(p.y * z, cy, zoom);
    const std::int64_t right = MovedByMapZoom((p.x + p.w) * z, cx, zoom);
    const std::int64_t bottom = MovedByMapZoom((p.y + p.h) * z, cy, zoom);
    // A piece the zoom puts wholly off the draw area is not even cut out.
    if (MissesDrawArea({{left, top}, {right, bottom}})) continue;
    const std::int32_t piece = RuZiv::Graphics_Graph_Derive(p.sx, p.sy, p.w, p.h, image);
    if (piece < 0) continue;
    DrawStretchedWithinReach(left, top, right, bottom, piece, transparent);
    RuZiv::Graphics_Graph_Delete(piece);
  }
}
