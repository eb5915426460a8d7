// The UTF-16 drawing calls: the checks every draw makes, the bracket of
// the mask and of the subtraction passes when either is needed, and the
// path chosen by the font's kind of glyph cache. A text drawn on the
// software path counts as one draw call of the frame (the back ends count
// their own batches).

#include <algorithm>
#include <cmath>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/draw/RzFontSoftwarePath.h"
#include "library/font/draw/RzFontTexturePath.h"
#include "library/font/text/RzFontDrawBracket.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"
#include "library/graphics/prim/RzGraphicsSubBlendEmu.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/mask/RzMask.h"

namespace RuZiv {
namespace {

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

// The font to draw with, or null with *result set: 0 when there is
// nothing to draw, -1 (logged) for an invalid handle.
FontHandleData* BeginDraw(const char16_t* text, int length, int handle, int* result) {
  *result = 0;
  if (text == nullptr || text[0] == 0 || length == 0 || g_GraphicsState.drawAreaEmpty != 0) return nullptr;
  if (g_WindowState.active == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) {
    Log_Add(u"フォントハンドル値が異常です\n");
    *result = -1;
    return nullptr;
  }
  Graphics_Hardware_Begin2D();
  return font;
}

// A device without blend operations subtracts in passes around the draw;
// only the texture path draws on the device.
bool SubtractsInPasses(const FontHandleData& font) {
  const GraphicsState& g = g_GraphicsState;
  return g.blendMode == kBlendSubtract && g.blendOperationsSupported == 0 && font.cacheInTexture != 0;
}

// Runs the path, inside the mask bracket when the mask is on and between
// the subtraction passes when the device needs them. The passes invert
// the whole draw area, not the text's band: an edge, a second line or a
// tall accent of scaled text reaches past the band, and a pixel drawn
// there without the inversions would be added to instead of subtracted
// from.
template <typename Path>
int DrawBracketed(const FontHandleData& font, FontDrawForm form, int x, int y, double yRate, int vertical,
                  const Path& path) {
  const bool masked = Mask_IsEnabled() != 0;
  const bool passes = SubtractsInPasses(font);
  if (!masked && !passes) return path();
  const win32::RECT area = g_GraphicsState.drawArea;
  win32::RECT rect{};
  if (!Font_DrawBracketRect(form, x, y, yRate, font.metrics.size, font.metrics.leadingAllowance, vertical, area,
                            &rect))
    return 0;
  if (masked) Mask_DrawBegin(rect);
  if (passes) Graphics_SubBlendEmu_Begin(area);
  const int result = path();
  if (passes) Graphics_SubBlendEmu_End(area);
  if (masked) Mask_DrawEnd(rect);
  return result;
}

void ClampInto(win32::RECT* rect, const win32::RECT& area) {
  rect->left = std::clamp(rect->left, area.left, area.right);
  rect->right = std::clamp(rect->right, area.left, area.right);
  rect->top = std::clamp(rect->top, area.top, area.bottom);
  rect->bottom = std::clamp(rect->bottom, area.top, area.bottom);
}

}  // namespace

bool Font_DrawBracketRect(FontDrawForm form, int x, int y, double yRate, int size, int leadingAllowance,
                          int vertical, const win32::RECT& area, win32::RECT* out) {
  const int half = leadingAllowance / 2;
  switch (form) {
    case FontDrawForm::Plain:
      *out = vertical != 0 ? win32::RECT{x + half, y, x + size + 2 * half + 3, area.bottom}
                           : win32::RECT{x, y - half, area.right, y + size + 3};
      ClampInto(out, area);
      break;
    case FontDrawForm::Scaled: {
      const int across = Trunc(size * yRate) + 3;
      *out = vertical != 0 ? win32::RECT{x, y, x + across, area.bottom} : win32::RECT{x, y, area.right, y + across};
      break;
    }
    case FontDrawForm::Rotated:
      *out = area;
      return true;
  }
  return out->left < area.right;
}

int Font_DrawStringWide(int x, int y, const char16_t* text, int units, std::uint32_t color, int handle,
                        std::uint32_t edgeColor, int flag) {
  int result = 0;
  FontHandleData* font = BeginDraw(text, units, handle, &result);
  if (font == nullptr) return result;
  return DrawBracketed(*font, FontDrawForm::Plain, x, y, 1.0, flag, [&] {
    if (font->cacheInTexture != 0)
      return Font_Hardware_DrawString(font, x, y, static_cast<float>(x), static_cast<float>(y), 1, text, units,
                                      color, edgeColor, flag);
    Graphics_Screen_CountDraw();
    return Font_Software_DrawString(font, x, y, text, units, color, edgeColor, flag);
  });
}

int Font_DrawStringScaledWide(float x, float y, double xRate, double yRate, const char16_t* text, int units,
                              std::uint32_t color, int handle, std::uint32_t edgeColor, int flag) {
  int result = 0;
  FontHandleData* font = BeginDraw(text, units, handle, &result);
  if (font == nullptr) return result;
  const int whole[2] = {Trunc(x), Trunc(y)};
  return DrawBracketed(*font, FontDrawForm::Scaled, whole[0], whole[1], yRate, flag, [&] {
    if (font->cacheInTexture != 0)
      return Font_Hardware_DrawStringScaled(whole[0], whole[1], x, y, 0, xRate, yRate, text, units, color, font,
                                            edgeColor, flag);
    Graphics_Screen_CountDraw();
    return Font_Software_DrawStringScaled(whole[0], whole[1], xRate, yRate, text, units, color, font, edgeColor,
                                          flag);
  });
}

int Font_DrawStringRotatedWide(int x, int y, double xRate, double yRate, double centreX, double centreY,
                               double angle, std::uint32_t color, int handle, std::uint32_t edgeColor, int flag,
                               const char16_t* text, int units) {
  int result = 0;
  FontHandleData* font = BeginDraw(text, units, handle, &result);
  if (font == nullptr) return result;
  return DrawBracketed(*font, FontDrawForm::Rotated, x, y, yRate, flag, [&] {
    if (font->cacheInTexture != 0)
      return Font_Hardware_DrawStringRotated(x, y, 0.0f, 0.0f, 1, xRate, yRate, centreX, centreY, angle, text,
                                             units, color, font, edgeColor, flag);
    Graphics_Screen_CountDraw();
    return Font_Software_DrawStringRotated(x, y, xRate, yRate, centreX, centreY, angle, text, units, color, font,
                                           edgeColor, flag);
  });
}

}  // namespace RuZiv
