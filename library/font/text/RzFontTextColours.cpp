/*
 * Turns a text's body and edge colours into the two forms drawing needs. Each colour is split into
 * 8-bit channels, scaled by the tint, then packed once as an opaque tint value and once as a
 * pixel. One pixel format serves both to read the colour and to pack the pixel, and a null format
 * means 0x00RRGGBB at both ends. The tint lives in the shared graphics state.
 */
#include "library/font/text/RzFontTextColours.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {
namespace {

struct Rgb {
  int red, green, blue;
};

// Scales by the field's largest value, so a full field gives 255: 5 bits holding 16 give 16 * 255
// / 31 = 131. A field of no width reads as 0.
int Widen(std::uint32_t value, int shift, int width) {
  if (width <= 0) return 0;
  const std::uint32_t top = (1U << width) - 1;
  return static_cast<int>(((value >> shift) & top) * 255 / top);
}

Rgb Split(std::uint32_t colour, const ColorFormat* format) {
  if (format == nullptr)
    return {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
            static_cast<int>(colour & 0xFF)};
  return {Widen(colour, format->redShift, format->redWidth), Widen(colour, format->greenShift, format->greenWidth),
          Widen(colour, format->blueShift, format->blueWidth)};
}

// The division truncates: a channel of 200 under a tint channel of 128 becomes 100.
Rgb Tinted(Rgb c, std::uint32_t tint) {
  if ((tint & 0xFFFFFFU) == 0xFFFFFFU) return c;
  return {c.red * static_cast<int>(tint >> 16 & 0xFF) / 255, c.green * static_cast<int>(tint >> 8 & 0xFF) / 255,
          c.blue * static_cast<int>(tint & 0xFF) / 255};
}

std::uint32_t TintValue(Rgb c) {
  return 0xFF000000U | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         static_cast<std::uint32_t>(c.blue);
}

std::uint32_t Pixel(Rgb c, const ColorFormat* format) {
  if (format == nullptr) return TintValue(c) & 0xFFFFFFU;
  // The alpha and fixed bits are those the packing of black sets.
  const std::uint32_t alphaBits = ColorFormat_PackColor(format, 0, 0, 0, 255);
  return ColorFormat_PackColor(format, c.red, c.green, c.blue, 255) & ~alphaBits;
}

}  // namespace

TextColours Font_PrepareTextColours(std::uint32_t colour, std::uint32_t edgeColour,
                                    const ColorFormat* softwareFormat, std::uint32_t tint) {
  const Rgb body = Tinted(Split(colour, softwareFormat), tint);
  const Rgb edge = Tinted(Split(edgeColour, softwareFormat), tint);
  return {TintValue(body), TintValue(edge), Pixel(body, softwareFormat), Pixel(edge, softwareFormat)};
}

std::uint32_t Font_GetDrawTint() {
  // The state keeps the tint blue first, so red comes from t[2].
  const std::uint8_t* t = g_GraphicsState.tint;
  return static_cast<std::uint32_t>(t[2]) << 16 | static_cast<std::uint32_t>(t[1]) << 8 | t[0];
}

void Font_SetDrawTint(std::uint32_t value) {
  Graphics_DrawState_SetTint(static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                             static_cast<int>(value & 0xFF));
}

}  // namespace RuZiv
