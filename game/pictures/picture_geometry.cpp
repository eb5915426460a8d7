#include "game/pictures/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/files/game_info.h"
#include "game/pictures/picture_change.h"
#include "game/data/files/game_info.h"
#include "game/pictures/picture_map_view.h"
#include "game/shell/state/startup_globals.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr std::int32_t kWholeTurn = 3600;
// Data older than this turns the text origin of an erasing string picture
// as if it stood straight.
constexpr std::int32_t kTurnedEraseVersion = 230;
// Rectangle edges are truncated with this added, so that truncation rounds
// down for every coordinate above its negative.
constexpr double kEdgeBias = 10000.0;

// Zooms reach the ends of the 32-bit range, and an edge or corner worked
// out with one can lie far beyond it: every conversion stops at its ends.
std::int32_t Edge(double value) { return TruncatedPictureValue(std::trunc(value + kEdgeBias) - kEdgeBias); }
std::int32_t Trunc(double value) { return TruncatedPictureValue(value); }
// Effect parameters come from variables anywhere in the 32-bit range: what
// they add to a coordinate, zoom, angle or opacity is worked in 64 bits and
// stops at the ends of the range.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Anchor offsets as fractions of the drawn width and height.
double AnchorX(std::int32_t anchor) { return anchor == 1 ? 0.5 : (anchor == 3 || anchor == 4) ? 1.0 : 0.0; }
double AnchorY(std::int32_t anchor) { return anchor == 1 ? 0.5 : (anchor == 2 || anchor == 4) ? 1.0 : 0.0; }

std::int32_t Channel(std::int32_t packed, int channel) { return (packed >> (16 - 8 * channel)) & 0xFF; }

// The two ends of every value the geometry reads, truncated to integers.
struct Ends {
  std::int32_t x[2];
  std::int32_t y[2];
  std::int32_t zoomX[2];
  std::int32_t zoomY[2];
  std::int32_t angle[2];
  std::int32_t opacity[2];
  std::int32_t cornerX[2][4];
  std::int32_t cornerY[2][4];
};

Ends TakeEnds(const PictureRecord& p) {
  Ends e{};
  e.x[0] = Trunc(p.targetX);
  e.x[1] = Trunc(p.previousX);
  e.y[0] = Trunc(p.targetY);
  e.y[1] = Trunc(p.previousY);
  e.zoomX[0] = Trunc(p.zoomX);
  e.zoomX[1] = Trunc(p.previousZoomX);
  e.zoomY[0] = Trunc(p.zoomY);
  e.zoomY[1] = Trunc(p.previousZoomY);
  e.angle[0] = p.angle;
  e.angle[1] = p.previousAngle;
  e.opacity[0] = p.opacity;
  e.opacity[1] = p.previousOpacity;
  for (int i = 0; i < 4; ++i) {
    e.cornerX[0][i] = Trunc(p.cornerX[static_cast<std::size_t>(i)]);
    e.cornerX[1][i] = Trunc(p.previousCornerX[static_cast<std::size_t>(i)]);
    e.cornerY[0][i] = Trunc(p.cornerY[static_cast<std::size_t>(i)]);
    e.cornerY[1][i] = Trunc(p.previousCornerY[static_cast<std::size_t>(i)]);
  }
  return e;
}

std::int32_t EffectValue(std::int32_t target, std::int32_t previous, std::int32_t remaining,
                         std::int32_t total) {
  return PictureInterpolate(target, previous, remaining, std::max(total, 1));
}

std::array<std::int32_t, 3> TintOffsets(const PictureRecord& p) {
  std::array<std::int32_t, 3> offset{};
  for (int c = 0; c < 3; ++c) {
    double o = 0;
    if (p.flashRemaining > 0) {
      o = std::trunc((Channel(p.flashColour, c) - 100) * 2.55 * 2 * p.flashRemaining /
                     std::max(p.flashTotal, 1));
    }
    if (p.pulseRemaining > 0) {
      const std::int32_t h = std::max(p.pulseTotal / 2, 1);
      const double k = static_cast<double>(h - std::abs(p.pulseRemaining - h)) / h;
      o = std::trunc((Channel(p.pulseColour, c) - 100) * 2.55 * k + o);
    }
    const std::int32_t tone =
        p.toneRemaining > 0
            ? EffectValue(Channel(p.tone, c), Channel(p.previousTone, c), p.toneRemaining, p.toneTotal)
            : Channel(p.tone, c);
    o = std::trunc((tone - 100) * 2.55 * 2 + o);
    if (p.blinkPeriod > 0 && (p.blinkMode == 0 || p.blinkMode == 1)) {
      const std::int32_t phase =
          p.blinkMode == 0 ? std::abs(p.blinkPhase - p.blinkPeriod) : p.blinkPeriod - p.blinkPhase;
      o = std::trunc((Channel(p.blinkColour, c) - 100) * 2.55 * 2 * phase / p.blinkPeriod + o);
    }
    offset[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(o);
  }
  return offset;
}

// Shift and shake, added to every coordinate at the end.
void Displacement(const PictureRecord& p, std::int32_t& dx, std::int32_t& dy) {
  const std::int32_t total = std::max(p.shiftTotal, 1);
  const auto shift = [&](std::int64_t target, std::int64_t previous) {
    return target - (target - previous) * p.shiftRemaining / total;
  };
  std::int64_t x = shift(p.shiftX, p.previousShiftX);
  std::int64_t y = shift(p.shiftY, p.previousShiftY);
  if (p.shakeCount > 0 && p.shakeHalfPeriod > 0) {
    const std::int64_t sign = (p.shakeCount % 2 != 0) ? 1 : -1;
    const std::int64_t q = p.shakePhase;
    const std::int64_t h = p.shakeHalfPeriod;
    // Amplitude times phase: both may be near the top of the 32-bit range.
    const auto swing = [&](std::int64_t amplitude) {
      return sign * (q < h ? amplitude * q / h : amplitude - (q - h) * amplitude / h);
    };
    x += swing(p.shakeX);
    y += swing(p.shakeY);
  }
  dx = Saturated(x);
  dy = Saturated(y);
}

struct Focus {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t k = 100;
};

Focus FocusOf(const PictureRecord& p) {
  Focus f;
  if (p.focusRemaining > 0) {
    f.x = EffectValue(p.focusX, p.previousFocusX, p.focusRemaining, p.focusTotal);
    f.y = EffectValue(p.focusY, p.previousFocusY, p.focusRemaining, p.focusTotal);
    f.k = EffectValue(p.focusZoom, p.previousFocusZoom, p.focusRemaining, p.focusTotal);
  } else if (p.focusZoom != 100 || p.previousFocusZoom != 100) {
    f.x = p.focusX;
    f.y = p.focusY;
    f.k = p.focusZoom;
  }
  return f;
}

// The effects that change the two ends themselves: the zoom swell and
// multiplier, the added angle and opacity, the local shift.
void ApplyEndEffects(const PictureRecord& p, Ends& e, std::int32_t r, std::int32_t n) {
  if (p.breathPeriod != 0 && p.breathPhase >= 0) {
    const std::int64_t period = p.breathPeriod;
    const std::int64_t m = period - std::abs(p.breathPhase - period);
    for (int s = 0; s < 2; ++s) {
      e.zoomX[s] = Saturated(e.zoomX[s] + m * p.breathX / period);
      e.zoomY[s] = Saturated(e.zoomY[s] + m * p.breathY / period);
    }
  }
  if (p.extraZoomActive) {
    const std::int32_t mx =
        EffectValue(p.extraZoomX, p.previousExtraZoomX, p.extraZoomRemaining, p.extraZoomTotal);
    const std::int32_t my =
        EffectValue(p.extraZoomY, p.previousExtraZoomY, p.extraZoomRemaining, p.extraZoomTotal);
    for (int s = 0; s < 2; ++s) {
      e.zoomX[s] = static_cast<std::int32_t>(static_cast<std::int64_t>(e.zoomX[s]) * mx / 100);
      e.zoomY[s] = static_cast<std::int32_t>(static_cast<std::int64_t>(e.zoomY[s]) * my / 100);
    }
  }
  if (p.extraAngleOpacityActive) {
    const std::int32_t a =
        EffectValue(p.extraAngle, p.previousExtraAngle, p.extraAngleRemaining, p.extraAngleTotal);
    const std::int32_t o =
        EffectValue(p.extraOpacity, p.previousExtraOpacity, p.extraOpacityRemaining, p.extraOpacityTotal);
    for (int s = 0; s < 2; ++s) {
      e.angle[s] = Saturated(std::int64_t{e.angle[s]} + a);
      e.opacity[s] = Saturated(std::int64_t{e.opacity[s]} + o);
    }
  }
  if (p.localShiftActive) {
    const double theta = PictureInterpolate(e.angle[0], e.angle[1], r, n) * kPi / 1800;
    const double zx = PictureInterpolateReal(e.zoomX[0], e.zoomX[1], r, n);
    const double zy = PictureInterpolateReal(e.zoomY[0], e.zoomY[1], r, n);
    const std::int32_t a =
        EffectValue(p.localShiftX, p.previousLocalShiftX, p.localShiftRemaining, p.localShiftTotal);
    const std::int32_t b =
        EffectValue(p.localShiftY, p.previousLocalShiftY, p.localShiftRemaining, p.localShiftTotal);
    const std::int32_t dx = Trunc((std::cos(theta) * a * zx - std::sin(theta) * b * zy) / 100);
    const std::int32_t dy = Trunc((std::sin(theta) * a * zx + std::cos(theta) * b * zy) / 100);
    for (int s = 0; s < 2; ++s) {
      e.x[s] = Saturated(std::int64_t{e.x[s]} + dx);
      e.y[s] = Saturated(std::int64_t{e.y[s]} + dy);
      if (!p.freeTransform) continue;
      for (int i = 0; i < 4; ++i) {
        e.cornerX[s][i] = Saturated(std::int64_t{e.cornerX[s][i]} + dx);
        e.cornerY[s][i] = Saturated(std::int64_t{e.cornerY[s][i]} + dy);
      }
    }
  }
}

// Two rounds of wrapping a coordinate around a looping map's length on one
// axis. The map's length and the game screen are taken times `scale`, the
// probe's pixels per game pixel (the screen zoom for a text origin, which
// is in window pixels, else 1). The wrap is added to `shift` in the probe's
// pixels and to `offset` in game pixels, in which positions are read back.
void WrapOnLoopingMap(bool vertical, std::int32_t probe, std::int32_t scale, std::int32_t& shift,
                      std::int32_t& offset) {
  const PictureMapView map = CurrentPictureMap();
  if ((vertical ? map.loopY : map.loopX) == 0) return;
  const std::int64_t mapLength = static_cast<std::int64_t>(vertical ? map.height : map.width) * g_TileSize;
  if (mapLength <= 0) return;
  const std::int64_t length = mapLength * scale;
  const std::int64_t screen = static_cast<std::int64_t>(GameScreenSize(vertical)) * scale;
  const std::int64_t margin = std::max<std::int64_t>(0, (screen - length) / 2);
  // Whole map lengths added (negative: taken off).
  std::int64_t lengths = 0;
  for (int round = 0; round < 2; ++round) {
    const std::int64_t at = static_cast<std::int64_t>(probe) + shift + lengths * length;
    if (at < -margin) {
      lengths += 1;
    } else if (at > screen) {
      lengths -= 1;
    }
  }
  shift = static_cast<std::int32_t>(shift + lengths * length);
  offset = static_cast<std::int32_t>(offset + lengths * mapLength);
}

std::int32_t ScaleAbout(std::int64_t c, std::int64_t f, std::int64_t k) {
  return Saturated(c + (c - f) * (k - 100) / 100);
}

// An unturned image wholly outside the game screen is not drawn. The edges
// are taken times the screen zoom, as the window shows them, and so is the
// game screen.
bool OutsideGameScreen(const PictureGeometry& g, std::int32_t zoom) {
  const std::int64_t z = zoom;
  const std::int64_t width = static_cast<std::int64_t>(GameScreenSize(false)) * z;
  const std::int64_t height = static_cast<std::int64_t>(GameScreenSize(true)) * z;
  return std::min(g.left, g.right) * z > width || std::min(g.top, g.bottom) * z > height ||
         std::max(g.left, g.right) * z < 0 || std::max(g.top, g.bottom) * z < -10;
}

}  // namespace

std::int32_t PictureInterpolate(std::int32_t target, std::int32_t previous, std::int32_t remaining,
                                std::int32_t total) {
  const std::int64_t change = (static_cast<std::int64_t>(previous) - target) * std::max(remaining, 0);
  return static_cast<std::int32_t>(target + change / std::max(total, 1));
}

double PictureInterpolateReal(double target, double previous, std::int32_t remaining, std::int32_t total) {
  return target + (previous - target) * std::max(remaining, 0) / std::max(total, 1);
}

// The kinds are tested text first, then sized, then corners: a string show
// on a four-corner picture leaves its corner flag set, and the picture must
// draw as what it was shown as last, never as corners without a cell.
PictureShapeForm PictureFormOf(const PictureRecord& p, bool turned) {
  if (p.isString) return PictureShapeForm::kText;
  if (p.isSized) return PictureShapeForm::kSized;
  if (p.freeTransform) return PictureShapeForm::kCorners;
  return turned ? PictureShapeForm::kTurnedImage : PictureShapeForm::kImage;
}

bool DrawsACell(PictureShapeForm form) {
  return form == PictureShapeForm::kImage || form == PictureShapeForm::kTurnedImage ||
         form == PictureShapeForm::kCorners;
}

PictureGeometry WorkOutPictureGeometry(PictureRecord& p, bool forDrawing) {
  PictureGeometry g;
  if (p.erased || p.empty) return g;
  if (p.totalFrames < 1) p.totalFrames = 1;
  const bool erasing = p.erasing && !p.erased;
  // An erase fades the picture where it stands: its targets only.
  const std::int32_t r = erasing ? 0 : std::max(p.remainingFrames, 0);
  const std::int32_t n = p.totalFrames;
  Ends e = TakeEnds(p);
  g.tintOffset = TintOffsets(p);
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  Displacement(p, dx, dy);
  const Focus focus = FocusOf(p);
  ApplyEndEffects(p, e, r, n);

  const double zoomX = PictureInterpolateReal(e.zoomX[0], e.zoomX[1], r, n);
  const double zoomY = PictureInterpolateReal(e.zoomY[0], e.zoomY[1], r, n);
  const std::int32_t angle = PictureInterpolate(e.angle[0], e.angle[1], r, n);
  g.angle = angle * kPi / 1800;
  const bool turned = !(e.angle[0] == e.angle[1] && e.angle[0] % kWholeTurn == 0);
  const std::int32_t z = g_ScreenZoom;
  g.form = PictureFormOf(p, turned);

  if (g.form == PictureShapeForm::kCorners) {
    // Corners may lie anywhere in the int range: their sum and their
    // distances from the centre are worked out wider.
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      g.corners[i] = {PictureInterpolate(e.cornerX[0][i], e.cornerX[1][i], r, n),
                      PictureInterpolate(e.cornerY[0][i], e.cornerY[1][i], r, n)};
      sumX += g.corners[i][0];
      sumY += g.corners[i][1];
    }
    const double mx = static_cast<double>(sumX / 4);
    const double my = static_cast<double>(sumY / 4);
    for (auto& corner : g.corners) {
      const double x = corner[0] - mx;
      const double y = corner[1] - my;
      const std::int32_t tx = Trunc(mx + std::cos(g.angle) * x - std::sin(g.angle) * y);
      const std::int32_t ty = Trunc(my + std::sin(g.angle) * x + std::cos(g.angle) * y);
      corner = {Trunc(mx + (tx - mx) * zoomX / 100), Trunc(my + (ty - my) * zoomY / 100)};
    }
  } else {
    const bool sized = g.form == PictureShapeForm::kSized;
    const bool text = g.form == PictureShapeForm::kText;
    const double width[2] = {static_cast<double>(sized ? p.sizedWidth : p.cellWidth),
                             static_cast<double>(sized ? p.sizedWidth : p.previousCellWidth)};
    const double height[2] = {static_cast<double>(sized ? p.sizedHeight : p.cellHeight),
                              static_cast<double>(sized ? p.sizedHeight : p.previousCellHeight)};
    const std::int32_t anchors[2] = {p.anchor, p.previousAnchor};
    if (g.form == PictureShapeForm::kTurnedImage) {
      double cx[2];
      double cy[2];
      double zs[2];
      for (int s = 0; s < 2; ++s) {
        zs[s] = e.zoomX[s] != 100 ? e.zoomX[s] : e.zoomY[s];
        cx[s] = e.x[s] + (0.5 - AnchorX(anchors[s])) * width[s] * zs[s] / 100;
        cy[s] = e.y[s] + (0.5 - AnchorY(anchors[s])) * height[s] * zs[s] / 100;
      }
      const double current = PictureInterpolateReal(zs[0], zs[1], r, n);
      g.centreX = PictureInterpolateReal(cx[0], cx[1], r, n);
      g.centreY = PictureInterpolateReal(cy[0], cy[1], r, n);
      g.scale = current * focus.k / 10000;
      g.left = Edge(g.centreX - width[0] * current / 200);
      g.right = Edge(g.centreX + width[0] * current / 200);
      g.top = Edge(g.centreY - height[0] * current / 200);
      g.bottom = Edge(g.centreY + height[0] * current / 200);
    } else {
      double left[2];
      double top[2];
      for (int s = 0; s < 2; ++s) {
        left[s] = e.x[s] - AnchorX(anchors[s]) * width[s] * (s == 0 ? e.zoomX[0] : e.zoomX[1]) / 100;
        top[s] = e.y[s] - AnchorY(anchors[s]) * height[s] * (s == 0 ? e.zoomY[0] : e.zoomY[1]) / 100;
      }
      const double l = PictureInterpolateReal(left[0], left[1], r, n);
      const double t = PictureInterpolateReal(top[0], top[1], r, n);
      // Sized pictures round their far edges, except about the centre.
      const double half = sized && p.anchor != 1 ? 0.5 : 0.0;
      const double w = width[0] * zoomX / 100;
      const double h = height[0] * zoomY / 100;
      const bool fromRight = p.anchor == 3 || p.anchor == 4;
      const bool fromBottom = p.anchor == 2 || p.anchor == 4;
      g.left = Edge(l);
      g.top = Edge(t);
      g.right = Edge((fromRight ? PictureInterpolateReal(e.x[0], e.x[1], r, n) : l + w) + half);
      g.bottom = Edge((fromBottom ? PictureInterpolateReal(e.y[0], e.y[1], r, n) : t + h) + half);
      if (text) {
        g.textZoomX = zoomX * 0.01 * focus.k / 100;
        g.textZoomY = zoomY * 0.01 * focus.k / 100;
        const double theta =
            erasing && g_GameInfo.value(kGameValueCompatibilityVersion) < kTurnedEraseVersion ? 0.0 : g.angle;
        const double midX = (static_cast<double>(g.left) + g.right) / 2;
        const double midY = (static_cast<double>(g.top) + g.bottom) / 2;
        g.centreX = (midX - (std::cos(theta) * w / 2 - std::sin(theta) * h / 2)) * z;
        g.centreY = (midY - (std::sin(theta) * w / 2 + std::cos(theta) * h / 2)) * z;
      }
    }
  }

  // The map's scroll and wrap.
  std::int32_t shiftX = 0;
  std::int32_t shiftY = 0;
  if (p.onMap) {
    p.loopOffsetX = 0;
    p.loopOffsetY = 0;
    const PictureMapView map = CurrentPictureMap();
    shiftX = -(map.scrollX / 4);
    shiftY = -(map.scrollY / 4);
    if (g.form != PictureShapeForm::kCorners) {
      // A text origin is in window pixels: the scroll, the map's length and
      // the game screen it wraps around are taken times the screen zoom.
      const bool text = g.form == PictureShapeForm::kText;
      const std::int32_t tz = text ? z : 1;
      std::int32_t moveX = shiftX * tz;
      std::int32_t moveY = shiftY * tz;
      const std::int32_t probeX = text ? Trunc(g.centreX) : g.left;
      const std::int32_t probeY = text ? Trunc(g.centreY) : g.top;
      WrapOnLoopingMap(false, probeX, tz, moveX, p.loopOffsetX);
      WrapOnLoopingMap(true, probeY, tz, moveY, p.loopOffsetY);
      if (text) {
        g.centreX += moveX;
        g.centreY += moveY;
      } else {
        shiftX = moveX;
        shiftY = moveY;
      }
    }
  }

  // Scroll, focus scaling, then shift and shake.
  const auto place = [&](std::int32_t c, std::int32_t scroll, std::int32_t f, std::int32_t d) {
    return Saturated(std::int64_t{ScaleAbout(std::int64_t{c} + scroll, f, focus.k)} + d);
  };
  if (g.form == PictureShapeForm::kText) {
    g.centreX =
        ScaleAbout(Trunc(g.centreX), std::int64_t{focus.x} * z, focus.k) + static_cast<double>(dx) * z;
    g.centreY =
        ScaleAbout(Trunc(g.centreY), std::int64_t{focus.y} * z, focus.k) + static_cast<double>(dy) * z;
  } else if (g.form == PictureShapeForm::kTurnedImage) {
    g.centreX = place(Trunc(g.centreX), shiftX, focus.x, dx);
    g.centreY = place(Trunc(g.centreY), shiftY, focus.y, dy);
  }
  if (g.form == PictureShapeForm::kCorners) {
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (auto& corner : g.corners) {
      corner[0] = place(corner[0], shiftX, focus.x, dx);
      corner[1] = place(corner[1], shiftY, focus.y, dy);
      sumX += corner[0];
      sumY += corner[1];
    }
    if (p.onMap) {
      std::int32_t wrapX = 0;
      std::int32_t wrapY = 0;
      WrapOnLoopingMap(false, static_cast<std::int32_t>(sumX / 4), 1, wrapX, p.loopOffsetX);
      WrapOnLoopingMap(true, static_cast<std::int32_t>(sumY / 4), 1, wrapY, p.loopOffsetY);
      for (auto& corner : g.corners) {
        corner[0] = Saturated(std::int64_t{corner[0]} + wrapX);
        corner[1] = Saturated(std::int64_t{corner[1]} + wrapY);
      }
    }
  } else {
    g.left = place(g.left, shiftX, focus.x, dx);
    g.right = place(g.right, shiftX, focus.x, dx);
    g.top = place(g.top, shiftY, focus.y, dy);
    g.bottom = place(g.bottom, shiftY, focus.y, dy);
  }

  // The stored extent.
  if (g.form == PictureShapeForm::kText) {
    const double ox = g.centreX / z;
    const double oy = g.centreY / z;
    p.drawnX1 = ox;
    p.drawnY1 = oy;
    p.drawnX2 = ox + p.cellWidth * zoomX / 100;
    p.drawnY2 = oy + p.cellHeight * zoomY / 100;
  } else if (g.form == PictureShapeForm::kCorners) {
    std::int32_t minX = g.corners[0][0];
    std::int32_t maxX = minX;
    std::int32_t minY = g.corners[0][1];
    std::int32_t maxY = minY;
    for (std::size_t i = 0; i < 4; ++i) {
      p.drawnCorners[i] = {static_cast<double>(g.corners[i][0]), static_cast<double>(g.corners[i][1])};
      minX = std::min(minX, g.corners[i][0]);
      maxX = std::max(maxX, g.corners[i][0]);
      minY = std::min(minY, g.corners[i][1]);
      maxY = std::max(maxY, g.corners[i][1]);
    }
    p.drawnX1 = minX;
    p.drawnX2 = maxX;
    p.drawnY1 = minY;
    p.drawnY2 = maxY;
  } else {
    p.drawnX1 = g.left;
    p.drawnX2 = g.right;
    p.drawnY1 = g.top;
    p.drawnY2 = g.bottom;
  }
  if (!forDrawing) return g;

  if (DrawsACell(g.form)) {
    const std::int32_t pattern = p.animInterval > 0 ? p.animPattern : p.pattern;
    if (pattern <= 0 || static_cast<std::size_t>(pattern) > p.cellHandles[0].size()) return g;
    g.cell = pattern - 1;
  }
  g.opacity = PictureInterpolate(e.opacity[0], e.opacity[1], std::max(p.remainingFrames, 0), n);
  g.fadeOpacity = erasing ? static_cast<std::int32_t>(static_cast<std::int64_t>(e.opacity[0]) *
                                                      std::max(p.remainingFrames, 0) / n)
                          : g.opacity;
  if (g.opacity <= 0) return g;
  if (g.form == PictureShapeForm::kImage && OutsideGameScreen(g, z)) return g;
  for (std::size_t c = 0; c < 3; ++c) {
    g.colourOffset[c] =
        Trunc(PictureInterpolateReal(p.colour[c], p.previousColour[c], std::max(p.remainingFrames, 0), n));
  }
  g.visible = true;
  return g;
}
