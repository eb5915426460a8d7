#pragma once
// The texture drawing paths of fonts whose glyph cache is a texture: they
// make sure the cache texture exists and hand the text to the text engine,
// which draws each glyph through the graphics front end's graph drawing.
//
// Each gives 0, or -1 when the text could not be drawn (the cache texture
// cannot be made again, there is no device, or the engine failed). A font
// whose cache is not a texture draws nothing here (0).

#include <cstdint>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

int Font_Hardware_DrawString(FontHandleData* font, int x, int y, float xf, float yf, int integerPositions,
                             const char16_t* text, int length, std::uint32_t colour, std::uint32_t edgeColour,
                             int vertical);
int Font_Hardware_DrawStringScaled(int x, int y, float xf, float yf, int integerPositions, double xRate,
                                   double yRate, const char16_t* text, int length, std::uint32_t colour,
                                   FontHandleData* font, std::uint32_t edgeColour, int vertical);
int Font_Hardware_DrawStringRotated(int x, int y, float xf, float yf, int integerPositions, double xRate,
                                    double yRate, double centreX, double centreY, double angle,
                                    const char16_t* text, int length, std::uint32_t colour, FontHandleData* font,
                                    std::uint32_t edgeColour, int vertical);

}  // namespace RuZiv
