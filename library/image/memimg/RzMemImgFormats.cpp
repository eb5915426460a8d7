// The fixed pixel formats of memory images, built once on first use.

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

// Builds one table of pixel formats on the first request with a kind in range and hands out
// pointers into it. Masks fills the entries with separate colour channels, SingleValue those whose
// channels all cover the same bits. MemImgColorFormat picks the entry by kind, palette and alpha,
// so images of the same form share one object that callers must not free.
constexpr std::uint32_t kR5G6B5[3] = {0xF800, 0x07E0, 0x001F};
constexpr std::uint32_t kX8R8G8B8[3] = {0xFF0000, 0x00FF00, 0x0000FF};

ColorFormat Masks(int colorBits, const std::uint32_t (&rgb)[3], std::uint32_t alpha) {
  ColorFormat format{};
  ColorFormat_InitMasks(&format, colorBits, rgb[0], rgb[1], rgb[2], alpha, 0, 0, 0);
  return format;
}

ColorFormat SingleValue(int colorBits, std::uint32_t mask) {
  ColorFormat format{};
  ColorFormat_InitMasks(&format, colorBits, mask, mask, mask, mask, 0, 0, 0);
  return format;
}

// [kind][palette][alpha]; kinds 2 and 3 have only the plain form.
struct FormatTable {
  ColorFormat formats[4][2][2];
};

FormatTable BuildTable() {
  FormatTable t{};
  t.formats[kMemImgKind16][0][0] = Masks(16, kR5G6B5, 0);
  // With alpha a 16-bit pixel takes four bytes: the R5G6B5 word in the low two, alpha in the
  // third, where RunKindAt reads it.
  t.formats[kMemImgKind16][0][1] = Masks(32, kR5G6B5, 0xFF0000);
  t.formats[kMemImgKind16][1][0] = Masks(8, kR5G6B5, 0);
  t.formats[kMemImgKind16][1][1] = Masks(8, kR5G6B5, 0xFF0000);
  t.formats[kMemImgKind32][0][0] = Masks(32, kX8R8G8B8, 0);
  t.formats[kMemImgKind32][0][1] = Masks(32, kX8R8G8B8, 0xFF000000);
  t.formats[kMemImgKind32][1][0] = Masks(8, kX8R8G8B8, 0);
  t.formats[kMemImgKind32][1][1] = Masks(8, kX8R8G8B8, 0xFF000000);
  // All four slots get the same format, so a lookup with stray flags still finds a filled entry.
  for (int palette = 0; palette < 2; ++palette) {
    for (int alpha = 0; alpha < 2; ++alpha) {
      t.formats[kMemImgKindByte][palette][alpha] = SingleValue(8, 0xFF);
      t.formats[kMemImgKindWord][palette][alpha] = SingleValue(16, 0xFFFF);
    }
  }
  return t;
}

}  // namespace

const ColorFormat* MemImgColorFormat(int kind, int alpha, int palette) {
  if (kind < 0 || kind > kMemImgKindWord) return nullptr;
  static const FormatTable table = BuildTable();
  return &table.formats[kind][palette != 0 ? 1 : 0][alpha != 0 ? 1 : 0];
}

}  // namespace RuZiv
