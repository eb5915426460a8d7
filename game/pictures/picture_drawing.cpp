/*
 * Draws picture records from the geometry worked out for them. A layer number selects records of
 * the global list, and each goes through measuring, blend and tint setup, then the drawing call of
 * its shape form. Positive colour offsets need a second, additive pass over the same geometry.
 * Blend, tint and filter are state shared with everything else that is drawn, so they are set
 * before the passes and put back after them.
 */
#include "game/pictures/picture_drawing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_screen_reach.h"
#include "game/pictures/picture_sized_drawing.h"
#include "game/pictures/text/text_renderer.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace {

constexpr std::int32_t kLowestMapLayerNumber = -99999;
constexpr std::int32_t kFirstOverWindowsNumber = 100000;
constexpr int kBlendInverse = 10;
constexpr int kBlendMultiplyAlpha = 11;
// The position in this table is the picture's blend index: 0 alpha, 1 add, 2 subtract, 3 multiply
// alpha, 4 inverse.
constexpr std::array<int, 5> kBlendModes = {RuZiv::kBlendAlpha, RuZiv::kBlendAdd, RuZiv::kBlendSubtract,
                                            kBlendMultiplyAlpha, kBlendInverse};

// The cell an image form draws, when the geometry chose one of the list.
std::optional<std::int32_t> DrawnCell(const PictureRecord& p, const PictureGeometry& g) {
  const std::vector<std::int32_t>& cells = p.cellHandles[0];
  // A negative cell is tested first, since the cast would turn it into a huge index.
  if (g.cell < 0 || static_cast<std::size_t>(g.cell) >= cells.size()) return std::nullopt;
  return cells[static_cast<std::size_t>(g.cell)];
}

// Game coordinates times the screen zoom, in 64 bits, and as handed to the
// graphics layer (picture_screen_reach.h). An image wholly off the screen
// was culled with its geometry; a four-corner picture is culled here.
std::int64_t Zoomed(std::int32_t coordinate) { return std::int64_t{coordinate} * g_ScreenZoom; }
float ZoomedF(std::int32_t coordinate) { return WithinScreenReachF(Zoomed(coordinate)); }

// True only when all four corners lie beyond the same edge. Corners spread over opposite sides may
// still cover the screen, so such a picture is drawn, as is one with a corner exactly on an edge.
bool CornersOffTheDrawArea(const PictureGeometry& g) {
  win32::RECT area{};
  RuZiv::Graphics_DrawArea_Get(&area);
  const auto off = [&](std::size_t axis, std::int64_t low, std::int64_t high) {
    const auto below = [&](const auto& corner) { return Zoomed(corner[axis]) < low; };
    const auto above = [&](const auto& corner) { return Zoomed(corner[axis]) > high; };
    return std::all_of(g.corners.begin(), g.corners.end(), below) ||
           std::all_of(g.corners.begin(), g.corners.end(), above);
  };
  return off(0, area.left, area.right) || off(1, area.top, area.bottom);
}

void DrawByKind(PictureRecord& p, const PictureGeometry& g) {
  const ScreenRect rect{Zoomed(g.left), Zoomed(g.top), Zoomed(g.right), Zoomed(g.bottom)};
  const std::optional<std::int32_t> cell = DrawnCell(p, g);
  // The image cases below dereference the cell without a test of their own; this return is what
  // allows it.
  if (DrawsACell(g.form) && !cell) return;
  const int z = g_ScreenZoom;
  switch (g.form) {
    case PictureShapeForm::kImage:
      RuZiv::Graphics_Graph_DrawStretchedF(ZoomedF(g.left), ZoomedF(g.top), ZoomedF(g.right),
                                           ZoomedF(g.bottom), *cell, 1);
      break;
    case PictureShapeForm::kTurnedImage:
      RuZiv::Graphics_Graph_DrawRotated(static_cast<float>(g.centreX * z), static_cast<float>(g.centreY * z),
                                        g.scale * z, g.angle, *cell, 1, 0, 0);
      break;
    case PictureShapeForm::kCorners: {
      if (CornersOffTheDrawArea(g)) break;
      const auto x = [&](std::size_t i) { return ZoomedF(g.corners[i][0]); };
      const auto y = [&](std::size_t i) { return ZoomedF(g.corners[i][1]); };
      // Corner 3 is handed over before corner 2; without the swap these two would change places in
      // the drawn quadrilateral.
      RuZiv::Graphics_Graph_DrawCorners(x(0), y(0), x(1), y(1), x(3), y(3), x(2), y(2), *cell, 1);
      break;
    }
    case PictureShapeForm::kText:
      // The text gets its centre without the screen zoom, unlike the image forms, and the origin
      // is stored in the record's own text block.
      p.textBlock.originX = static_cast<float>(g.centreX);
      p.textBlock.originY = static_cast<float>(g.centreY);
      RenderText(p.textBlock, true, g.textZoomX, g.textZoomY, g.angle);
      break;
    case PictureShapeForm::kSized:
      // A shape kind of 0 or more names a drawn shape; a negative one means a window image, which
      // also takes the angle.
      if (p.shapeKind >= 0) {
        DrawPictureShape(p, rect);
      } else {
        DrawPictureWindowImage(p, g.angle, rect);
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

// The four ranges meet without gap or overlap: -100000 is in layer -2, -99999 in -1, 0 in 0 and
// 100000 in 1, so a number belongs to exactly one layer.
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
  // Runs even when nothing is to be drawn, because measuring is part of working out the geometry.
  const PictureGeometry g = WorkOutPictureGeometry(p, draw);
  if (!draw || !g.visible) return;
  if (p.pixelFilter == 1) RuZiv::Graphics_DrawState_SetFilter(0);
  const bool erasing = p.erasing && !p.erased;
  // A picture still being erased takes the fade opacity in this pass; the additive pass below uses
  // the ordinary opacity.
  RuZiv::Graphics_DrawState_SetBlend(PictureBlendMode(p.blendIndex), erasing ? g.fadeOpacity : g.opacity);
  // Offsets of 60, -40 and 0 give tints of 315, 215 and 255 here, and the additive pass then gets
  // 60, 0 and 0.
  RuZiv::Graphics_DrawState_SetTint(255 + g.colourOffset[0] + g.tintOffset[0],
                                    255 + g.colourOffset[1] + g.tintOffset[1],
                                    255 + g.colourOffset[2] + g.tintOffset[2]);
  DrawByKind(p, g);
  bool secondPass = false;
  for (std::size_t c = 0; c < 3; ++c) {
    // Takes the larger of target and previous value, not the present offset, so a colour going
    // from 80 to 0 keeps its second pass for the whole change. The effects' tint offset counts
    // too, except for an image or text being erased.
    const std::int32_t most = std::max(p.colour[c], p.previousColour[c]);
    const bool plainErase =
        erasing && (g.form == PictureShapeForm::kImage || g.form == PictureShapeForm::kTurnedImage ||
                    g.form == PictureShapeForm::kText);
    if (plainErase ? most > 0 : most + g.tintOffset[c] > 0) secondPass = true;
  }
  if (secondPass) {
    // Negative channels are held at 0, since the first pass has already darkened them and this one
    // may only add light.
    RuZiv::Graphics_DrawState_SetTint(std::max(0, g.colourOffset[0] + g.tintOffset[0]),
                                      std::max(0, g.colourOffset[1] + g.tintOffset[1]),
                                      std::max(0, g.colourOffset[2] + g.tintOffset[2]));
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, g.opacity);
    DrawByKind(p, g);
  }
  // Whatever is drawn next would otherwise inherit this picture's blend, opacity and tint.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  if (p.pixelFilter == 1) RuZiv::Graphics_DrawState_SetFilter(g_DataSmoothing);
}

void DrawPicturesInRange(std::int32_t layer) {
  for (PictureRecord& record : g_PictureList.records) {
    if (IsPictureInLayer(record.number, layer)) DrawPicture(record, true);
  }
}
