// The fixed per-pair conversions without colour key. Narrowed channels
// keep their top bits; widened channels get zero low bits (5 to 8 bits:
// v << 3, 6 to 8 bits: v << 2) unless a row says otherwise, so several of
// them differ from the general path's full scaling on purpose.

#include "library/image/convert/RzConvertRows.h"

namespace RuZiv {

namespace {

using Match = bool (*)(const ColorFormat&);
using Run = void (*)(const ConvertJob&);

// Picks a ready-made row loop for a conversion by matching the source and destination formats
// against an ordered table. Convert_FastPath tests the rows from the top, runs the first one whose
// two predicates both hold, and hands it the whole job. The choice depends on the two formats
// alone, so job options such as the colour key do not influence it. A false result means that no
// loop ran and another path must do the work.
struct FastPath {
  Match source;
  Match destination;
  Run run;
};

// 32-bit with X8R8G8B8 or X8B8G8R8 colour masks, any alpha mask.
bool IsRgb32Colors(const ColorFormat& f) {
  return HasColorLayout(f, kLayoutX8R8G8B8) || HasColorLayout(f, kLayoutX8B8G8R8);
}
bool IsBgrOrder(const ColorFormat& f) { return f.redMask == 0x000000FF; }
bool IsOneChannel(const ColorFormat& f) { return IsChannels8(f, 1); }
bool IsTwoChannels(const ColorFormat& f) { return IsChannels8(f, 2); }

bool HasAlphaBit15(const ConvertJob& job) { return job.destinationFormat->alphaMask == 0x8000; }

// Narrowing into R5G6B5 or X1R5G5B5 (X bit 0) from 0x..RRGGBB pixels, or
// from 0x..BBGGRR ones with SwapSource.
template <int SourceBytes, bool SwapSource>
void NarrowRows(const ConvertJob& job) {
  auto rgb = [](std::uint32_t p) { return SwapSource ? SwapRedBlue(p) : p; };
  // Tested once per job, so the pixel loop has no format branch. Any destination other than R5G6B5
  // takes the second branch, so a table row using this must restrict its destination to the two
  // layouts.
  if (HasLayout(*job.destinationFormat, kLayoutR5G6B5)) {
    MapRows<SourceBytes, 2>(job, [rgb](std::uint32_t p) { return Rgb8ToR5G6B5(rgb(p)); });
  } else {
    MapRows<SourceBytes, 2>(job, [rgb](std::uint32_t p) { return Rgb8ToX1R5G5B5(rgb(p)); });
  }
}

// 0x00RRGGBB pixels made by `widen`, with alpha 0xFF, into A8R8G8B8 or
// A8B8G8R8.
template <int SourceBytes, typename Widen>
void OpaqueRows(const ConvertJob& job, Widen widen) {
  // Alpha is ORed in after the swap, so it ends in the top byte whichever colour order is written;
  // X layouts get 0xFF there too.
  if (IsBgrOrder(*job.destinationFormat)) {
    MapRows<SourceBytes, 4>(job, [widen](std::uint32_t p) { return 0xFF000000 | SwapRedBlue(widen(p)); });
  } else {
    MapRows<SourceBytes, 4>(job, [widen](std::uint32_t p) { return 0xFF000000 | widen(p); });
  }
}

// The first match wins, so a narrower row must stand before a wider one that also accepts its
// pair. Lambdas here cannot capture, since Run is a plain function pointer. Going to 32 bits, a
// one-channel value is repeated into each byte, 0x40 becoming 0x40404040, and a two-channel value
// 0xAABB becomes 0xAABBAABB, with 0xAA in alpha and green and 0xBB in red and blue.
const FastPath kFastPaths[] = {
    {IsOneChannel, IsOneChannel, [](const ConvertJob& job) { CopyRows(job, 1); }},
    {IsOneChannel, IsTwoChannels,
     [](const ConvertJob& job) { MapRows<1, 2>(job, [](std::uint32_t v) { return v | v << 8; }); }},
    {IsOneChannel, IsRgb32Colors,
     [](const ConvertJob& job) { MapRows<1, 4>(job, [](std::uint32_t v) { return v * 0x01010101u; }); }},
    {IsTwoChannels, IsTwoChannels, [](const ConvertJob& job) { CopyRows(job, 2); }},
    {IsTwoChannels, IsRgb32Colors,
     [](const ConvertJob& job) { MapRows<2, 4>(job, [](std::uint32_t v) { return v | v << 16; }); }},

    {IsPalette8, IsEither<kLayoutR5G6B5, kLayoutX1R5G5B5>,
     [](const ConvertJob& job) {
       if (HasLayout(*job.destinationFormat, kLayoutR5G6B5)) {
         MapPaletteRows<2>(job, Rgb8ToR5G6B5);
       } else {
         MapPaletteRows<2>(job, Rgb8ToX1R5G5B5);
       }
     }},
    {IsPalette8, Is<kLayoutX8R8G8B8>,
     [](const ConvertJob& job) { MapPaletteRows<4>(job, [](std::uint32_t e) { return e | 0xFF000000; }); }},

    {Is<kLayoutA8R8G8B8>, Is<kLayoutA8B8G8R8>, [](const ConvertJob& job) { SwapRedBlueRows(job, 0); }},
    // The X byte keeps the source alpha.
    {Is<kLayoutA8R8G8B8>, Is<kLayoutX8R8G8B8>, [](const ConvertJob& job) { CopyRows(job, 4); }},

    {Is<kLayoutR8G8B8>, IsEither<kLayoutR5G6B5, kLayoutX1R5G5B5>,
     [](const ConvertJob& job) { NarrowRows<3, false>(job); }},
    {Is<kLayoutR8G8B8>, IsRgb32Colors,
     [](const ConvertJob& job) { OpaqueRows<3>(job, [](std::uint32_t c) { return c; }); }},

    {Is<kLayoutA1R5G5B5>, Is<kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       MapRows<2, 4>(job, [](std::uint32_t p) {
         // Bit 15 becomes the whole alpha byte after the swap: set gives 0xFF, clear gives 0.
         return SwapRedBlue(X1R5G5B5ToRgb8(p)) | ((p & 0x8000) ? 0xFF000000 : 0);
       });
     }},
    {Is<kLayoutX1R5G5B5>, Is<kLayoutA1R5G5B5>,
     [](const ConvertJob& job) { MapRows<2, 2>(job, [](std::uint32_t p) { return p | 0x8000; }); }},
    {Is<kLayoutX1R5G5B5>, Is<kLayoutA4R4G4B4>,
     [](const ConvertJob& job) {
       MapRows<2, 2>(job, [](std::uint32_t p) {
         // Red and blue drop their lowest bit, while green ORs its lowest bit into the result:
         // green 5 gives 2 | 1 = 3, and green 3 gives 1 | 1 = 1. Alpha is set to full.
         const std::uint32_t g = (p >> 5) & 0x1F;
         return 0xF000 | ((p >> 11) & 0xF) << 8 | ((g >> 1) | (g & 1)) << 4 | ((p & 0x1F) >> 1);
       });
     }},
    {Is<kLayoutX1R5G5B5>, Is<kLayoutR5G6B5>,
     [](const ConvertJob& job) {
       MapRows<2, 2>(job, [](std::uint32_t p) {
         // Green grows to 6 bits by repeating its lowest bit: 5 gives 11 and 31 gives 63, so full
         // green stays full. The 0xF800 mask removes the X bit, which the shift has moved to bit
         // 16.
         const std::uint32_t g = (p >> 5) & 0x1F;
         return ((p << 1) & 0xF800) | (2 * g + (g & 1)) << 5 | (p & 0x1F);
       });
     }},
    {Is<kLayoutX1R5G5B5>, IsEither<kLayoutA8R8G8B8, kLayoutA8B8G8R8>,
     [](const ConvertJob& job) { OpaqueRows<2>(job, X1R5G5B5ToRgb8); }},

    {Is<kLayoutR5G6B5>, Is<kLayoutR8G8B8>, [](const ConvertJob& job) { MapRows<2, 3>(job, R5G6B5ToRgb8); }},
    {Is<kLayoutR5G6B5>, Is<kLayoutA8B8G8R8>, R5G6B5ToAbgrRows},
    {Is<kLayoutR5G6B5>, Is<kLayoutX8R8G8B8>, R5G6B5ToXrgbRows},
    {Is<kLayoutR5G6B5>, IsEither<kLayoutA1R5G5B5, kLayoutX1R5G5B5>,
     [](const ConvertJob& job) {
       const std::uint32_t bit15 = HasAlphaBit15(job) ? 0x8000 : 0;
       MapRows<2, 2>(job, [bit15](std::uint32_t p) {
         // Red and green move down one bit, and the mask cuts off green's lowest bit; blue is
         // already in place.
         return bit15 | ((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x001F);
       });
     }},

    {Is<kLayoutR5G5B5X1>, Is<kLayoutR5G6B5>,
     [](const ConvertJob& job) {
       MapRows<2, 2>(job, [](std::uint32_t p) {
         // Green is doubled with a zero low bit here, so 31 gives 62, unlike the X1R5G5B5 row,
         // which gives 63.
         return (p & 0xF800) | (((p >> 6) & 0x1F) * 2) << 5 | ((p >> 1) & 0x1F);
       });
     }},
    {Is<kLayoutR5G5B5X1>, IsEither<kLayoutX1R5G5B5, kLayoutA1R5G5B5>,
     [](const ConvertJob& job) { MapRows<2, 2>(job, [](std::uint32_t p) { return (p >> 1) | 0x8000; }); }},
    {Is<kLayoutR5G5B5X1>, Is<kLayoutA4R4G4B4>,
     [](const ConvertJob& job) {
       MapRows<2, 2>(job, [](std::uint32_t p) {
         return 0xF000 | ((p >> 12) & 0xF) << 8 | ((p >> 7) & 0xF) << 4 | ((p >> 2) & 0xF);
       });
     }},
    {Is<kLayoutR5G5B5X1>, IsEither<kLayoutA8B8G8R8, kLayoutA8R8G8B8>,
     [](const ConvertJob& job) { OpaqueRows<2>(job, R5G5B5X1ToRgb8); }},

    {Is<kLayoutX8R8G8B8>, IsEither<kLayoutR5G6B5, kLayoutX1R5G5B5>,
     [](const ConvertJob& job) { NarrowRows<4, false>(job); }},
    {Is<kLayoutX8R8G8B8>, Is<kLayoutA8B8G8R8>,
     [](const ConvertJob& job) { SwapRedBlueRows(job, 0xFF000000); }},
    {Is<kLayoutX8B8G8R8>, IsEither<kLayoutX8R8G8B8, kLayoutA8R8G8B8>,
     [](const ConvertJob& job) { SwapRedBlueRows(job, 0xFF000000); }},
    {Is<kLayoutX8B8G8R8>, IsEither<kLayoutR5G6B5, kLayoutX1R5G5B5>,
     [](const ConvertJob& job) { NarrowRows<4, true>(job); }},
};

}  // namespace

bool Convert_FastPath(const ConvertJob& job) {
  for (const FastPath& path : kFastPaths) {
    if (path.source(*job.sourceFormat) && path.destination(*job.destinationFormat)) {
      path.run(job);
      return true;
    }
  }
  return false;
}

}  // namespace RuZiv
