// Saving a rectangle of the draw target to an image file.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphWideName.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/savers/RzImageSave.h"

namespace RuZiv {

int Graphics_Screen_SaveRect(int left, int top, int right, int bottom, const char16_t* fileName, int type,
                             int jpegQuality, int jpegSampling, int pngLevel) {
  const GraphicsState& g = g_GraphicsState;
  if (left < 0 || left >= right || right > g.targetWidth || top < 0 || top >= bottom || bottom > g.targetHeight)
    return -1;
  const win32::RECT rect{left, top, right, bottom};
  BaseImage image{};
  if (Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0) < 0) return -1;
  // The writer logs why it failed; the caller still learns that no file was
  // written, so a screen shot into an unwritable folder is not taken for done.
  int written = 0;
  switch (type) {
    case kScreenSaveBmp:
      written = BaseImage_SaveBmp(fileName, &image);
      break;
    case kScreenSaveJpeg:
      written = BaseImage_SaveJpeg(fileName, &image, jpegQuality, jpegSampling);
      break;
    case kScreenSavePng:
      written = BaseImage_SavePng(fileName, &image, pngLevel);
      break;
    case kScreenSaveDds:
      written = BaseImage_SaveDds(fileName, &image, 0, 1);
      break;
    default:
      break;
  }
  Graphics_DrawTarget_Unlock();
  return written < 0 ? -1 : 0;
}

int Graphics_Screen_SaveRectCore(int left, int top, int right, int bottom, const char* fileName, int type,
                                 int jpegQuality, int jpegSampling, int pngLevel) {
  const GraphWideName name(fileName);
  if (name.failed()) return -1;
  return Graphics_Screen_SaveRect(left, top, right, bottom, name.get(), type, jpegQuality, jpegSampling, pngLevel);
}

int Graphics_Screen_SaveToFile(int left, int top, int right, int bottom, const char* fileName, int jpegQuality,
                               int jpegSampling) {
  return Graphics_Screen_SaveRectCore(left, top, right, bottom, fileName, kScreenSaveJpeg, jpegQuality,
                                      jpegSampling, -1);
}

}  // namespace RuZiv
