// The triangle: entry checks, the choice of the pixel rule once per call,
// and the row walk with each rule's pixel loop. The per-pixel arithmetic is
// the pipeline's (RzMemImgPixel.h); the shapes differ from the blits in
// two places, both kept because drawings rely on them:
// - subtractive drawing of a palette source has no shortcut for parameter
//   0, so each drawn pixel still passes through the packed subtraction
//   (which drops the fourth byte and sets the low bits of green and red);
// - multiplicative drawing of an alpha-channel source with the
//   transparency flag skips no texel: alpha 0 takes the alpha-weighted
//   product and blackens the pixel.

#include "library/image/rasteriser/RzMemImgTriangle.h"

#include <algorithm>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/rasteriser/RzMemImgRule.h"
#include "library/image/rasteriser/RzMemImgRuleDispatch.h"
#include "library/image/rasteriser/RzMemImgTrianglePreclip.h"
#include "library/image/rasteriser/RzMemImgTriangleSetup.h"

namespace RuZiv {

namespace {

constexpr int kFraction = 18;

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

std::uint8_t* DestinationAt(const TriangleArgs& a, std::int32_t row, std::int32_t x, int bytes) {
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
  // per-pixel bounds test lets through.
  template <class Rule>
  static void DrawRun(const TriangleArgs& a, std::uint8_t* dst, std::uint32_t u, std::uint32_t v, std::int32_t n,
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

std::uint32_t TintedColour(std::uint32_t colour, const MemImgDrawSetup& setup) {
  const MemImgPixelContext& c = setup.context;
  if (setup.rule.kind == kMemImgKind32) {
    std::uint32_t out = colour & 0xFF000000;
    for (int i = 0; i < 3; ++i) {
      out |= static_cast<std::uint32_t>(c.product[c.tint[i]][colour >> (8 * i) & 0xFF]) << (8 * i);
    }
    return out;
  }
  // A 16-bit colour is its low 16 bits, so the red index stays in its row.
  const std::uint32_t red = c.product[c.tint[2]][colour >> 11 & 0x1F];
  const std::uint32_t green = c.product[c.tint[1]][colour >> 5 & 0x3F];
  const std::uint32_t blue = c.product[c.tint[0]][colour & 0x1F];
  return red << 11 | green << 5 | blue;
}

MemImgTriangleClip ClipOf(const MemImgDrawSetup& setup) {
  return MemImgTriangleClip{setup.clipLeft, setup.clipTop, setup.clipRight, setup.clipBottom};
}

// The shapes a triangle is drawn as: itself, or, when `preclip` and its
// corners lie beyond the fixed point, its pieces inside the clip.
bool ShapesOf(const MemImgTriangleVertex* vertices, bool textured, bool preclip,
              const MemImgTriangleClip& clip, MemImgTrianglePieces* pieces) {
  if (preclip && !MemImg_TrianglePositionsFit(vertices)) {
    return MemImg_PreclipTriangle(vertices, textured, clip, pieces);
  }
  pieces->count = MemImg_TriangleShape(vertices, textured, &pieces->shapes[0]) ? 1 : 0;
  return pieces->count > 0;
}

// The rows the pieces of one triangle cover, for the triangles drawn after
// them (or after the first piece).
void CollectRows(const MemImgTrianglePieces& pieces, int count, const MEMIMG* source,
                 const MemImgTriangleClip& clip, MemImgTriangleRows* rows) {
  if (source != nullptr) {
    rows->mapping = &pieces.shapes[0];
    rows->uLimit = static_cast<std::uint32_t>(source->width) << kFraction;
    rows->vLimit = static_cast<std::uint32_t>(source->height) << kFraction;
  }
  for (int i = 0; i < count; ++i) rows->Add(pieces.shapes[i], clip);
}

// neighbour: the three vertices of the triangle drawn before this one on
// the other side of a shared edge, or null; preclip: corners beyond the
// fixed point are cut to the clip rectangle rather than refused.
void DrawTriangle(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* vertices,
                  int transparencyFlag, const MEMIMG* weight, std::uint32_t colour,
                  const MemImgTriangleVertex* neighbour, bool preclip) {
  if (vertices == nullptr) return;
  MemImgDrawSetup setup;
  if (source != nullptr) {
    if (!MemImg_PrepareDraw(destination, source, weight, transparencyFlag, &setup, true)) return;
    // Source sizes from 8192 up overflow the fixed-point bounds test.
    if (source->width >= kMemImgTriangleLimit || source->height >= kMemImgTriangleLimit) return;
  } else {
    // The destination stands in as a direct source of its own kind, which
    // makes the same checks and picks the mode's rule.
    if (!MemImg_PrepareDraw(destination, destination, nullptr, 0, &setup)) return;
    setup.rule.tint = false;
  }
  const MemImgTriangleClip clip = ClipOf(setup);
  const bool textured = source != nullptr;
  MemImgTrianglePieces pieces;
  if (!ShapesOf(vertices, textured, preclip, clip, &pieces)) return;

  MemImgTrianglePieces neighbourPieces;
  MemImgTriangleRows neighbourRows, ownRows;
  const bool hasNeighbour =
      neighbour != nullptr && ShapesOf(neighbour, textured, preclip, clip, &neighbourPieces);
  if (hasNeighbour) CollectRows(neighbourPieces, neighbourPieces.count, source, clip, &neighbourRows);
  ownRows.next = hasNeighbour ? &neighbourRows : nullptr;
  const std::uint32_t flat = textured ? 0 : TintedColour(colour, setup);
  for (int i = 0; i < pieces.count; ++i) {
    // Later pieces leave out the pixels of the earlier ones.
    if (i > 0) {
      ownRows.left.clear();
      ownRows.right.clear();
      CollectRows(pieces, i, source, clip, &ownRows);
    }
    const MemImgTriangleRows* beside = i > 0 ? &ownRows : (hasNeighbour ? &neighbourRows : nullptr);
    const TriangleArgs args{destination, source, weight, &setup, &pieces.shapes[i], clip, flat, beside};
    if (textured) {
      MemImg_DispatchRule<TexturedWalk>(setup.rule, args);
    } else {
      MemImg_DispatchRule<FlatWalk>(setup.rule, args);
    }
  }
}

}  // namespace

void MemImgDrawTriangle(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* vertices,
                        int transparencyFlag, const MEMIMG* weight, std::uint32_t colour) {
  DrawTriangle(destination, source, vertices, transparencyFlag, weight, colour, nullptr, false);
}

void MemImg_DrawTrianglePair(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* first,
                             const MemImgTriangleVertex* second, int transparencyFlag, const MEMIMG* weight,
                             std::uint32_t colour) {
  DrawTriangle(destination, source, first, transparencyFlag, weight, colour, nullptr, true);
  DrawTriangle(destination, source, second, transparencyFlag, weight, colour, first, true);
}

}  // namespace RuZiv
