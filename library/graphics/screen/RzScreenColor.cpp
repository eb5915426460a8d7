// The colour value of the drawing calls: the hardware back ends take
// 0xFFRRGGBB, the software screen takes its own pixel format.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

// The software screen's pixel format is the memory image's: R5G6B5 on a
// 16-bit screen, X8R8G8B8 otherwise.
const ColorFormat& SoftwareScreenFormat() {
  return *MemImgColorFormat(Graphics_Screen_GetColorBits() == 16 ? kMemImgKind16 : kMemImgKind32, 0, 0);
}

}  // namespace

std::uint32_t ColorFormat_ScreenColor(int red, int green, int blue) {
  if (Graphics_DrawsOnHardware()) return Color_MakeArgb8(red, green, blue, 0xFF);
  return ColorFormat_PackColor(&SoftwareScreenFormat(), red & 0xFF, green & 0xFF, blue & 0xFF, 0);
}

int ColorFormat_ScreenColorToRGB(std::uint32_t color, int* red, int* green, int* blue) {
  if (Graphics_DrawsOnHardware()) {
    *red = static_cast<int>((color >> 16) & 0xFF);
    *green = static_cast<int>((color >> 8) & 0xFF);
    *blue = static_cast<int>(color & 0xFF);
    return 0;
  }
  return ColorFormat_UnpackColor(&SoftwareScreenFormat(), color, red, green, blue, nullptr);
}

}  // namespace RuZiv
