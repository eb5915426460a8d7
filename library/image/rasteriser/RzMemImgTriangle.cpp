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
#include "library/image/rasteriser/RzMemImgFlatTint.h"
#include "library/image/rasteriser/RzMemImgRule.h"
#include "library/image/rasteriser/RzMemImgRuleDispatch.h"
#include "library/image/rasteriser/RzMemImgTrianglePreclip.h"
#include "library/image/rasteriser/RzMemImgTriangleSetup.h"
#include "library/image/rasteriser/RzMemImgTriangleWalk.h"

namespace RuZiv {

namespace {

using memimg_triangle::FlatWalk;
using memimg_triangle::kFraction;
using memimg_triangle::TexturedWalk;
using memimg_triangle::TriangleArgs;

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
  const std::uint32_t flat =
      textured ? 0
               : MemImg_TintFlatColour(setup.rule.kind, colour, setup.context, MemImgFlatTint::kProductTable);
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
