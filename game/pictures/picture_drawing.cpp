#include "game/pictures/picture_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/pictures/picture_geometry.h"
#include "game/pictures/text/text_renderer.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr std::int32_t kLowestMapLayerNumber = -99999;
constexpr std::int32_t kFirstOverWindowsNumber = 100000;
constexpr int kBlendInverse = 10;
constexpr int kBlendMultiplyAlpha = 11;
constexpr std::array<int, 5> kBlendModes = {RuZiv::kBlendAlpha, RuZiv::kBlendAdd, RuZiv::kBlendSubtract,
                                            kBlendMultiplyAlpha, kBlendInverse};

enum ShapeKind : std::int32_t {
  kSquare = 0,
  kLine = 1,
  kCircle = 2,
  kTriangle = 3,
  kHorizontalGradient = 4,
  kVerticalGradient = 5
};

std::uint32_t White() { return RuZiv::ColorFormat_ScreenColor(255, 255, 255); }

void DrawTriangle(std::int32_t direction, int x1, int y1, int x2, int y2, int fill) {
  const int mx = (x1 + x2) / 2;
  const int my = (y1 + y2) / 2;
  switch (direction) {
    case 1:
      RuZiv::Graphics_Prim_Triangle(x1, y1, x2, y1, mx, y2, White(), fill);
      break;
    case 2:
      RuZiv::Graphics_Prim_Triangle(x2, y1, x2, y2, x1, my, White(), fill);
      break;
    case 3:
      RuZiv::Graphics_Prim_Triangle(x1, y1, x1, y2, x2, my, White(), fill);
      break;
    case 4:
      RuZiv::Graphics_Prim_Triangle(x1, y2, x2, y2, mx, y1, White(), fill);
      break;
    default:
      break;
  }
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
void DrawGradient(const PictureRecord& p, int x1, int y1, int x2, int y2) {
  const std::int64_t parameter = std::abs(static_cast<std::int64_t>(p.shapeParameter));
  const std::array<int, 3> start = GradientColour(static_cast<std::int32_t>(parameter / 1000 % 1000));
  const std::array<int, 3> end = GradientColour(static_cast<std::int32_t>(parameter % 1000));
  const bool across = p.shapeKind == kHorizontalGradient;
  const std::int64_t z = std::max(g_ScreenZoom, 1);
  // The strips run from `from` toward `to`, along x across and along y down.
  const std::int64_t from = across ? x1 : y1;
  const std::int64_t to = across ? x2 : y2;
  const std::int64_t steps = std::abs(to - from) / z;
  win32::RECT area{};
  RuZiv::Graphics_DrawArea_Get(&area);
  const std::int64_t areaFrom = across ? area.left : area.top;
  const std::int64_t areaTo = across ? area.right : area.bottom;
  const auto box = [&](std::int64_t a, std::int64_t b, const std::array<int, 3>& c) {
    const std::uint32_t colour = RuZiv::ColorFormat_ScreenColor(c[0], c[1], c[2]);
    if (across) {
      RuZiv::Graphics_Prim_Box(static_cast<int>(a), y1, static_cast<int>(b), y2, colour, 1);
    } else {
      RuZiv::Graphics_Prim_Box(x1, static_cast<int>(a), x2, static_cast<int>(b), colour, 1);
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
  if (closes && std::min(closeFrom, to) < areaTo && std::max(closeFrom, to) > areaFrom) box(closeFrom, to, end);
}

// The repeat pattern is shifted so that the cells sit centred on the area.
int TileShift(int full, int cell) {
  if (cell <= 0) return 0;
  return ((full - cell) % (2 * cell)) / 2;
}

void DrawWindowImage(const PictureRecord& p, const PictureGeometry& g, int l, int t, int r, int b) {
  const std::vector<std::int32_t>& cells = p.cellHandles[0];
  if (cells.size() < 9) return;
  const int z = g_ScreenZoom;
  const int cw = p.cellWidth * z;
  const int ch = p.cellHeight * z;
  const auto cell = [&](std::size_t i) { return cells[i]; };
  RuZiv::Graphics_Graph_DrawStretchedF(l, t, l + cw, t + ch, cell(0), 1);
  RuZiv::Graphics_Graph_DrawStretchedF(r - cw, t, r, t + ch, cell(2), 1);
  RuZiv::Graphics_Graph_DrawStretchedF(l, b - ch, l + cw, b, cell(6), 1);
  RuZiv::Graphics_Graph_DrawStretchedF(r - cw, b - ch, r, b, cell(8), 1);
  struct Area {
    std::size_t cell;
    int x1, y1, x2, y2;
    bool vertical;
    bool centre;
  };
  const Area areas[] = {
      {3, l, t + ch, l + cw, b - ch, true, false},      {5, r - cw, t + ch, r, b - ch, true, false},
      {1, l + cw, t, r - cw, t + ch, false, false},     {7, l + cw, b - ch, r - cw, b, false, false},
      {4, l + cw, t + ch, r - cw, b - ch, false, true},
  };
  for (const Area& a : areas) {
    if (!p.tileEdges) {
      RuZiv::Graphics_Graph_DrawStretchedF(a.x1, a.y1, a.x2, a.y2, cell(a.cell), 1);
      continue;
    }
    // The shift is in the cell's own pixels (the tiles are drawn at scale
    // z), so it is worked out from the lengths in the game's pixels.
    const int offsetX = a.vertical && !a.centre ? 0 : TileShift((r - l) / z, p.cellWidth);
    const int offsetY = a.vertical || a.centre ? TileShift((b - t) / z, p.cellHeight) : 0;
    RuZiv::Graphics_Graph_DrawTiled(a.x1, a.y1, a.x2, a.y2, offsetX, offsetY, z, a.centre ? g.angle : 0.0,
                                    cell(a.cell), 1);
  }
}

void DrawShape(const PictureRecord& p, int x1, int y1, int x2, int y2) {
  switch (p.shapeKind) {
    case kSquare:
      RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, White(), p.shapeFill);
      break;
    case kLine:
      RuZiv::Graphics_Prim_Line(x1, y1, x2, y2, White(), p.shapeFill);
      break;
    case kCircle:
      RuZiv::Graphics_Prim_Oval((x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2,
                                White(), p.shapeFill, 1);
      break;
    case kTriangle:
      DrawTriangle(p.shapeParameter, x1, y1, x2, y2, p.shapeFill);
      break;
    case kHorizontalGradient:
    case kVerticalGradient:
      DrawGradient(p, x1, y1, x2, y2);
      break;
    default:
      break;
  }
}

// The cell an image form draws, when the geometry chose one of the list.
std::optional<std::int32_t> DrawnCell(const PictureRecord& p, const PictureGeometry& g) {
  const std::vector<std::int32_t>& cells = p.cellHandles[0];
  if (g.cell < 0 || static_cast<std::size_t>(g.cell) >= cells.size()) return std::nullopt;
  return cells[static_cast<std::size_t>(g.cell)];
}

void DrawByKind(PictureRecord& p, const PictureGeometry& g) {
  const int z = g_ScreenZoom;
  const int l = g.left * z;
  const int t = g.top * z;
  const int r = g.right * z;
  const int b = g.bottom * z;
  const std::optional<std::int32_t> cell = DrawnCell(p, g);
  if (DrawsACell(g.form) && !cell) return;
  switch (g.form) {
    case PictureShapeForm::kImage:
      RuZiv::Graphics_Graph_DrawStretchedF(static_cast<float>(l), static_cast<float>(t),
                                           static_cast<float>(r), static_cast<float>(b), *cell, 1);
      break;
    case PictureShapeForm::kTurnedImage:
      RuZiv::Graphics_Graph_DrawRotated(static_cast<float>(g.centreX * z), static_cast<float>(g.centreY * z),
                                        g.scale * z, g.angle, *cell, 1, 0, 0);
      break;
    case PictureShapeForm::kCorners: {
      const auto x = [&](std::size_t i) { return static_cast<float>(g.corners[i][0] * z); };
      const auto y = [&](std::size_t i) { return static_cast<float>(g.corners[i][1] * z); };
      RuZiv::Graphics_Graph_DrawCorners(x(0), y(0), x(1), y(1), x(3), y(3), x(2), y(2), *cell, 1);
      break;
    }
    case PictureShapeForm::kText:
      p.textBlock.originX = static_cast<float>(g.centreX);
      p.textBlock.originY = static_cast<float>(g.centreY);
      RenderText(p.textBlock, true, g.textZoomX, g.textZoomY, g.angle);
      break;
    case PictureShapeForm::kSized:
      if (p.shapeKind >= 0) {
        DrawShape(p, l, t, r, b);
      } else {
        DrawWindowImage(p, g, l, t, r, b);
      }
      break;
  }
}

}  // namespace

int PictureBlendMode(std::int32_t blendIndex) {
  if (blendIndex >= 0 && static_cast<std::size_t>(blendIndex) < kBlendModes.size())
    return kBlendModes[static_cast<std::size_t>(blendIndex)];
  // The show command can store indices the table lacks; such a picture is
  // drawn with the normal blend, and the first draw of each index says so.
  static std::set<std::int32_t> reported;
  if (reported.insert(blendIndex).second) {
    ReportError("Picture blend " + std::to_string(blendIndex) + " does not exist",
                "The picture is drawn with the normal blend", "");
  }
  return RuZiv::kBlendAlpha;
}

bool IsPictureInLayer(std::int32_t number, std::int32_t layer) {
  switch (layer) {
    case -2:
      return number < kLowestMapLayerNumber;
    case -1:
      return number >= kLowestMapLayerNumber && number < 0;
    case 0:
      return number >= 0 && number < kFirstOverWindowsNumber;
    case 1:
      return number >= kFirstOverWindowsNumber;
    default:
      return false;
  }
}

void DrawPicture(PictureRecord& p, bool draw) {
  const PictureGeometry g = WorkOutPictureGeometry(p, draw);
  if (!draw || !g.visible) return;
  if (p.pixelFilter == 1) RuZiv::Graphics_DrawState_SetFilter(0);
  const bool erasing = p.erasing && !p.erased;
  RuZiv::Graphics_DrawState_SetBlend(PictureBlendMode(p.blendIndex), erasing ? g.fadeOpacity : g.opacity);
  RuZiv::Graphics_DrawState_SetTint(255 + g.colourOffset[0] + g.tintOffset[0],
                                    255 + g.colourOffset[1] + g.tintOffset[1],
                                    255 + g.colourOffset[2] + g.tintOffset[2]);
  DrawByKind(p, g);
  bool secondPass = false;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::int32_t most = std::max(p.colour[c], p.previousColour[c]);
    const bool plainErase =
        erasing && (g.form == PictureShapeForm::kImage || g.form == PictureShapeForm::kTurnedImage ||
                    g.form == PictureShapeForm::kText);
    if (plainErase ? most > 0 : most + g.tintOffset[c] > 0) secondPass = true;
  }
  if (secondPass) {
    RuZiv::Graphics_DrawState_SetTint(std::max(0, g.colourOffset[0] + g.tintOffset[0]),
                                      std::max(0, g.colourOffset[1] + g.tintOffset[1]),
                                      std::max(0, g.colourOffset[2] + g.tintOffset[2]));
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, g.opacity);
    DrawByKind(p, g);
  }
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  if (p.pixelFilter == 1) RuZiv::Graphics_DrawState_SetFilter(g_DataSmoothing);
}

void DrawPicturesInRange(std::int32_t layer) {
  for (PictureRecord& record : g_PictureList.records) {
    if (IsPictureInLayer(record.number, layer)) DrawPicture(record, true);
  }
}
