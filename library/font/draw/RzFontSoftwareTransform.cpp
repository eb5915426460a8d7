// The scaled and rotated software paths: the text is rendered at its own
// size into a work image, which is then stretched or rotated onto the
// draw target.

#include <cmath>

#include "library/core/numeric/RzMath.h"
#include "library/font/draw/RzFontSoftwarePath.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"

namespace RuZiv {
namespace {

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

MEMIMG* SoftwareTarget() {
  MEMIMG* target = g_GraphicsState.softwareTarget;
  return target != nullptr && MemImgIsValid(target) ? target : nullptr;
}

}  // namespace

int Font_Software_DrawStringScaled(int x, int y, double xRate, double yRate, const char16_t* text, int length,
                                   std::uint32_t colour, FontHandleData* font, std::uint32_t edgeColour,
                                   int vertical) {
  MEMIMG* target = SoftwareTarget();
  SoftwareTextImage rendered{};
  if (target == nullptr ||
      Font_Software_RenderToImage(font, text, length, colour, edgeColour, vertical, &rendered) < 0)
    return -1;
  const int x0 = vertical != 0 ? Trunc(x - (rendered.width - font->metrics.height) * xRate) : x;
  // The whole work image is stretched, so that its scale does not depend
  // on the text's size; a clip three pixels beyond the scaled text keeps
  // the rest of it off the target.
  win32::RECT area{x0, y, x0 + Trunc(rendered.width * xRate) + 3, y + Trunc(rendered.height * yRate) + 3};
  Rect_ClipToRect(&area, &rendered.savedArea);
  if (area.right > area.left && area.bottom > area.top) {
    Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
    MemImgSetClipRect(&area);
    Font_Software_WhiteTint();
    const MEMIMG* image = rendered.image;
    MemImgStretchBlit(target, image, x0, y, x0 + Trunc(image->width * xRate) + 3,
                      y + Trunc(image->height * yRate) + 3, 1, g_GraphicsState.softwareBlendImage);
  }
  Font_Software_RestoreState(rendered);
  return 0;
}

int Font_Software_DrawStringRotated(int x, int y, double xRate, double yRate, double centreX, double centreY,
                                    double angle, const char16_t* text, int length, std::uint32_t colour,
                                    FontHandleData* font, std::uint32_t edgeColour, int vertical) {
  MEMIMG* target = SoftwareTarget();
  SoftwareTextImage rendered{};
  if (target == nullptr ||
      Font_Software_RenderToImage(font, text, length, colour, edgeColour, vertical, &rendered) < 0)
    return -1;
  const win32::RECT& r = rendered.textRect;
  if (r.right > r.left && r.bottom > r.top) {
    MEMIMG view{};
    MemImgDerive(&view, rendered.image, r.left, r.top, r.right - r.left, r.bottom - r.top);
    const MEMIMG* weight = g_GraphicsState.softwareBlendImage;
    Font_Software_WhiteTint();
    if (angle == 0.0 && xRate == 1.0 && yRate == 1.0) {
      MemImgBlit(target, &view, Trunc(x - centreX), Trunc(y - centreY), 1, weight);
    } else if (angle == 0.0) {
      const int x1 = Trunc(x - centreX * xRate);
      const int y1 = Trunc(y - centreY * yRate);
      MemImgStretchBlit(target, &view, x1, y1, Trunc(rendered.width * xRate + x1),
                        Trunc(rendered.height * yRate + y1), 1, weight);
    } else {
      // The rotated blit turns about the view's middle: the middle's offset
      // from the centre is turned with it.
      const double dx = (rendered.width / 2.0 - centreX) * xRate;
      const double dy = (rendered.height / 2.0 - centreY) * yRate;
      float sine = 0;
      float cosine = 0;
      Math_SinCosF(static_cast<float>(angle), &sine, &cosine);
      MemImgRotateBlit(target, &view, Trunc(x + dx * cosine - dy * sine), Trunc(y + dx * sine + dy * cosine),
                       static_cast<float>(angle), static_cast<float>(xRate), static_cast<float>(yRate), 1, 0, 0,
                       weight);
    }
    MemImgRelease(&view);
  }
  Font_Software_RestoreState(rendered);
  return 0;
}

}  // namespace RuZiv
