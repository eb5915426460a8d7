#include "game/pictures/picture_sized_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/pictures/picture_screen_reach.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

int Reach(std::int64_t value) { return WithinScreenReach(value); }

enum ShapeKind : std::int32_t {
  kSquare = 0,
  kLine = 1,
  kCircle = 2,
  kTriangle = 3,
  kHorizontalGradient = 4,
  kVerticalGradient = 5
};

std::uint32_t White() { return RuZiv::ColorFormat_ScreenColor(255, 255, 255); }

// Cuts the segment to the square within reach, keeping its slope; false
// when nothing of it is left.
bool CutToReach(std::array<double, 4>& line) {
  double enter = 0.0;
  double leave = 1.0;
  const double dx = line[2] - line[0];
  const double dy = line[3] - line[1];
  const double limit = static_cast<double>(kScreenReach);
  // Each side: the segment's step toward the outside and its room inside.
  const std::array<std::array<double, 2>, 4> sides{
      {{-dx, line[0] + limit}, {dx, limit - line[0]}, {-dy, line[1] + limit}, {dy, limit - line[1]}}};
  for (const auto& [step, room] : sides) {
    if (step == 0) {
      if (room < 0) return false;
      continue;
    }
    const double t = room / step;
    if (step < 0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  if (enter > leave) return false;
  line = {line[0] + enter * dx, line[1] + enter * dy, line[0] + leave * dx, line[1] + leave * dy};
  return true;
}

void DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int32_t thickness) {
  if (MissesDrawArea({{x1, y1}, {x2, y2}}, std::max<std::int64_t>(thickness, 1))) return;
  std::array<double, 4> line{static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                             static_cast<double>(y2)};
  if (!CutToReach(line)) return;
  RuZiv::Graphics_Prim_Line(static_cast<int>(std::lround(line[0])), static_cast<int>(std::lround(line[1])),
                            static_cast<int>(std::lround(line[2])), static_cast<int>(std::lround(line[3])),
                            White(), thickness);
}

void DrawTriangle(std::int32_t direction, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  int fill) {
  const std::int64_t mx = (x1 + x2) / 2;
  const std::int64_t my = (y1 + y2) / 2;
  std::array<std::array<std::int64_t, 2>, 3> corners{};
  switch (direction) {
    case 1:
      corners = {{{x1, y1}, {x2, y1}, {mx, y2}}};
      break;
    case 2:
      corners = {{{x2, y1}, {x2, y2}, {x1, my}}};
      break;
    case 3:
      corners = {{{x1, y1}, {x1, y2}, {x2, my}}};
      break;
    case 4:
      corners = {{{x1, y2}, {x2, y2}, {mx, y1}}};
      break;
    default:
      return;
  }
  if (MissesDrawArea({corners[0], corners[1], corners[2]})) return;
  RuZiv::Graphics_Prim_Triangle(Reach(corners[0][0]), Reach(corners[0][1]), Reach(corners[1][0]),
                                Reach(corners[1][1]), Reach(corners[2][0]), Reach(corners[2][1]), White(),
                                fill);
}

// One digit per channel, times 29, at most 255.
std::array<int, 3> GradientColour(std::int32_t digits) {
  std::array<int, 3> colour{};
  for (int c = 0; c < 3; ++c) {
    int divisor = 1;
    for (int i = c; i < 2; ++i) divisor *= 10;
    colour[static_cast<std::size_t>(c)] = std::min(255, (digits / divisor % 10) * 29);
  }
  return colour;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Strips of the screen zoom's width (or height), each in the colour of its
// place between the two ends, and a last box in the end colour. A gradient
// can be far wider than the screen: only the strips that reach into the
// draw area are drawn, and a strip's colour is worked out in 64 bits since
// its place times the colour difference outgrows 32.
void DrawGradient(const PictureRecord& p, const ScreenRect& rect) {
  const std::int64_t parameter = std::abs(static_cast<std::int64_t>(p.shapeParameter));
  const std::array<int, 3> start = GradientColour(static_cast<std::int32_t>(parameter / 1000 % 1000));
  const std::array<int, 3> end = GradientColour(static_cast<std::int32_t>(parameter % 1000));
  const bool across = p.shapeKind == kHorizontalGradient;
  const std::int64_t z = std::max(g_ScreenZoom, 1);
  // The strips run from `from` toward `to`, along x across and along y down.
  const std::int64_t from = across ? rect.left : rect.top;
  const std::int64_t to = across ? rect.right : rect.bottom;
  const std::int64_t steps = std::abs(to - from) / z;
  const win32::RECT area = CurrentDrawArea();
  const std::int64_t areaFrom = across ? area.left : area.top;
  const std::int64_t areaTo = across ? area.right : area.bottom;
  const auto box = [&](std::int64_t a, std::int64_t b, const std::array<int, 3>& c) {
    const std::uint32_t colour = RuZiv::ColorFormat_ScreenColor(c[0], c[1], c[2]);
    if (across) {
      RuZiv::Graphics_Prim_Box(Reach(a), Reach(rect.top), Reach(b), Reach(rect.bottom), colour, 1);
    } else {
      RuZiv::Graphics_Prim_Box(Reach(rect.left), Reach(a), Reach(rect.right), Reach(b), colour, 1);
    }
  };
  // Strip i covers from + i z up to from + (i + 1) z.
  const std::int64_t first = std::max<std::int64_t>(0, FloorDivide(areaFrom - from, z));
  const std::int64_t last = std::min(steps, FloorDivide(areaTo - from + z - 1, z));
  for (std::int64_t i = first; i < last; ++i) {
    std::array<int, 3> c{};
    for (std::size_t k = 0; k < 3; ++k) c[k] = static_cast<int>(start[k] - (start[k] - end[k]) * i / steps);
    box(from + i * z, from + (i + 1) * z, c);
  }
  const std::int64_t closeFrom = from + steps * z;
  const bool closes = closeFrom != to;
  if (closes && std::min(closeFrom, to) < areaTo && std::max(closeFrom, to) > areaFrom)
    box(closeFrom, to, end);
}

// The repeat pattern is shifted so that the cells sit centred on the area.
std::int64_t TileShift(std::int64_t full, std::int64_t cell) {
  if (cell <= 0) return 0;
  return ((full - cell) % (2 * cell)) / 2;
}

// Moves the ends of a tiled span inward by whole pairs of tiles until both
// are within reach: the tiles stay where they were, centred on the span.
void PullIntoReach(std::int64_t& from, std::int64_t& to, std::int64_t tile) {
  const std::int64_t pair = 2 * std::max<std::int64_t>(tile, 1);
  if (from < -kScreenReach) from += (-kScreenReach - from + pair - 1) / pair * pair;
  if (to > kScreenReach) to -= (to - kScreenReach + pair - 1) / pair * pair;
}

}  // namespace

void DrawPictureShape(const PictureRecord& p, const ScreenRect& r) {
  switch (p.shapeKind) {
    case kSquare:
      RuZiv::Graphics_Prim_Box(Reach(r.left), Reach(r.top), Reach(r.right), Reach(r.bottom), White(),
                               p.shapeFill);
      break;
    case kLine:
      DrawLine(r.left, r.top, r.right, r.bottom, p.shapeFill);
      break;
    case kCircle:
      if (MissesDrawArea({{r.left, r.top}, {r.right, r.bottom}})) break;
      RuZiv::Graphics_Prim_Oval(Reach((r.left + r.right) / 2), Reach((r.top + r.bottom) / 2),
                                Reach(std::abs(r.right - r.left) / 2), Reach(std::abs(r.bottom - r.top) / 2),
                                White(), p.shapeFill, 1);
      break;
    case kTriangle:
      DrawTriangle(p.shapeParameter, r.left, r.top, r.right, r.bottom, p.shapeFill);
      break;
    case kHorizontalGradient:
    case kVerticalGradient:
      DrawGradient(p, r);
      break;
    default:
      break;
  }
}

void DrawPictureWindowImage(const PictureRecord& p, double angle, const ScreenRect& rect) {
  const std::vector<std::int32_t>& cells = p.cellHandles[0];
  if (cells.size() < 9) return;
  const std::int64_t z = g_ScreenZoom;
  const std::int64_t l = rect.left;
  const std::int64_t t = rect.top;
  const std::int64_t r = rect.right;
  const std::int64_t b = rect.bottom;
  const std::int64_t cw = std::int64_t{p.cellWidth} * z;
  const std::int64_t ch = std::int64_t{p.cellHeight} * z;
  const auto stretch = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           std::size_t cell) {
    if (MissesDrawArea({{x1, y1}, {x2, y2}})) return;
    RuZiv::Graphics_Graph_DrawStretchedF(WithinScreenReachF(x1), WithinScreenReachF(y1),
                                         WithinScreenReachF(x2), WithinScreenReachF(y2), cells[cell], 1);
  };
  stretch(l, t, l + cw, t + ch, 0);
  stretch(r - cw, t, r, t + ch, 2);
  stretch(l, b - ch, l + cw, b, 6);
  stretch(r - cw, b - ch, r, b, 8);
  struct Area {
    std::size_t cell;
    std::int64_t x1, y1, x2, y2;
    bool vertical;
    bool centre;
  };
  const Area areas[] = {
      {3, l, t + ch, l + cw, b - ch, true, false},      {5, r - cw, t + ch, r, b - ch, true, false},
      {1, l + cw, t, r - cw, t + ch, false, false},     {7, l + cw, b - ch, r - cw, b, false, false},
      {4, l + cw, t + ch, r - cw, b - ch, false, true},
  };
  for (Area a : areas) {
    if (!p.tileEdges) {
      stretch(a.x1, a.y1, a.x2, a.y2, a.cell);
      continue;
    }
    if (MissesDrawArea({{a.x1, a.y1}, {a.x2, a.y2}})) continue;
    // The shift is in the cell's own pixels (the tiles are drawn at scale
    // z), so it is worked out from the lengths in the game's pixels.
    const std::int64_t offsetX = a.vertical && !a.centre ? 0 : TileShift((r - l) / z, p.cellWidth);
    const std::int64_t offsetY = a.vertical || a.centre ? TileShift((b - t) / z, p.cellHeight) : 0;
    PullIntoReach(a.x1, a.x2, cw);
    PullIntoReach(a.y1, a.y2, ch);
    RuZiv::Graphics_Graph_DrawTiled(Reach(a.x1), Reach(a.y1), Reach(a.x2), Reach(a.y2),
                                    static_cast<int>(offsetX), static_cast<int>(offsetY),
                                    static_cast<double>(z), a.centre ? angle : 0.0, cells[a.cell], 1);
  }
}
