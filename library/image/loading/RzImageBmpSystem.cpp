// The BMP variants the decoder has no path of its own for go through the
// system's DIB functions, which draw any DIB into a 24-bit section.

#include "library/image/loading/RzImageBmp_Internal.h"
#include "library/image/savers/RzImageDibCanvas.h"

namespace RuZiv {

int Bmp_DecodeThroughSystem(const BmpHeader& header, const BmpData& data, BaseImage* image, int headerOnly) {
  const int width = header.width;
  const int height = header.height < 0 ? -header.height : header.height;
  ColorFormat_InitRGB8(&image->format);
  image->width = width;
  image->height = height;
  if (headerOnly != 0) return 0;

  // The header copy keeps its colour table or masks right behind the
  // 40 bytes, whatever size the file's header declared.
  BmpHeader drawn = header;
  gdi::BITMAPINFO* info = reinterpret_cast<gdi::BITMAPINFO*>(drawn.bytes);
  info->bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  // Run-length data never comes here, and embedded JPEG or PNG data is for
  // printers: only plain rows or bit fields can be drawn, and all their rows
  // must be there.
  if (header.compression != gdi::BI_RGB && header.compression != gdi::BI_BITFIELDS) {
    return ImageDecoder_Damaged("BMP");
  }
  if (data.size < Bmp_SourcePitch(width, header.bitCount) * height) return ImageDecoder_Damaged("BMP");

  const int result = Dib_DrawToRgb8(info, data.bytes, width, height, image);
  return result == kDibDrewNothing ? ImageDecoder_Damaged("BMP") : result;
}

}  // namespace RuZiv
