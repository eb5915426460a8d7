// The fixed per-pair conversions with colour key (the source has no
// alpha). The key 0x00RRGGBB is reduced to the source's layout by
// truncation, and a pixel is transparent when it equals the reduced key.
//
// X1R5G5B5 into A1R5G5B5 has no loop here: the shared colour masks send
// that pair to the keyed copy of equal layouts before the per-pair loops.

#include "library/image/convert/RzConvertRows.h"

namespace RuZiv {

namespace {

using Match = bool (*)(const ColorFormat&);
using Run = void (*)(const ConvertJob&);

struct KeyedPath {
  Match source;
  Match destination;
  Run run;
};

// The opaque form of a 0x00RRGGBB colour in A8R8G8B8 or A8B8G8R8, with
// alpha 0 for transparent pixels.
std::uint32_t KeyedInto(bool bgr, std::uint32_t rgb, bool transparent) {
  return (bgr ? SwapRedBlue(rgb) : rgb) | (transparent ? 0 : 0xFF000000);
}
bool IsBgr(const ConvertJob& job) { return job.destinationFormat->redMask == 0x000000FF; }

std::uint32_t Key24(const ConvertJob& job) { return job.transparentColor & 0xFFFFFF; }

const KeyedPath kKeyedPaths[] = {
    {IsPalette8, Is<kLayoutA1R5G5B5>,
     [](const ConvertJob& job) {
       const std::uint32_t key = job.transparentColor;
       MapPaletteRows<2>(job, [key](std::uint32_t e) { return Rgb8ToX1R5G5B5(e) | (e == key ? 0 : 0x8000); });
     }},
    {IsPalette8, IsEither<kLayoutA8R8G8B8, kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       const std::uint32_t key = job.transparentColor;
       const bool bgr = IsBgr(job);
       MapPaletteRows<4>(job, [key, bgr](std::uint32_t e) { return KeyedInto(bgr, e & 0xFFFFFF, e == key); });
     }},

    {Is<kLayoutR5G6B5>, Is<kLayoutR5G5B5A1>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Rgb8ToR5G6B5(job.transparentColor);
       MapRows<2, 2>(job, [key](std::uint32_t p) {
         return (p & 0xF800) | (p & 0x07C0) | ((p << 1) & 0x003E) | (p == key ? 0 : 1);
       });
     }},
    {Is<kLayoutR5G6B5>, Is<kLayoutA1R5G5B5>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Rgb8ToR5G6B5(job.transparentColor);
       MapRows<2, 2>(job, [key](std::uint32_t p) {
         return ((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x001F) | (p == key ? 0 : 0x8000);
       });
     }},
    {Is<kLayoutR5G6B5>, IsEither<kLayoutA8R8G8B8, kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Rgb8ToR5G6B5(job.transparentColor);
       const bool bgr = IsBgr(job);
       MapRows<2, 4>(job, [key, bgr](std::uint32_t p) { return KeyedInto(bgr, R5G6B5ToRgb8(p), p == key); });
     }},

    // Compared without bit 15, which the shift drops.
    {Is<kLayoutX1R5G5B5>, Is<kLayoutR5G5B5A1>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Rgb8ToX1R5G5B5(job.transparentColor);
       MapRows<2, 2>(job,
                     [key](std::uint32_t p) { return ((p << 1) & 0xFFFE) | ((p & 0x7FFF) == key ? 0 : 1); });
     }},
    // Compared as stored, bit 15 included.
    {Is<kLayoutX1R5G5B5>, IsEither<kLayoutA8R8G8B8, kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Rgb8ToX1R5G5B5(job.transparentColor);
       const bool bgr = IsBgr(job);
       MapRows<2, 4>(job,
                     [key, bgr](std::uint32_t p) { return KeyedInto(bgr, X1R5G5B5ToRgb8(p), p == key); });
     }},

    {Is<kLayoutX8R8G8B8>, Is<kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Key24(job);
       MapRows<4, 4>(job,
                     [key](std::uint32_t p) { return KeyedInto(true, p & 0xFFFFFF, (p & 0xFFFFFF) == key); });
     }},

    {Is<kLayoutR8G8B8>, Is<kLayoutA1R5G5B5>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Key24(job);
       MapRows<3, 2>(job, [key](std::uint32_t p) { return Rgb8ToX1R5G5B5(p) | (p == key ? 0 : 0x8000); });
     }},
    {Is<kLayoutR8G8B8>, IsEither<kLayoutA8R8G8B8, kLayoutA8B8G8R8>,
     [](const ConvertJob& job) {
       const std::uint32_t key = Key24(job);
       const bool bgr = IsBgr(job);
       MapRows<3, 4>(job, [key, bgr](std::uint32_t p) { return KeyedInto(bgr, p, p == key); });
     }},
};

}  // namespace

bool Convert_KeyedFastPath(const ConvertJob& job) {
  for (const KeyedPath& path : kKeyedPaths) {
    if (path.source(*job.sourceFormat) && path.destination(*job.destinationFormat)) {
      path.run(job);
      return true;
    }
  }
  return false;
}

}  // namespace RuZiv
