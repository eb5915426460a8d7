// Random draws through both blits against the plain model: random pixel
// kinds, source forms, blend modes, parameters, tints, blend-weight
// images, transparency settings, sizes, positions partly outside the
// destination, clip rectangles and stretch rectangles (mirrored or not).
// The count is 100000 by default; BLIT_RANDOM_CASES sets another (the full
// run takes 1000000).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/random_images.h"

namespace blit_test {
namespace {

using namespace RuZiv;

constexpr long kDefaultBlitCases = 100000;
constexpr std::uint32_t kBlitSeed = 20261213;

// One random draw through the fast blit and through the model; false and
// a description when their destinations differ.
bool RunBlitCase(CaseMaker& r, std::string* failure, long* drawn) {
  const int kind = r.Chance(50) ? kMemImgKind32 : kMemImgKind16;
  const Form form = r.Pick({Form::Direct, Form::Alpha, Form::Palette});
  const int mode = r.Chance(92) ? r.Pick({0, 1, 2, 3, 4, 10, 11}) : r.Pick({-1, 5, 6, 7, 8, 9, 12});
  const int parameter = r.Pick({0, 1, 128, 254, 255, 255, -1});
  const std::uint32_t top = r.Bits() & 0xFF000000;
  const std::uint32_t tint = top | (r.Chance(50) ? 0xFFFFFF : r.Bits() & 0xFFFFFF);
  const int flag = r.Pick({0, 1, 1, 2});
  const bool runs = r.Chance(60);
  const bool weighted = r.Chance(30);
  const bool stretch = r.Chance(50);

  const int sw = r.Between(1, 9), sh = r.Between(1, 9);
  const int dw = r.Between(1, 12), dh = r.Between(1, 12);
  std::uint32_t key = form == Form::Palette ? static_cast<std::uint32_t>(r.Below(9)) : r.Bits();
  if (kind == kMemImgKind16 && form != Form::Palette && r.Chance(70)) key &= 0xFFFF;

  OwnedMemImg source, block, weight;
  Create(&source, kind, form, sw, sh, runs, -1, key);
  source->shared->colorKeyFlag = r.Chance(85) ? 1 : 0;
  FillSource(r, source.get(), kind, form, key);
  if (runs) BuildRuns(source.get());

  MEMIMG destination;
  MakeDestinationView(r, kind, dw, dh, &block, &destination);
  if (weighted) MakeBlendWeight(r, sw, sh, &weight);
  const ClipBox clip = SetRandomClip(r, dw, dh);
  MemImgSetBlend(mode, parameter < 0 ? r.Below(256) : parameter);
  MemImgSetTint(tint);

  int x1 = r.Between(-sw / 2 - 1, dw - 1), y1 = r.Between(-sh / 2 - 1, dh - 1);
  int x2 = r.Between(-3, dw + 3), y2 = r.Between(-3, dh + 3);
  if (stretch && r.Chance(15)) x2 = x1 + sw, y2 = y1 + sh;
  const MEMIMG* weightImage = weighted ? weight.get() : nullptr;

  const std::vector<std::uint8_t> before = Bytes(block.get());
  if (stretch) {
    MemImgStretchBlit(&destination, source.get(), x1, y1, x2, y2, flag, weightImage);
  } else {
    MemImgBlit(&destination, source.get(), x1, y1, flag, weightImage);
  }
  const std::vector<std::uint8_t> fast = Bytes(block.get());
  SetBytes(block.get(), before);
  if (stretch) {
    blit_reference::StretchBlit(&destination, source.get(), x1, y1, x2, y2, flag, weightImage);
  } else {
    blit_reference::Blit(&destination, source.get(), x1, y1, flag, weightImage);
  }
  const std::vector<std::uint8_t> model = Bytes(block.get());
  MemImgRelease(&destination);
  if (model != before) ++*drawn;
  if (fast == model) return true;

  std::ostringstream text;
  text << (stretch ? "stretch" : "blit") << " kind " << kind << " form " << static_cast<int>(form) << " mode "
       << mode << " parameter " << g_MemImgDrawState.blendParameter << " tint " << std::hex << tint
       << std::dec << " flag " << flag << " keyed " << source->shared->colorKeyFlag << " runs " << runs
       << " weight " << weighted << " source " << sw << "x" << sh << " destination " << dw << "x" << dh
       << " at " << x1 << "," << y1 << " to " << x2 << "," << y2 << " clip " << clip.left << "," << clip.top
       << "," << clip.right << "," << clip.bottom;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (fast[i] != model[i]) {
      text << "; first difference at byte " << i << ": " << int{fast[i]} << " against " << int{model[i]};
      break;
    }
  }
  *failure = text.str();
  return false;
}

TEST(BlitRandomTest, FastBlitsEqualThePlainModel) {
  DrawStateScope state;
  // Held for the whole run, so the heap keeps its memory between cases
  // instead of returning it to the system after each.
  OwnedMemImg keeper;
  Create(&keeper, kMemImgKind32, Form::Direct, 16, 16);
  const long count = RandomCaseCount("BLIT_RANDOM_CASES", kDefaultBlitCases);
  ExpectRandomCasesMatchTheModel(kBlitSeed, count, count / 4, RunBlitCase);
}

}  // namespace
}  // namespace blit_test
