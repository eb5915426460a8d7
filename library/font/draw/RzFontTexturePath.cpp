/*
 * Draws text from fonts whose glyph cache lives in a texture. The three entry points fill the same
 * request and differ only in the scaling and rotation fields they add; the shared last step
 * restores a lost cache texture and hands the request to the text engine.
 */
#include "library/font/draw/RzFontTexturePath.h"

#include "library/font/cache/RzFontCache.h"
#include "library/font/text/RzFontLayout.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {
namespace {

FontTextRequest TextureRequest(FontHandleData* font, int x, int y, float xf, float yf, int integerPositions,
                               const char16_t* text, int length, std::uint32_t colour, std::uint32_t edgeColour,
                               int vertical) {
  // No destination image is named, unlike in the software paths' requests. Both the whole and the
  // fractional position are passed on, together with the flag integerPositions; nothing is chosen
  // between them here.
  FontTextRequest request{};
  request.mode = 1;
  request.x = x;
  request.y = y;
  request.xf = xf;
  request.yf = yf;
  request.integerPositions = integerPositions;
  request.text = text;
  request.colour = colour;
  // Points at the live draw area, not a copy, so a change made to the area while the engine runs
  // shows through this clip until it is put back.
  request.clip = &g_GraphicsState.drawArea;
  request.font = font;
  request.edgeColour = edgeColour;
  request.units = length;
  request.vertical = vertical;
  return request;
}

// Makes the cache texture again when it was lost, then runs the engine.
int DrawThroughTexture(const FontTextRequest& request) {
  FontHandleData* font = request.font;
  // The texture must exist before the engine runs; if it cannot be made again, nothing is drawn
  // and the result is -1.
  if (font->cacheTextureLost != 0 && Font_CreateCacheTexture(font, 0) < 0) return -1;
  return Font_DrawStringCore(request) < 0 ? -1 : 0;
}

}  // namespace

int Font_Hardware_DrawString(FontHandleData* font, int x, int y, float xf, float yf, int integerPositions,
                             const char16_t* text, int length, std::uint32_t colour, std::uint32_t edgeColour,
                             int vertical) {
  // A font without a cache texture draws nothing here and still gives 0, so 0 does not prove that
  // text appeared.
  if (font->cacheInTexture == 0) return 0;
  return DrawThroughTexture(
      TextureRequest(font, x, y, xf, yf, integerPositions, text, length, colour, edgeColour, vertical));
}

int Font_Hardware_DrawStringScaled(int x, int y, float xf, float yf, int integerPositions, double xRate,
                                   double yRate, const char16_t* text, int length, std::uint32_t colour,
                                   FontHandleData* font, std::uint32_t edgeColour, int vertical) {
  if (font->cacheInTexture == 0) return 0;
  FontTextRequest request =
      TextureRequest(font, x, y, xf, yf, integerPositions, text, length, colour, edgeColour, vertical);
  request.scaled = 1;
  request.xRate = xRate;
  request.yRate = yRate;
  return DrawThroughTexture(request);
}

int Font_Hardware_DrawStringRotated(int x, int y, float xf, float yf, int integerPositions, double xRate,
                                    double yRate, double centreX, double centreY, double angle,
                                    const char16_t* text, int length, std::uint32_t colour, FontHandleData* font,
                                    std::uint32_t edgeColour, int vertical) {
  if (font->cacheInTexture == 0) return 0;
  FontTextRequest request =
      TextureRequest(font, x, y, xf, yf, integerPositions, text, length, colour, edgeColour, vertical);
  // Rotation keeps the scaled flag and rates set, even when both rates are 1. The centre is
  // narrowed to float, while the angle stays a double.
  request.scaled = 1;
  request.xRate = xRate;
  request.yRate = yRate;
  request.rotated = 1;
  request.centreX = static_cast<float>(centreX);
  request.centreY = static_cast<float>(centreY);
  request.angle = angle;
  return DrawThroughTexture(request);
}

}  // namespace RuZiv
