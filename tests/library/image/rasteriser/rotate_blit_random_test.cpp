// Random rotated blits against the plain model: random angles, scales
// (mirrored by sign too), mirroring flags, centres, clip rectangles, pixel
// kinds, source forms, blend modes, parameters, tints, blend-weight images
// and transparency settings. ROTATE_RANDOM_CASES sets the count (10000 by
// default).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"

namespace blit_test {
namespace {

using namespace RuZiv;

constexpr long kDefaultRotateBlitCases = 10000;
// With a fixed seed a run repeats the same cases, so the case number in a failure message leads
// back to the same drawing.
constexpr std::uint32_t kRotateBlitSeed = 20261229;

float RandomScale(CaseMaker& r) {
  // One scale in five is an exact value. The rest run from 0.25 to just under 4.25 (a draw of 500
  // gives 2.25), and a tenth of those are negated.
  if (r.Chance(20)) return r.Pick({1.0f, 2.0f, 0.5f, -1.0f});
  const float magnitude = 0.25f + static_cast<float>(r.Below(1000)) / 250.0f;
  return r.Chance(10) ? -magnitude : magnitude;
}

// Returns true when both drawings agree and fills `failure` only when they differ. Every value
// comes from `r` in sequence, so adding or removing a draw changes all later cases.
bool RunRotateBlitCase(CaseMaker& r, std::string* failure, long* drawn) {
  const int kind = r.Chance(50) ? kMemImgKind32 : kMemImgKind16;
  const Form form = r.Pick({Form::Direct, Form::Alpha, Form::Palette});
  const int mode = r.Chance(92) ? r.Pick({0, 1, 2, 3, 4, 10, 11}) : r.Pick({-1, 5, 6, 7, 8, 9, 12});
  // The -1 stands for a random parameter, chosen where the blend is set; 255 is listed twice to
  // come up more often.
  const int parameter = r.Pick({0, 1, 128, 254, 255, 255, -1});
  const std::uint32_t tint = (r.Bits() & 0xFF000000) | (r.Chance(50) ? 0xFFFFFF : r.Bits() & 0xFFFFFF);
  const int flag = r.Pick({0, 1, 1, 2});
  const bool weighted = r.Chance(30);
  const int sw = r.Between(1, 12), sh = r.Between(1, 12);
  const int dw = r.Between(1, 24), dh = r.Between(1, 24);
  // Palette indices are 0 to 7, so a key of 8 matches no pixel.
  std::uint32_t key = form == Form::Palette ? static_cast<std::uint32_t>(r.Below(9)) : r.Bits();
  // A key with high bits set cannot equal a zero-extended 16-bit pixel; masking most keys keeps
  // real matches frequent.
  if (kind == kMemImgKind16 && form != Form::Palette && r.Chance(70)) key &= 0xFFFF;
  const float angle = r.Chance(15) ? r.Pick({0.0f, 1.5707964f, 3.1415927f, -1.5707964f})
                                   : static_cast<float>(static_cast<int>(r.Bits() % 20000) - 10000) / 1000.0f;
  const float scaleX = RandomScale(r);
  const float scaleY = r.Chance(40) ? scaleX : RandomScale(r);
  const int x = r.Between(-6, dw + 6), y = r.Between(-6, dh + 6);
  // Mirrored drawings take the quadrilateral's path.
  const int flipX = r.Chance(15) ? 1 : 0, flipY = r.Chance(15) ? 1 : 0;

  OwnedMemImg source, block, weight;
  Create(&source, kind, form, sw, sh, false, -1, key);
  source->shared->colorKeyFlag = r.Chance(85) ? 1 : 0;
  FillSource(r, source.get(), kind, form, key);
  MEMIMG destination;
  // The snapshots below take the whole block, so a write outside the view also counts as a
  // difference.
  MakeDestinationView(r, kind, dw, dh, &block, &destination);
  if (weighted) MakeBlendWeight(r, sw, sh, &weight);
  const ClipBox clip = SetRandomClip(r, dw, dh);
  MemImgSetBlend(mode, parameter < 0 ? r.Below(256) : parameter);
  MemImgSetTint(tint);
  const MEMIMG* weightImage = weighted ? weight.get() : nullptr;

  const std::vector<std::uint8_t> before = Bytes(block.get());
  MemImgRotateBlit(&destination, source.get(), x, y, angle, scaleX, scaleY, flag, flipX, flipY, weightImage);
  const std::vector<std::uint8_t> fast = Bytes(block.get());
  // Blending reads the destination, so the model must start from the same pixels as the fast
  // drawing.
  SetBytes(block.get(), before);
  blit_reference::RotateBlit(&destination, source.get(), x, y, angle, scaleX, scaleY, flag, flipX, flipY,
                             weightImage);
  const std::vector<std::uint8_t> model = Bytes(block.get());
  // The view is a bare MEMIMG with no owner, so it is released by hand while its block still
  // exists.
  MemImgRelease(&destination);
  // Counted from the model's result, so a wrong fast drawing cannot raise the count.
  if (model != before) ++*drawn;
  if (fast == model) return true;

  std::ostringstream text;
  text << "kind " << kind << " form " << static_cast<int>(form) << " mode " << mode << " parameter "
       << g_MemImgDrawState.blendParameter << " tint " << std::hex << tint << std::dec << " flag " << flag
       << " keyed " << source->shared->colorKeyFlag << " weight " << weighted << " source " << sw << "x" << sh
       << " destination " << dw << "x" << dh << " centre " << x << "," << y << " angle " << angle
       << " scales " << scaleX << "," << scaleY << " flips " << flipX << flipY << " clip " << clip.left << ","
       << clip.top << "," << clip.right << "," << clip.bottom;
  *failure = text.str();
  return false;
}

TEST(RotateBlitRandomTest, RotatedBlitEqualsThePlainModel) {
  DrawStateScope state;
  const long count = RandomCaseCount("ROTATE_RANDOM_CASES", kDefaultRotateBlitCases);
  ExpectRandomCasesMatchTheModel(kRotateBlitSeed, count, count / 4, RunRotateBlitCase);
}

}  // namespace
}  // namespace blit_test
