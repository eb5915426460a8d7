// Saving a rectangle of the draw target to an image file.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphWideName.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/image/savers/RzImageSave.h"

#include <cstdint>
#include <vector>

namespace RuZiv {

namespace {

// The window shows no alpha: a device's back buffer keeps whatever alpha
// the blended draws left in it, which a viewer of the saved file would take
// for transparency. A screen's picture is saved opaque, as it is seen;
// graphs keep their alpha.
bool SavedAsSeenOnScreen(const BaseImage& image) {
  return g_GraphicsState.drawTargets[0] < 0 && (image.format.alphaMask != 0 || image.format.alphaWidth != 0 ||
                                               image.format.channelCount == 4);
}

// `opaque` takes the locked image's pixels as X8R8G8B8; false when the
// conversion refuses.
bool ConvertToOpaque(const BaseImage& locked, BaseImage* opaque, std::vector<std::uint8_t>* pixels) {
  ColorFormat xrgb{};
  ColorFormat_InitXRGB8(&xrgb);
  const int pitch = locked.width * 4;
  pixels->assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(locked.height), 0);
  const ImageRect whole{0, 0, locked.width, locked.height};
  if (BaseImage_ConvertRect(pixels->data(), pitch, &xrgb, locked.pixels, locked.pitch, &locked.format, nullptr, 0,
                            nullptr, 0, 0, &whole, 0, 0, 0, 0, 0) < 0) {
    return false;
  }
  *opaque = locked;
  opaque->format = xrgb;
  opaque->pitch = pitch;
  opaque->pixels = pixels->data();
  return true;
}

}  // namespace

int Graphics_Screen_SaveRect(int left, int top, int right, int bottom, const char16_t* fileName, int type,
                             int jpegQuality, int jpegSampling, int pngLevel) {
  const GraphicsState& g = g_GraphicsState;
  if (left < 0 || left >= right || right > g.targetWidth || top < 0 || top >= bottom || bottom > g.targetHeight)
    return -1;
  const win32::RECT rect{left, top, right, bottom};
  BaseImage image{};
  if (Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0) < 0) return -1;
  std::vector<std::uint8_t> opaquePixels;
  if (SavedAsSeenOnScreen(image) && !ConvertToOpaque(image, &image, &opaquePixels)) {
    Graphics_DrawTarget_Unlock();
    return -1;
  }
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
