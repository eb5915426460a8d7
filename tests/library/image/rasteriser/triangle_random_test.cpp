// Random triangles through the fast rasteriser and through the plain model:
// random pixel kinds, source forms, blend modes (unknown ones included),
// parameters, tints, blend-weight images, transparency settings, vertices
// partly outside the destination, source positions partly outside the
// source, clip rectangles, and flat colours. The count is 10000 by
// default; TRIANGLE_RANDOM_CASES sets another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"
#include "tests/library/image/rasteriser/triangle_reference.h"

namespace blit_test {
namespace {

using namespace RuZiv;

constexpr long kDefaultTriangleCases = 10000;
constexpr std::uint32_t kTriangleSeed = 20261230;

// One random triangle drawn by both; false and a description when their
// destinations differ.
bool RunTriangleCase(CaseMaker& r, std::string* failure, long* drawn) {
  const int kind = r.Chance(50) ? kMemImgKind32 : kMemImgKind16;
  const bool textured = r.Chance(75);
  const Form forms[] = {Form::Direct, Form::Alpha, Form::Palette};
  const Form form = r.Pick(forms);
  const std::uint32_t key = form == Form::Palette ? static_cast<std::uint32_t>(r.Below(8))
                                                  : (kind == kMemImgKind32 ? r.Bits() : r.Bits() & 0xFFFF);
  const int sw = r.Between(1, 24), sh = r.Between(1, 24);

  OwnedMemImg destination, source, weight;
  const int dw = r.Between(8, 48), dh = r.Between(8, 40);
  Create(&destination, kind, Form::Direct, dw, dh);
  FillRandom(r, destination.get());
  if (textured) {
    Create(&source, kind, form, sw, sh, false, -1, key);
    source->shared->colorKeyFlag = r.Chance(80) ? 1 : 0;
    FillSource(r, source.get(), kind, form, key);
  }
  const bool weighted = r.Chance(35);
  if (weighted) {
    Create(&weight, kMemImgKindByte, Form::Direct, sw + r.Below(3), sh + r.Below(3));
    FillRandom(r, weight.get());
  }

  const int modes[] = {0, 1, 2, 3, 4, 10, 11, 0, 1, 2, 3, 4, 10, 11, 5, 12};
  const int params[] = {0, 1, 2, 5, 9, 127, 128, 254, 255};
  MemImgSetBlend(r.Pick(modes), r.Chance(50) ? r.Pick(params) : r.Below(256));
  MemImgSetTint(r.Chance(50) ? 0xFFFFFF : r.Bits() & 0xFFFFFF);
  for (auto& entry : g_MemImgDrawState.blendRamp) entry = static_cast<std::uint8_t>(r.Bits());
  if (r.Chance(70)) {
    SetClip(-5, -5, dw + 5, dh + 5);
  } else {
    const int left = r.Between(-4, dw), top = r.Between(-4, dh);
    SetClip(left, top, r.Between(left, dw + 4), r.Between(top, dh + 4));
  }

  MemImgTriangleVertex v[3];
  for (auto& vertex : v) {
    vertex = MemImgTriangleVertex{r.Between(-12, dw + 12), r.Between(-12, dh + 12), r.Between(-4, sw + 4),
                                  r.Between(-4, sh + 4)};
  }
  if (r.Chance(30)) {
    // One texel per pixel along the rows, as quads at their own size.
    const int du = r.Between(-6, 6), dv = r.Between(-6, 6);
    for (auto& vertex : v) vertex.U = vertex.X + du, vertex.V = vertex.Y + dv;
  }
  if (r.Chance(15)) v[1].Y = v[0].Y;  // flat top or bottom
  if (r.Chance(10)) v[2].X = v[0].X;
  const int transparency = r.Chance(60) ? 1 : 0;
  const std::uint32_t colour = kind == kMemImgKind32 ? r.Bits() : r.Bits() & 0xFFFF;

  const MEMIMG* sourcePtr = textured ? source.get() : nullptr;
  const MEMIMG* weightPtr = weighted ? weight.get() : nullptr;
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  MemImgDrawTriangle(destination.get(), sourcePtr, v, transparency, weightPtr, colour);
  const std::vector<std::uint8_t> fast = Bytes(destination.get());
  SetBytes(destination.get(), before);
  triangle_reference::DrawTriangle(destination.get(), sourcePtr, v, transparency, weightPtr, colour);
  const std::vector<std::uint8_t> model = Bytes(destination.get());
  if (fast != before) ++*drawn;
  if (fast == model) return true;

  std::ostringstream out;
  std::size_t i = 0;
  while (fast[i] == model[i]) ++i;
  out << "kind " << kind << " textured " << textured << " form " << static_cast<int>(form) << " mode "
      << g_MemImgDrawState.blendMode << " param " << g_MemImgDrawState.blendParameter << " tint " << std::hex
      << g_MemImgDrawState.tint << std::dec << " weight " << weighted << " transparency " << transparency
      << " vertices";
  for (const auto& vertex : v)
    out << " (" << vertex.X << "," << vertex.Y << "," << vertex.U << "," << vertex.V << ")";
  out << " dest " << dw << "x" << dh << " source " << sw << "x" << sh << ": byte " << i << " fast "
      << int{fast[i]} << " model " << int{model[i]};
  *failure = out.str();
  return false;
}

TEST(MemImgTriangleRandom, MatchesPlainModel) {
  DrawStateScope scope;
  const long cases = RandomCaseCount("TRIANGLE_RANDOM_CASES", kDefaultTriangleCases);
  // The cases must mostly draw something, or they prove little.
  ExpectRandomCasesMatchTheModel(kTriangleSeed, cases, cases / 3, RunTriangleCase);
}

}  // namespace
}  // namespace blit_test
