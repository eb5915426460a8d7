#pragma once
// The triangle's walks over its rows, textured or in a flat colour, made
// for every pixel rule (RzMemImgTriangleRules.cpp) and run by the triangle
// calls (RzMemImgTriangle.cpp).

#include <algorithm>
#include <cstdint>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/rasteriser/RzMemImgRule.h"
#include "library/image/rasteriser/RzMemImgTriangleSetup.h"

namespace RuZiv {

namespace memimg_triangle {

inline constexpr int kFraction = 18;


struct TriangleArgs {
  MEMIMG* destination;
  const MEMIMG* source;
  const MEMIMG* weight;
  const MemImgDrawSetup* setup;
  const MemImgTriangleShape* shape;
  MemImgTriangleClip clip;
  std::uint32_t colour;  // flat colour, tinted
  const MemImgTriangleRows* beside;  // pixels left to the triangle drawn before
};

inline std::uint8_t* DestinationAt(const TriangleArgs& a, std::int32_t row, std::int32_t x, int bytes) {
  return a.destination->pixels + std::int64_t{row} * a.destination->shared->pitch + std::int64_t{x} * bytes;
}

struct TexturedWalk {
  template <class Rule>
  static MemImgVisibility Visibility(const std::uint8_t* texel, const MemImgPixelContext& context, bool keyed) {
    if (!keyed) return MemImgVisibility::Weighted;
    return Rule::ClassifyTexel(texel, context);
  }

  // The pixels whose source position u + i x one lies in [0, uLimit),
  // drawn as one row of consecutive texels; the same pixels and texels the
  // per-pixel bounds test lets through. Inlined into Run, its one caller:
  // a call per row costs the quads' frame a few per cent.
  template <class Rule>
  [[gnu::always_inline]] static void DrawRun(const TriangleArgs& a, std::uint8_t* dst, std::uint32_t u, std::uint32_t v, std::int32_t n,
                      std::uint32_t uLimit, std::uint32_t vLimit) {
    if (v >= vLimit) return;
    // Within the limits u + i x one never passes 2^32, so the unsigned
    // test equals 0 <= start + i x one < uLimit on the signed start.
    const std::int64_t start = static_cast<std::int32_t>(u);
    const std::int64_t one = kMemImgTriangleOne;
    const std::int64_t first = start >= 0 ? 0 : (-start + one - 1) / one;
    const std::int64_t end = std::min<std::int64_t>(n, (std::int64_t{uLimit} - start + one - 1) / one);
    if (first >= end) return;
    const std::int64_t column = (start + first * one) >> kFraction, line = v >> kFraction;
    const std::uint8_t* texel = a.source->pixels + line * a.source->shared->pitch + column * Rule::kSourceBytes;
    const std::uint8_t* weight =
        a.weight != nullptr ? a.weight->pixels + line * a.weight->shared->pitch + column : nullptr;
    Rule::template DrawRow<true>(dst + first * Rule::kDestinationBytes, texel, weight, static_cast<int>(end - first),
                                 a.setup->context);
  }

  template <class Rule>
  static void Run(const TriangleArgs& a) {
    const MemImgTriangleShape& g = *a.shape;
    const MemImgPixelContext& context = a.setup->context;
    const bool keyed = a.setup->keyed;
    const std::uint32_t uLimit = static_cast<std::uint32_t>(a.source->width) << kFraction;
    const std::uint32_t vLimit = static_cast<std::uint32_t>(a.source->height) << kFraction;
    const std::int64_t sourcePitch = a.source->shared->pitch;
    const std::int64_t weightPitch = a.weight != nullptr ? a.weight->shared->pitch : 0;
    // Positions wrap modulo 2^32 as the set-up's 32-bit arithmetic does;
    // the unsigned bounds test below rejects every wrapped value.
    const auto du = static_cast<std::uint32_t>(g.dudx), dv = static_cast<std::uint32_t>(g.dvdx);
    // Texels one column apart along every row (a quad at its own width):
    // without the transparency test a row's visible texels are one run.
    const bool runs = !keyed && g.dudx == kMemImgTriangleOne && g.dvdx == 0;
    MemImg_WalkTriangle(g, a.clip, a.beside, [&](std::int32_t row, std::int32_t x, std::int32_t n) {
      const auto dx = static_cast<std::uint32_t>(x - g.columnA), dy = static_cast<std::uint32_t>(row - g.rowA);
      std::uint32_t u = g.uA + dx * du + dy * static_cast<std::uint32_t>(g.dudy);
      std::uint32_t v = g.vA + dx * dv + dy * static_cast<std::uint32_t>(g.dvdy);
      std::uint8_t* dst = DestinationAt(a, row, x, Rule::kDestinationBytes);
      if (runs) return DrawRun<Rule>(a, dst, u, v, n, uLimit, vLimit);
      for (; n > 0; --n, u += du, v += dv, dst += Rule::kDestinationBytes) {
        if (u >= uLimit || v >= vLimit) continue;
        const std::uint32_t column = u >> kFraction, line = v >> kFraction;
        const std::uint8_t* texel = a.source->pixels + line * sourcePitch + std::int64_t{column} * Rule::kSourceBytes;
        const std::uint8_t* weight = a.weight != nullptr ? a.weight->pixels + line * weightPitch + column : nullptr;
        switch (Visibility<Rule>(texel, context, keyed)) {
          case MemImgVisibility::Skip:
            break;
          case MemImgVisibility::Plain:
            Rule::template Draw<false>(dst, texel, weight, context);
            break;
          case MemImgVisibility::Weighted:
            Rule::template Draw<true>(dst, texel, weight, context);
            break;
        }
      }
    });
  }
};

// The flat colour draws as the one pixel of a direct source of the
// destination's kind, without weight and tint (it was tinted already).
struct FlatWalk {
  template <class Rule>
  static void Run(const TriangleArgs& a) {
    std::uint8_t colour[4];
    StorePixel32(colour, a.colour);
    const MemImgPixelContext& context = a.setup->context;
    MemImg_WalkTriangle(*a.shape, a.clip, a.beside, [&](std::int32_t row, std::int32_t x, std::int32_t n) {
      std::uint8_t* dst = DestinationAt(a, row, x, Rule::kDestinationBytes);
      for (; n > 0; --n, dst += Rule::kDestinationBytes)
        Rule::template Draw<false>(dst, colour, nullptr, context);
    });
  }
};

}  // namespace memimg_triangle

}  // namespace RuZiv
