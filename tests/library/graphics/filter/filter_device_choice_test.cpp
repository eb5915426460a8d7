// The Direct3D 11 filter passes' decisions: the channel mix's shader, the
// pass's work target, the kept work textures' table, and the registers the
// kinds write.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST(FilterDeviceChoiceTest, ChannelMixShaders) {
  const struct {
    int select[4];
    int pma;
    D3D11RGBAMixChoice::Source source;
    const char* file;
    int tableIndex;
    bool exchange;
    int used[4];
  } cases[] = {
      // Rule by rule: a selector of 8-15 forces the generic shader.
      {{8, 0, 0, 0}, 0, D3D11RGBAMixChoice::kGeneric, "RGBAMix_Base.pso", -1, false, {8, 0, 0, 0}},
      {{0, 1, 2, 15}, 1, D3D11RGBAMixChoice::kGeneric, "RGBAMix_Base_PMA.pso", -1, false, {0, 1, 2, 15}},
      // All from the source: the table at PMA + 2 (64R + 16G + 4B + A).
      {{0, 1, 2, 3}, 0, D3D11RGBAMixChoice::kTable, "", 2 * (16 + 8 + 3), false, {0, 1, 2, 3}},
      {{3, 2, 1, 0}, 1, D3D11RGBAMixChoice::kTable, "", 1 + 2 * (192 + 32 + 4), false, {3, 2, 1, 0}},
      // All from the blend: the images trade places.
      {{7, 4, 5, 6}, 0, D3D11RGBAMixChoice::kTable, "", 2 * (192 + 0 + 4 + 2), true, {3, 0, 1, 2}},
      // One colour channel to all three.
      {{0, 0, 0, 7}, 0, D3D11RGBAMixChoice::kFile, "RGBAMix_SRSRSRBA.pso", -1, false, {0, 0, 0, 7}},
      {{6, 6, 6, 1}, 1, D3D11RGBAMixChoice::kFile, "RGBAMix_SBSBSBBG_PMA.pso", -1, true, {2, 2, 2, 5}},
      // The colour in order from one image, alpha from the other.
      {{4, 5, 6, 3}, 0, D3D11RGBAMixChoice::kFile, "RGBAMix_SRSGSBBA.pso", -1, true, {0, 1, 2, 7}},
      {{4, 5, 6, 3}, 1, D3D11RGBAMixChoice::kFile, "RGBAMix_SRSGSBBA_PMA.pso", -1, true, {0, 1, 2, 7}},
      {{0, 1, 2, 4}, 0, D3D11RGBAMixChoice::kFile, "RGBAMix_SRSGSBBR.pso", -1, false, {0, 1, 2, 4}},
      // Alpha copied to all three colours, and everything else: generic.
      {{3, 3, 3, 7}, 0, D3D11RGBAMixChoice::kGeneric, "RGBAMix_Base.pso", -1, false, {3, 3, 3, 7}},
      {{7, 2, 4, 1}, 0, D3D11RGBAMixChoice::kGeneric, "RGBAMix_Base.pso", -1, false, {7, 2, 4, 1}},
      {{-1, 0, 0, 0}, 0, D3D11RGBAMixChoice::kGeneric, "RGBAMix_Base.pso", -1, false, {-1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const D3D11RGBAMixChoice got =
        D3D11Filter_ChooseRGBAMix(c.select[0], c.select[1], c.select[2], c.select[3], c.pma);
    const std::string label = std::to_string(c.select[0]) + "," + std::to_string(c.select[1]) + "," +
                              std::to_string(c.select[2]) + "," + std::to_string(c.select[3]) + " pma " +
                              std::to_string(c.pma);
    EXPECT_EQ(got.source, c.source) << label;
    if (c.source == D3D11RGBAMixChoice::kTable) {
      EXPECT_EQ(got.tableIndex, c.tableIndex) << label;
    } else {
      EXPECT_EQ(got.file, c.file) << label;
    }
    EXPECT_EQ(got.exchange, c.exchange) << label;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got.select[i], c.used[i]) << label << " selector " << i;
  }
}

// The mix files of each family have slots of their own and distinct.
TEST(FilterDeviceChoiceTest, ChannelMixFileSlotsAreDistinctWithinAFamily) {
  std::set<int> single;
  std::set<int> ordered;
  for (int pma = 0; pma < 2; ++pma) {
    for (int r = 0; r < 3; ++r) {
      for (int a = 4; a < 8; ++a) {
        EXPECT_TRUE(single.insert(D3D11Filter_ChooseRGBAMix(r, r, r, a, pma).fileSlot).second);
      }
    }
    for (int a = 4; a < 8; ++a) EXPECT_TRUE(ordered.insert(D3D11Filter_ChooseRGBAMix(0, 1, 2, a, pma).fileSlot).second);
  }
  EXPECT_EQ(single.size(), 24u);
  EXPECT_EQ(ordered.size(), 8u);
}

// Which texture each pass draws into (-1 the destination, else a work
// slot) and which slot a divided source is first gathered into.
TEST(FilterDeviceChoiceTest, WorkTargetByPass) {
  // facts: source graph, plain graph, screen, dest is source, not drawable,
  // useWorkTarget, pass, count.
  const struct {
    const char* what;
    D3D11WorkTargetFacts facts;
    int target;
    int gather;
  } cases[] = {
      {"one pass into another graph", {true, true, false, false, false, 0, 0, 1}, -1, -1},
      {"one pass onto itself", {true, true, false, true, false, 0, 0, 1}, 1, -1},
      {"one pass into an undrawable graph", {true, true, false, false, true, 0, 0, 1}, 1, -1},
      {"one pass onto itself, but to the screen", {true, true, true, false, false, 0, 0, 1}, -1, -1},
      {"a shadow map onto itself", {false, false, false, true, false, 0, 0, 1}, -1, -1},
      {"moved one pass: the last pass never alternates", {true, true, false, false, false, 1, 0, 1}, -1, -1},
      {"two passes, first", {true, true, false, false, false, 1, 0, 2}, 0, -1},
      {"two passes, last", {true, true, false, false, false, 1, 1, 2}, -1, -1},
      {"two passes onto itself, last", {true, true, false, true, false, 1, 1, 2}, 1, -1},
      {"three passes, first", {true, true, false, false, false, 1, 0, 3}, -1, -1},
      {"three passes, second", {true, true, false, false, false, 1, 1, 3}, 0, -1},
      {"three passes, last", {true, true, false, false, false, 1, 2, 3}, -1, -1},
      {"three passes onto itself, first", {true, true, false, true, false, 1, 0, 3}, 1, -1},
      {"divided source into the destination", {true, false, false, false, false, 0, 0, 1}, -1, 0},
      {"divided source onto itself", {true, false, false, true, false, 0, 0, 1}, 1, 0},
      {"divided source, first of two", {true, false, false, false, false, 1, 0, 2}, 0, 1},
      {"divided source, second pass reads the work texture", {true, false, false, false, false, 1, 1, 2}, -1, -1},
  };
  for (const auto& c : cases) {
    const D3D11WorkTargetChoice got = D3D11Filter_ChooseWorkTarget(c.facts);
    EXPECT_EQ(got.targetSlot, c.target) << c.what;
    EXPECT_EQ(got.gatherSlot, c.gather) << c.what;
    // A pass never reads and draws one texture.
    if (got.gatherSlot >= 0) {
      EXPECT_NE(got.gatherSlot, got.targetSlot) << c.what;
    }
  }
}

TEST(FilterDeviceChoiceTest, WorkTexturesByPowerOfTwoSize) {
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(0), 0);
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(1), 0);
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(2), 1);
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(100), 7);
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(128), 7);
  EXPECT_EQ(D3D11Filter_WorkSizeLog2(129), 8);
  // 100 x 60 and 128 x 64 share an entry; the float form and slot do not.
  EXPECT_EQ(D3D11Filter_WorkTextureEntry(100, 60, 0, 0), D3D11Filter_WorkTextureEntry(128, 64, 0, 0));
  std::set<int> entries;
  for (int f = 0; f < 2; ++f)
    for (int slot = 0; slot < 2; ++slot) entries.insert(D3D11Filter_WorkTextureEntry(100, 60, f, slot));
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(D3D11Filter_WorkTextureEntry(1u << 17, 1u << 17, 1, 1), kD3D11WorkTextureCount - 1);
  EXPECT_EQ(D3D11Filter_WorkTextureEntry((1u << 17) + 1, 1, 0, 0), -1);
  EXPECT_EQ(kD3D11WorkTextureCount, 1296);
}

TEST(FilterDeviceChoiceTest, GaussTapsAndEdgeFill) {
  float weights[16];
  for (int i = 0; i < 16; ++i) weights[i] = static_cast<float>(i) / 100;
  // The taps stay between the first and the last texel centre of the
  // rectangle read.
  const int read[4] = {10, 6, 50, 26};
  D3D11FilterConstants across{};
  D3D11Filter_GaussConstants(weights, 0, 128, 64, read, &across);
  EXPECT_FLOAT_EQ(across.c[3][3], 0.15f);
  // Taps 0 and 1, then 14 and 15: k = 0, 1.5, ... 2i - 0.5.
  EXPECT_FLOAT_EQ(across.c[4][0], 0.0f);
  EXPECT_FLOAT_EQ(across.c[4][2], 1.5f / 128);
  EXPECT_FLOAT_EQ(across.c[4][3], 0.0f);
  EXPECT_FLOAT_EQ(across.c[11][0], 27.5f / 128);
  EXPECT_FLOAT_EQ(across.c[11][2], 29.5f / 128);
  EXPECT_EQ((std::vector<float>(across.c[12], across.c[12] + 4)),
            (std::vector<float>{10.5f / 128, 6.5f / 64, 49.5f / 128, 25.5f / 64}));
  D3D11FilterConstants down{};
  D3D11Filter_GaussConstants(weights, 1, 128, 64, read, &down);
  EXPECT_FLOAT_EQ(down.c[5][1], 3.5f / 64);
  EXPECT_FLOAT_EQ(down.c[5][0], 0.0f);
  EXPECT_TRUE(down.written[12]);
  D3D11FilterConstants later{};
  D3D11Filter_GaussConstants(weights, 2, 128, 64, read, &later);
  EXPECT_FALSE(later.written[4]);
  EXPECT_FALSE(later.written[12]);

  // A 100 x 60 rectangle blurred into a 128 x 64 work texture: source row
  // 59 over rows 60-63.
  const int rect[4] = {0, 0, 100, 60};
  int from[4];
  int to[4];
  ASSERT_TRUE(D3D11Filter_GaussEdgeFill(rect, 0, 0, 64, from, to));
  EXPECT_EQ((std::vector<int>(from, from + 4)), (std::vector<int>{0, 59, 100, 60}));
  EXPECT_EQ((std::vector<int>(to, to + 4)), (std::vector<int>{0, 60, 100, 64}));
  const int full[4] = {0, 0, 100, 64};
  EXPECT_FALSE(D3D11Filter_GaussEdgeFill(full, 0, 0, 64, from, to));
}

TEST(FilterDeviceChoiceTest, KindRegistersAndFiles) {
  D3D11FilterConstants c{};
  D3D11Filter_HsbConstants(1.0f, 0.2f, 0.1f, &c);
  EXPECT_FLOAT_EQ(c.c[0][1], 1.0f);
  D3D11Filter_HsbConstants(1.0f, -0.2f, 0.1f, &c);
  EXPECT_FLOAT_EQ(c.c[0][1], -0.2f);
  EXPECT_FLOAT_EQ(c.c[2][3], 1.0f);
  D3D11FilterConstants x4{};
  D3D11Filter_DownScaleConstants(4, 128, 64, &x4);
  EXPECT_FLOAT_EQ(x4.c[0][0], -1.0f / 128);
  EXPECT_FLOAT_EQ(x4.c[1][3], 1.0f / 64);
  EXPECT_FALSE(x4.written[2]);
  D3D11FilterConstants other{};
  D3D11Filter_DownScaleConstants(3, 128, 64, &other);
  EXPECT_FALSE(other.written[0]);
  const struct {
    std::string got;
    const char* want;
  } files[] = {
      {D3D11Filter_GaussFile(16), "Gauss_16Pixel_PS.pso"},
      {D3D11Filter_GaussFile(12), "Gauss_08Pixel_PS.pso"},
      {D3D11Filter_DownScaleFile(3), "DownScaleX2.pso"},
      {D3D11Filter_BrightClipFile(5, 1, 1), "BrightClipFillGreater_PMA.pso"},
      {D3D11Filter_BrightClipFile(3, 2, 0), "BrightClipLess.pso"},
      {D3D11Filter_HsbFile(1, 0), "Hsb_HSB_HLOCK.pso"},
      {D3D11Filter_GradientMapFile(1, 1), "GradientMapRev_PMA.pso"},
      {D3D11Filter_BlendFile(16), "BasBF_Multiple_AOnly.pso"},
      {D3D11Filter_BlendFile(19), "BasBF_Multiple_PMA.pso"},
      {D3D11Filter_BlendFile(18), ""},
  };
  for (const auto& f : files) EXPECT_EQ(f.got, f.want);
}

}  // namespace
}  // namespace graphics_test
