// The plain software path and the rendering of a text into a work image
// that all three software paths share.

#include "library/font/draw/RzFontSoftwarePath.h"

#include "library/font/text/RzFontLayout.h"
#include "library/font/text/RzFontTextColours.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/rasteriser/RzMemImgBlit.h"

namespace RuZiv {
namespace {

// The screen's spare images: the first without alpha for plain fonts, the
// second with alpha for anti-aliased ones.
constexpr int kPlainWorkImage = 2;
constexpr int kAlphaWorkImage = 3;

bool IsAntialiased(const FontHandleData& font) { return (font.type & kFontTypeAntialiasBit) != 0; }

MEMIMG* WorkImageFor(const FontHandleData& font) {
  MEMIMG* image = &g_GraphicsState.softScreens[IsAntialiased(font) ? kAlphaWorkImage : kPlainWorkImage];
  return MemImgIsValid(image) ? image : nullptr;
}

FontTextRequest TextRequest(FontHandleData* font, const char16_t* text, int length, std::uint32_t colour,
                            std::uint32_t edgeColour, int vertical) {
  FontTextRequest request{};
  request.integerPositions = 1;
  request.text = text;
  request.colour = colour;
  request.font = font;
  request.edgeColour = edgeColour;
  request.units = length;
  request.vertical = vertical;
  return request;
}

// The text's width and height on screen; false when the engine fails.
bool MeasureText(FontTextRequest request, int size[2]) {
  request.mode = 0;
  request.sizeOut = size;
  return Font_DrawStringCore(request) >= 0;
}

void SetAreaAndClip(const win32::RECT& area) {
  Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
  MemImgSetClipRect(&area);
}

// Where vertical text starts so that every column, later ones lying left
// of the first, falls inside the image.
int VerticalStart(const FontHandleData& font, int width, int vertical) {
  return vertical != 0 ? width - font.metrics.height : 0;
}

// Renders into the work image with the text rectangle widened by `extra`
// pixels (the slant of an italic font's last glyph).
int RenderIntoWorkImage(const FontTextRequest& base, int extra, SoftwareTextImage* out) {
  FontHandleData& font = *base.font;
  MEMIMG* image = WorkImageFor(font);
  int size[2] = {};
  if (image == nullptr || !MeasureText(base, size)) return -1;
  const win32::RECT bounds{0, 0, image->width, image->height};
  win32::RECT textRect{0, 0, size[0] + extra, size[1]};
  Rect_ClipToRect(&textRect, &bounds);
  *out = SoftwareTextImage{image,    size[0], size[1], textRect, g_GraphicsState.drawArea, g_GraphicsState.requestedArea,
                           Font_GetDrawTint()};

  MemImgShared& shared = *image->shared;
  shared.transparentValue =
      IsAntialiased(font) ? 0 : Font_ChooseKeyColour(shared.transparentValue, base.colour, base.edgeColour);
  win32::RECT cleared{0, 0, textRect.right + 4, size[1] + 4};
  Rect_ClipToRect(&cleared, &bounds);
  MemImgClearRect(image, &cleared, shared.transparentValue);

  // The work image is no draw target of the front end: the draw area only
  // clips, so it is set on the rasteriser alone.
  MemImgSetClipRect(&textRect);
  FontTextRequest draw = base;
  draw.mode = 1;
  draw.x = VerticalStart(font, size[0], base.vertical);
  draw.y = 0;
  draw.destination = image;
  draw.clip = &textRect;
  const int result = Font_DrawStringCore(draw);
  MemImgSetClipRect(&out->savedArea);
  return result < 0 ? -1 : 0;
}

}  // namespace

std::uint32_t Font_ChooseKeyColour(std::uint32_t current, std::uint32_t colour, std::uint32_t edgeColour) {
  // At most two values are taken, so this ends within three steps.
  while (current == colour || current == edgeColour) ++current;
  return current;
}

void Font_Software_WhiteTint() { Font_SetDrawTint(0xFFFFFFU); }

void Font_Software_RestoreState(const SoftwareTextImage& rendered) {
  SetAreaAndClip(rendered.savedArea);
  g_GraphicsState.requestedArea = rendered.savedRequestedArea;
  Font_SetDrawTint(rendered.savedTint);
}

int Font_Software_RenderToImage(FontHandleData* font, const char16_t* text, int length, std::uint32_t colour,
                                std::uint32_t edgeColour, int vertical, SoftwareTextImage* out) {
  return RenderIntoWorkImage(TextRequest(font, text, length, colour, edgeColour, vertical), 0, out);
}

int Font_Software_DrawString(FontHandleData* font, int x, int y, const char16_t* text, int length,
                             std::uint32_t colour, std::uint32_t edgeColour, int vertical) {
  const GraphicsState& g = g_GraphicsState;
  MEMIMG* target = g.softwareTarget;
  if (target == nullptr || !MemImgIsValid(target)) return -1;
  const FontTextRequest request = TextRequest(font, text, length, colour, edgeColour, vertical);

  const bool blendless = g.blendMode == kBlendNone || (g.blendMode == kBlendAlpha && g.blendParam == 255);
  if (!IsAntialiased(*font) && blendless) {
    // Straight into the target: the blend would change nothing.
    FontTextRequest direct = request;
    direct.mode = 1;
    direct.x = x;
    direct.y = y;
    direct.destination = target;
    direct.clip = &g.drawArea;
    return Font_DrawStringCore(direct) < 0 ? -1 : 0;
  }

  const int italicExtra = font->metrics.italic != 0 ? font->metrics.cellSize / 2 : 0;
  SoftwareTextImage rendered{};
  if (RenderIntoWorkImage(request, italicExtra, &rendered) < 0) return -1;
  const int left = x - VerticalStart(*font, rendered.width, vertical);
  win32::RECT place{left + rendered.textRect.left, y + rendered.textRect.top, left + rendered.textRect.right,
                    y + rendered.textRect.bottom};
  Rect_ClipToRect(&place, &rendered.savedArea);
  if (place.right > place.left && place.bottom > place.top) {
    SetAreaAndClip(place);
    MEMIMG view{};
    MemImgDerive(&view, rendered.image, rendered.textRect.left, rendered.textRect.top,
                 rendered.textRect.right - rendered.textRect.left, rendered.textRect.bottom - rendered.textRect.top);
    Font_Software_WhiteTint();
    MemImgBlit(target, &view, left, y, 1, g.softwareBlendImage);
    MemImgRelease(&view);
  }
  Font_Software_RestoreState(rendered);
  return 0;
}

}  // namespace RuZiv
