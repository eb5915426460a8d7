// Base images into memory images: the pixels through the layer's
// converter, the palette tables, and for a whole-image transfer the data
// the rasteriser's blits take shortcuts with.

#include <cstring>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/memimg/RzMemImg_Internal.h"

namespace RuZiv {

namespace {

constexpr int kPaletteTableBytes = 1024;

bool Inside(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, std::int64_t areaWidth,
            std::int64_t areaHeight) {
  return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= areaWidth && y + height <= areaHeight;
}

// The base image's 256 colours as 0x00RRGGBB words (32-bit kind) or
// R5G6B5 halfwords (16-bit kind), copied into both tables.
void WritePaletteTables(const BaseImage* base, MemImgShared* s) {
  std::uint8_t* table = s->palette;
  for (int i = 0; i < kPaletteEntries; ++i) {
    const std::uint8_t* e = base->format.palette[i];
    const std::uint32_t blue = e[0];
    const std::uint32_t green = e[1];
    const std::uint32_t red = e[2];
    if (s->kind == kMemImgKind32) {
      const std::uint32_t word = red << 16 | green << 8 | blue;
      for (int b = 0; b < 4; ++b) table[4 * i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    } else {
      const std::uint32_t half = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
      table[2 * i] = static_cast<std::uint8_t>(half);
      table[2 * i + 1] = static_cast<std::uint8_t>(half >> 8);
    }
  }
  std::memcpy(s->secondPalette, s->palette, kPaletteTableBytes);
}

// Sets the unused bits of the written pixels of a direct image without
// alpha. Pixels of the same layout are copied as they are, so a caller's
// X8R8G8B8 image whose fourth byte is 0 would otherwise keep it, while the
// key is packed with that byte set, as every other writer sets it: no pixel
// of such an image would ever match the transparent colour.
void SetUnusedBits(MEMIMG* image, int destX, int destY, int width, int height) {
  const MemImgShared& s = *image->shared;
  const std::uint32_t unused = s.format->unusedMask;
  if (unused == 0 || s.paletteFlag != 0 || s.alphaFlag != 0 || s.format->bytesPerPixel != 4) return;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = image->pixels + std::int64_t{destY + y} * s.pitch + std::int64_t{destX} * 4;
    for (int x = 0; x < width; ++x, p += 4) StorePixel32(p, LoadPixel32(p) | unused);
  }
}

}  // namespace

int MemImgFromBaseImage(const BaseImage* base, const BaseImage* alphaBase, MEMIMG* image, int srcX, int srcY,
                        int width, int height, int destX, int destY, int useColorKey) {
  if (MemImgIsValid(image) == 0 || base->pixels == nullptr || base->format.kind != kColorKindPlain) return -1;
  // The converter does not clip: the rectangle must lie inside the source,
  // its alpha image and the memory image.
  if (!Inside(srcX, srcY, width, height, base->width, base->height) ||
      !Inside(destX, destY, width, height, image->width, image->height)) {
    return -1;
  }
  if (alphaBase != nullptr && (alphaBase->pixels == nullptr || alphaBase->format.kind != kColorKindPlain ||
                               !Inside(srcX, srcY, width, height, alphaBase->width, alphaBase->height))) {
    return -1;
  }
  MemImgShared* s = image->shared;
  const bool singleValue = s->kind == kMemImgKindByte || s->kind == kMemImgKindWord;
  const ImageRect rect{srcX, srcY, srcX + width, srcY + height};
  const BaseImage* alpha = singleValue ? nullptr : alphaBase;
  // destX and destY are relative to the image's pixels, which may be a
  // view into a larger block.
  const int result = BaseImage_ConvertRect(
      image->pixels, s->pitch, s->format, base->pixels, base->pitch, &base->format,
      alpha != nullptr ? alpha->pixels : nullptr, alpha != nullptr ? alpha->pitch : 0,
      alpha != nullptr ? &alpha->format : nullptr, destX, destY, &rect, singleValue ? 0 : useColorKey,
      s->transparentValue, singleValue ? 1 : 0, singleValue ? 1 : 0, 0);
  if (result < 0) return result;
  if (!singleValue) SetUnusedBits(image, destX, destY, width, height);

  if (s->paletteFlag != 0) {
    if (alphaBase == nullptr) s->paletteEntriesUsed = result + 1;
    WritePaletteTables(base, s);
  }
  if ((s->kind == kMemImgKind16 || s->kind == kMemImgKind32) && s->alphaFlag == 0) {
    s->colorKeyFlag = useColorKey != 0 ? 1 : 0;
  }
  s->premultipliedValid = 0;
  s->runsValid = 0;

  const bool whole = width == image->width && height == image->height;
  if (!whole || singleValue || s->transparencyRuns == nullptr) return result;
  s->runsValid = 1;
  if (s->alphaFlag != 0 && image->premultipliedPixels != nullptr) {
    MemImg_FillPremultiplied(image);
    s->premultipliedValid = 1;
  }
  MemImg_BuildRuns(image);
  return result;
}

}  // namespace RuZiv
