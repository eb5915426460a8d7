// One glyph of a text: its line height, font, visibility, drawing in the
// call's mode and its advance.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/text/text_render_run.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsHardware.h"

namespace {

// Tests an upright box around the glyph against the screen, so a rotated text skips the test and
// is drawn whole. The glyph's own size plus two tiles is allowed past the top and left edges: with
// font size 20, zoom 1, tile size 32 and screen zoom 1, a glyph is kept while its top is above
// -84.
bool GlyphVisible(const TextRenderRun& run, std::int32_t alignOffset) {
  if (run.angle != 0.0) return true;
  const TextBlock& block = run.block;
  const double top =
      block.originY + static_cast<std::int32_t>((block.penY + run.lineHeight - block.fontSize) * run.zoomY);
  const double left = alignOffset + block.originX + static_cast<std::int32_t>(block.penX * run.zoomX);
  const std::int32_t margin = 2 * g_TileSize;
  return top < run.screenHeight * g_ScreenZoom &&
         top > -(static_cast<std::int32_t>(block.fontSize * run.zoomY) + margin) * g_ScreenZoom &&
         left > -(static_cast<std::int32_t>(block.fontSize * run.zoomX) + margin) * g_ScreenZoom &&
         left < run.screenWidth * g_ScreenZoom;
}

// The texture glyph cache must hold the glyph for hardware drawing; a
// font too large for it drops the character with a report. Drawing in
// software (chosen, or because the layer has no hardware device) keeps the
// glyphs in memory instead, which holds any size.
bool GlyphCacheable(const TextBlock& block, const std::string& character, std::int32_t handle) {
  if (g_GameIni.SoftModeFlag != 0 || !RuZiv::Graphics_DrawsOnHardware()) return true;
  if (RuZiv::Font_IsHandleCachedInTexture(handle) != 0 && RuZiv::Font_IsValidHandle(handle) != 0) return true;
  const char* format = LookupMessage(
      "次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 フォントサイズ %d");
  ReportError(FormatText(format, character.c_str(), block.fontSize), "", "");
  return false;
}

// One drawing pass, through the rotated, plain or scaled font call. The shift is added after zoom
// and rotation, so a shadow keeps the same distance and direction on screen at each zoom and
// angle.
int DrawOnce(const TextRenderRun& run, const std::string& character, std::int32_t x, std::int32_t y,
             double shift, std::uint32_t colour, std::uint32_t edgeColour, std::int32_t handle) {
  const TextBlock& block = run.block;
  const std::int32_t alignOffset = AlignOffset(run);
  if (run.angle != 0.0) {
    // The zoomed pen position is turned about the block's origin. With a quarter turn, a pen at lx
    // 10, ly 0 lands at originX, originY + 10, so the line runs along growing y.
    const double lx = alignOffset + x * run.zoomX;
    const double ly = y * run.zoomY;
    const double c = std::cos(run.angle);
    const double s = std::sin(run.angle);
    return RuZiv::Font_DrawStringRotated(static_cast<int>(block.originX + lx * c - ly * s + shift),
                                         static_cast<int>(block.originY + lx * s + ly * c + shift), run.zoomX,
                                         run.zoomY, 0.0, 0.0, run.angle, colour, handle, edgeColour, 0,
                                         character.c_str());
  }
  // The zoom here already contains the text scale from RenderText, so a 200 percent text takes the
  // scaled path even when its owner passed 1.0.
  if (run.zoomX == 1.0 && run.zoomY == 1.0) {
    return RuZiv::Font_DrawString(static_cast<int>(alignOffset + block.originX + x + shift),
                                  static_cast<int>(block.originY + y + shift), character.c_str(), colour,
                                  handle, edgeColour, 0);
  }
  const auto fx = static_cast<float>(alignOffset + block.originX + x * run.zoomX + shift);
  const auto fy = static_cast<float>(block.originY + y * run.zoomY + shift);
  return RuZiv::Font_DrawStringScaled(fx, fy, run.zoomX, run.zoomY, character.c_str(), colour, handle,
                                      edgeColour, 0);
}

}  // namespace

int DrawTextPiece(const TextRenderRun& run, const std::string& character, std::int32_t x, std::int32_t y,
                  std::uint32_t colour, std::uint32_t edgeColour, std::uint32_t shadowColour,
                  std::int32_t handle) {
  // The shadow goes first so that the glyph covers it, and it uses one colour for fill and edge.
  // Its result is dropped: the caller hears only of the glyph's own draw.
  if (run.shadowOffset != 0)
    DrawOnce(run, character, x, y, run.shadowOffset, shadowColour, shadowColour, handle);
  return DrawOnce(run, character, x, y, 0.0, colour, edgeColour, handle);
}

// Measuring and drawing both come through here and advance the pen by the same sum, which keeps
// the drawn positions in step with the measured tables.
void RenderGlyph(TextRenderRun& run, const std::string& character) {
  TextBlock& block = run.block;
  run.lineHeight = std::max(run.lineHeight, block.fontSize);
  const std::int32_t handle = CurrentFontHandle(run, block.fontSize);
  // Counts while measuring and for glyphs off the screen too: LineBreak uses it, for old versions,
  // to tell whether a glyph has come before the break.
  ++run.drawnCount;
  if (run.draw) {
    // Moves a smaller glyph down within a taller line. For line height 32, font size 20 and factor
    // 2 that is 12 * 2 / 2 = 12, which lines up the bottoms.
    const std::int32_t baseY = block.penY + (run.lineHeight - block.fontSize) * run.baselineFactor / 2;
    if (GlyphVisible(run, AlignOffset(run))) {
      // Leaving here also skips the advance below, so a dropped character takes no room in the
      // line.
      if (!GlyphCacheable(block, character, handle)) return;
      const int drawn = DrawTextPiece(run, character, block.penX, baseY, FillColour(block, block.colourIndex),
                                      GetTextColour(block, block.edgeColourIndex),
                                      GetTextColour(block, block.shadowColourIndex), handle);
      if (drawn == -1) ReportError(character, block.requestedText, "Can't Draw Message.");
    }
  }
  const auto bytes = static_cast<std::int32_t>(character.size());
  const std::int32_t extra = block.edgeSize != 0 && character == " " ? 2 : 0;
  const std::int32_t width = RuZiv::Font_MeasureString(character.c_str(), bytes, handle, 0);
  const std::int32_t m = block.sizeMultiplier;
  // The width is already in pen pixels because the font was made at the multiplied size; the
  // spacings are brought to it by m / 2. The gap counts bytes, and the divisions truncate: with m
  // 2, gap 1 and letter spacing 1, a two-byte character of width 20 advances 20 - 1 - 1 = 18,
  // while a one-byte character loses nothing to the gap (1 * 1 * 2 / 2 / 2 = 0).
  block.penX += width + extra - run.letterSpacing * m / 2 - bytes * run.charGapPerByte * m / 2 / 2;
  // Comes after the advance so that the line's width includes this glyph. Drawing must not write
  // the tables, since AlignOffset reads them.
  if (!run.draw) RecordLineMetrics(block, run.lineHeight);
}
