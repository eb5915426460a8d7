// Memory images: the layout the software rasteriser reads (pitch, shift,
// formats), derived views and their reference counts, transfers with the
// transparency runs and the premultiplied copy, clears and copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/image/memimg/RzMemImg.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

// A created memory image released at the end of its scope.
struct OwnedMemImg {
  MEMIMG image{};
  OwnedMemImg() = default;
  // Two copies would release the same shared block twice while it counted only one reference, so
  // copying is ruled out. The zeroed record makes the release harmless when creation failed or
  // never happened.
  OwnedMemImg(const OwnedMemImg&) = delete;
  OwnedMemImg& operator=(const OwnedMemImg&) = delete;
  ~OwnedMemImg() { MemImgRelease(&image); }
  MEMIMG* get() { return &image; }
  MEMIMG* operator->() { return &image; }
};

// The run bytes of row `row` (up to its end byte).
std::vector<std::uint8_t> RunsOfRow(const MEMIMG& image, int row) {
  // Rows of runs have different lengths and follow one another without an index, so reaching a row
  // means walking past the end bytes of the rows before it. The image must have been created with
  // runs, or this pointer is null.
  const std::uint8_t* p = image.shared->transparencyRuns;
  for (int y = 0; y < row; ++y) {
    while (*p < kMemImgRunRowEnd) ++p;
    ++p;
  }
  std::vector<std::uint8_t> runs;
  // The byte is stored before it is tested, so the end byte is part of the result.
  do runs.push_back(*p); while (*p++ < kMemImgRunRowEnd);
  return runs;
}

// A pitch argument of -1 asks for the computed one. Ten 16-bit pixels take 20 bytes, rounded up to
// 32, which is 1 << 5. Seventeen take 34, rounded up to 48, which is no power of two and so has
// the shift -1.
TEST(MemImgTest, PitchesRoundUpTo16WithTheirShift) {
  struct Case {
    int kind, alpha, palette, width;
    int pitch, shift;
  };
  const Case cases[] = {
      {kMemImgKind16, 0, 0, 10, 32, 5},   // 20 bytes
      {kMemImgKind16, 0, 0, 12, 32, 5},   // 24 bytes
      {kMemImgKind16, 0, 0, 17, 48, -1},  // 34 bytes
      {kMemImgKind16, 1, 0, 10, 48, -1},  // 4 bytes per pixel with alpha
      {kMemImgKind32, 0, 0, 16, 64, 6},
      {kMemImgKind32, 0, 1, 10, 16, 4},   // palette: 1 byte per pixel
      {kMemImgKindByte, 1, 1, 33, 48, -1},  // no palette, no alpha for kind 2
      {kMemImgKindWord, 0, 0, 8, 16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " width " << c.width);
    OwnedMemImg image;
    ASSERT_EQ(MemImgCreate(image.get(), c.width, 3, -1, 0, c.kind, c.palette, c.alpha, 0, nullptr), 0);
    EXPECT_EQ(image->magic, kMemImgMagic);
    EXPECT_EQ(image->shared->pitch, c.pitch);
    EXPECT_EQ(image->shared->pitchShift, c.shift);
    EXPECT_EQ(image->shared->referenceCount, 1);
    EXPECT_EQ(image->shared->colorKeyFlag, 1);
    EXPECT_EQ(image->pixels, image->shared->pixelBuffer);
  }
}

TEST(MemImgTest, FormatsAreTheFixedOnesOfEachKind) {
  // With alpha a 16-bit pixel grows to four bytes: the 5-6-5 colour stays in the low 16 bits and
  // alpha takes bits 16 to 23.
  const ColorFormat* f = MemImgColorFormat(kMemImgKind16, 1, 0);
  EXPECT_EQ(f->bytesPerPixel, 4);
  EXPECT_EQ(f->redMask, 0xF800u);
  EXPECT_EQ(f->alphaMask, 0xFF0000u);
  // The pixel is a one-byte index, while the masks still describe the 32-bit colours.
  f = MemImgColorFormat(kMemImgKind32, 0, 1);
  EXPECT_EQ(f->bytesPerPixel, 1);
  EXPECT_EQ(f->redMask, 0xFF0000u);
  f = MemImgColorFormat(kMemImgKindWord, 0, 0);
  EXPECT_EQ(f->bytesPerPixel, 2);
  EXPECT_EQ(f->alphaMask, 0xFFFFu);
  // Compares addresses, not contents: asking twice for a format must give the same record.
  EXPECT_EQ(MemImgColorFormat(kMemImgKind16, 0, 0), MemImgColorFormat(kMemImgKind16, 0, 0));
  EXPECT_EQ(MemImgColorFormat(4, 0, 0), nullptr);
}

TEST(MemImgTest, KindsTwoAndThreeDropPaletteAndAlpha) {
  OwnedMemImg image;
  // Palette, alpha and runs are all requested. The word kind keeps only the runs, and without
  // alpha there is no premultiplied buffer; the byte kind below drops the runs as well.
  ASSERT_EQ(MemImgCreate(image.get(), 4, 4, -1, 0, kMemImgKindWord, 1, 1, 1, nullptr), 0);
  EXPECT_EQ(image->shared->paletteFlag, 0);
  EXPECT_EQ(image->shared->alphaFlag, 0);
  EXPECT_EQ(image->shared->premultipliedBuffer, nullptr);
  EXPECT_NE(image->shared->transparencyRuns, nullptr);
  OwnedMemImg bytes;
  ASSERT_EQ(MemImgCreate(bytes.get(), 4, 4, -1, 0, kMemImgKindByte, 0, 0, 1, nullptr), 0);
  EXPECT_EQ(bytes->shared->transparencyRuns, nullptr);
}

TEST(MemImgTest, RefusesACreatedRecordAndImpossibleSizes) {
  OwnedMemImg image;
  ASSERT_EQ(MemImgCreateDefault(image.get(), 4, 4, kMemImgKind32), 0);
  MemImgShared* shared = image->shared;
  // Creating over a live record must fail and leave its block in place, since replacing the
  // pointer would lose the only reference to it.
  EXPECT_EQ(MemImgCreate(image.get(), 8, 8, -1, 0, kMemImgKind32, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(image->shared, shared);
  // The refused calls share this record. It must remain uncreated through all of them, which the
  // last line checks; nothing releases it.
  MEMIMG other{};
  EXPECT_EQ(MemImgCreate(&other, -1, 4, -1, 0, kMemImgKind32, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(MemImgCreate(&other, 4, 4, 8, 0, kMemImgKind32, 0, 0, 0, nullptr), -1);  // pitch below a row
  // 0x10000 x 0x10000 pixels of four bytes are 2^34 bytes, more than a 32-bit size can hold.
  EXPECT_EQ(MemImgCreate(&other, 0x10000, 0x10000, -1, 0, kMemImgKind32, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(MemImgCreate(&other, 4, 4, -1, 0, 5, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(MemImgIsValid(&other), 0);
}

// Tests of the global draw state put it back afterwards.
class MemImgDrawStateTest : public ::testing::Test {
 protected:
  // Copies the whole state before the test body runs, and the destructor writes it back. The copy
  // is on the heap because the state includes the large product tables.
  MemImgDrawStateTest() : saved_(new MemImgDrawState(g_MemImgDrawState)) {}
  ~MemImgDrawStateTest() override { g_MemImgDrawState = *saved_; }
  std::unique_ptr<MemImgDrawState> saved_;
};

TEST_F(MemImgDrawStateTest, DefaultKindFollowsTheDrawState) {
  MemImgSetDefaultBits(kMemImgKind32);
  OwnedMemImg image;
  // A kind of -1 takes the default from the draw state, which the call above has just set.
  ASSERT_EQ(MemImgCreateDefault(image.get(), 3, 3, -1), 0);
  EXPECT_EQ(image->shared->kind, kMemImgKind32);
}

TEST(MemImgTest, UserBufferIsUsedAndNeverFreed) {
  // Four rows of 64 bytes, matching the explicit pitch of 16 x 4 below. The vector is declared
  // outside the inner block so that it outlives the image using it.
  std::vector<std::uint8_t> pixels(64 * 4);
  const std::int32_t before = Memory_GetAllocCount();
  {
    OwnedMemImg image;
    ASSERT_EQ(MemImgCreate(image.get(), 16, 4, 64, 0, kMemImgKind32, 0, 0, 0, pixels.data()), 0);
    EXPECT_EQ(image->pixels, pixels.data());
    EXPECT_EQ(image->shared->userBuffer, 1);
    EXPECT_EQ(image->shared->pitchShift, 6);
  }
  // The image has been released by the end of the block above, so its own allocations are gone.
  EXPECT_EQ(Memory_GetAllocCount(), before);
}

TEST(MemImgTest, DerivedViewsShareTheBlockUntilTheLastRelease) {
  const std::int32_t before = Memory_GetAllocCount();
  MEMIMG parent{};
  ASSERT_EQ(MemImgCreate(&parent, 12, 12, -1, 0, kMemImgKind32, 0, 1, 1, nullptr), 0);
  MEMIMG view{};
  // 5 + 10 = 15 goes past the parent's 12. A refused view takes no reference, or the parent's
  // block could not be freed by its last release.
  MemImgDerive(&view, &parent, 5, 5, 10, 10);  // beyond the parent: nothing
  EXPECT_EQ(MemImgIsValid(&view), 0);
  EXPECT_EQ(parent.shared->referenceCount, 1);
  MemImgDerive(&view, &parent, -1, 0, 2, 2);
  EXPECT_EQ(MemImgIsValid(&view), 0);

  MemImgDerive(&view, &parent, 2, 2, 10, 10);
  ASSERT_EQ(MemImgIsValid(&view), 1);
  EXPECT_EQ(parent.shared->referenceCount, 2);
  EXPECT_EQ(view.shared, parent.shared);
  // 2 + 10 = 12 just fits. The pitch is 48, so the view starts 2 x 4 + 2 x 48 = 104 bytes into the
  // pixels. The premultiplied copy has the same layout and takes the same offset.
  EXPECT_EQ(view.pixels, parent.pixels + 2 * 4 + 2 * parent.shared->pitch);
  EXPECT_EQ(view.premultipliedPixels, parent.premultipliedPixels + 2 * 4 + 2 * parent.shared->pitch);

  // The parent goes first: the view keeps the block alive.
  MemImgShared* shared = parent.shared;
  MemImgRelease(&parent);
  EXPECT_EQ(MemImgIsValid(&parent), 0);
  EXPECT_EQ(parent.shared, nullptr);
  EXPECT_EQ(shared->referenceCount, 1);
  view.pixels[0] = 7;  // still the block's memory
  MemImgRelease(&view);
  EXPECT_EQ(Memory_GetAllocCount(), before);
  MemImgRelease(&view);  // an uncreated record: nothing
  EXPECT_EQ(Memory_GetAllocCount(), before);
}

TEST(MemImgTest, RunsOfAKeyedRowSplitAt64) {
  // 70 pixels of the transparent value, then 3 others.
  OwnedImage base;
  ASSERT_EQ(BaseImage_CreateXRGB8(73, 2, base.get()), 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 73; ++x) BaseImage_SetPixel(base.get(), x, y, x < 70 ? 255 : 10, 0, x < 70 ? 255 : 20, 0);
  }
  OwnedMemImg image;
  ASSERT_EQ(MemImgCreate(image.get(), 73, 2, -1, 0xFFFF00FF, kMemImgKind32, 0, 0, 1, nullptr), 0);
  ASSERT_GE(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 73, 2, 0, 0, 1), 0);
  EXPECT_EQ(image->shared->runsValid, 1);
  EXPECT_EQ(image->shared->colorKeyFlag, 1);
  // The top two bits of a run byte give its type and the low six its length less one. The 70
  // transparent pixels split into 64 (0x3F) and 6 (0x05); the 3 others are 0x40 | 2 = 0x42, and
  // 0xC0 ends the row.
  EXPECT_EQ(RunsOfRow(image.image, 0), (std::vector<std::uint8_t>{0x3F, 0x05, 0x42, 0xC0}));
  EXPECT_EQ(RunsOfRow(image.image, 1), (std::vector<std::uint8_t>{0x3F, 0x05, 0x42, 0xC0}));

  // A transfer without the colour key switches the key off; a smaller
  // rectangle leaves the runs invalid.
  ASSERT_GE(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 72, 2, 0, 0, 0), 0);
  EXPECT_EQ(image->shared->runsValid, 0);
  EXPECT_EQ(image->shared->colorKeyFlag, 0);
}

TEST(MemImgTest, AlphaRowsRunByAlphaAndPremultiply) {
  const int alphas[] = {0, 0, 128, 255, 255};
  OwnedImage base;
  ASSERT_EQ(BaseImage_CreateARGB8(5, 1, base.get()), 0);
  for (int x = 0; x < 5; ++x) BaseImage_SetPixel(base.get(), x, 0, 200, 100, 50, alphas[x]);
  for (const int kind : {kMemImgKind32, kMemImgKind16}) {
    SCOPED_TRACE(kind);
    OwnedMemImg image;
    ASSERT_EQ(MemImgCreate(image.get(), 5, 1, -1, 0, kind, 0, 1, 1, nullptr), 0);
    ASSERT_GE(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 5, 1, 0, 0, 0), 0);
    // Two pixels of alpha 0 give 0x01, one of partial alpha 0x80 and two of alpha 255 0x41: partly
    // transparent pixels have a run type of their own.
    EXPECT_EQ(RunsOfRow(image.image, 0), (std::vector<std::uint8_t>{0x01, 0x80, 0x41, 0xC0}));
    EXPECT_EQ(image->shared->premultipliedValid, 1);
    const std::uint8_t* in = image->pixels + 2 * 4;  // alpha 128
    // Both kinds take four bytes per pixel with alpha, so pixel 2 is at byte 8 in either buffer.
    const std::uint8_t* out = image->premultipliedPixels + 2 * 4;
    if (kind == kMemImgKind32) {
      // Blue is the lowest byte. The shift by 8 divides by 256, so 50, 100 and 200 become 25, 50
      // and 100, while alpha itself is copied unchanged.
      EXPECT_EQ(out[0], 50 * 128 >> 8);
      EXPECT_EQ(out[1], 100 * 128 >> 8);
      EXPECT_EQ(out[2], 200 * 128 >> 8);
      EXPECT_EQ(out[3], 128);
    } else {
      // Each 5-6-5 field times alpha, kept in its own bits.
      const std::uint32_t v = in[0] | in[1] << 8;
      // The fields are multiplied separately so that no bits cross between them: a red field of 25
      // becomes 25 x 128 >> 8 = 12 before it is moved back to bit 11.
      const std::uint32_t expected = (((v >> 11) * 128 >> 8) << 11) | ((((v >> 5) & 63) * 128 >> 8) << 5) |
                                     ((v & 31) * 128 >> 8);
      EXPECT_EQ(static_cast<std::uint32_t>(out[0] | out[1] << 8), expected);
      EXPECT_EQ(in[2], 128);
      EXPECT_EQ(out[2], 128);
    }
  }
}

TEST(MemImgTest, PaletteTransferFillsBothTables) {
  OwnedImage base;
  ColorFormat palette = MakePaletteFormat({0x000000, 0xFF8040, 0x10F808});
  ASSERT_EQ(BaseImage_CreateLike(4, 1, &palette, base.get()), 0);
  const std::uint8_t indices[] = {0, 1, 2, 1};
  std::memcpy(base->pixels, indices, 4);
  for (const int kind : {kMemImgKind32, kMemImgKind16}) {
    SCOPED_TRACE(kind);
    OwnedMemImg image;
    ASSERT_EQ(MemImgCreate(image.get(), 4, 1, -1, 0, kind, 1, 0, 1, nullptr), 0);
    ASSERT_GE(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 4, 1, 0, 0, 1), 0);
    EXPECT_EQ(std::memcmp(image->pixels, indices, 4), 0);
    // The source palette has three entries, and that is the count recorded.
    EXPECT_EQ(image->shared->paletteEntriesUsed, 3);
    const std::uint8_t* t = image->shared->palette;
    if (kind == kMemImgKind32) {
      // Entries take four bytes in the 32-bit kind, so entry 1 starts at byte 4. In the 16-bit
      // kind they take two and entry 1 starts at byte 2, where 0xFF8040 becomes 0xFC08.
      EXPECT_EQ(t[4] | t[5] << 8 | t[6] << 16 | t[7] << 24, 0x00FF8040);
    } else {
      EXPECT_EQ(t[2] | t[3] << 8, (0xFF >> 3) << 11 | (0x80 >> 2) << 5 | 0x40 >> 3);
      EXPECT_EQ(t[4] | t[5] << 8, (0x10 >> 3) << 11 | (0xF8 >> 2) << 5 | 0x08 >> 3);
    }
    EXPECT_EQ(std::memcmp(image->shared->palette, image->shared->secondPalette, 1024), 0);
    // Index 0 is the transparent value.
    EXPECT_EQ(RunsOfRow(image.image, 0), (std::vector<std::uint8_t>{0x00, 0x42, 0xC0}));
  }
}

TEST(MemImgTest, TransfersOutsideEitherImageAreRefused) {
  OwnedImage base;
  ASSERT_EQ(BaseImage_CreateXRGB8(8, 8, base.get()), 0);
  OwnedMemImg image;
  ASSERT_EQ(MemImgCreateDefault(image.get(), 4, 4, kMemImgKind32), 0);
  // The source columns would run to 6 + 4 = 10 of 8. The next call passes the destination's edge
  // instead, with 1 + 4 = 5 of 4.
  EXPECT_LT(MemImgFromBaseImage(base.get(), nullptr, image.get(), 6, 0, 4, 4, 0, 0, 0), 0);
  EXPECT_LT(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 4, 4, 1, 0, 0), 0);
  EXPECT_LT(MemImgFromBaseImage(base.get(), nullptr, image.get(), 0, 0, 4, 4, 0, -1, 0), 0);
  // 4 + 4 = 8 ends exactly at the source's edge and is allowed.
  EXPECT_GE(MemImgFromBaseImage(base.get(), nullptr, image.get(), 4, 4, 4, 4, 0, 0, 0), 0);
}

TEST(MemImgTest, ClearRectClipsAndWritesRawValues) {
  OwnedMemImg image;
  ASSERT_EQ(MemImgCreateDefault(image.get(), 5, 4, kMemImgKind16), 0);
  MemImgClearRect(image.get(), nullptr, 0x1111);
  // Clipped to the 5 x 4 image, this leaves columns 3 and 4 of rows 0 and 1; right and bottom are
  // exclusive. A null rectangle, as in the call above, means the whole image.
  const win32::RECT rect{3, -2, 9, 2};
  MemImgClearRect(image.get(), &rect, 0xABCD);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint8_t* p = image->pixels + y * image->shared->pitch + 2 * x;
      EXPECT_EQ(p[0] | p[1] << 8, x >= 3 && y < 2 ? 0xABCD : 0x1111) << x << "," << y;
    }
  }
}

TEST(MemImgTest, CopyRectConvertsBetweenKinds) {
  OwnedMemImg from;
  OwnedMemImg to;
  ASSERT_EQ(MemImgCreateDefault(from.get(), 4, 4, kMemImgKind32), 0);
  ASSERT_EQ(MemImgCreateDefault(to.get(), 4, 4, kMemImgKind16), 0);
  MemImgClearRect(from.get(), nullptr, 0xFF00FF00);  // green
  MemImgClearRect(to.get(), nullptr, 0);
  const win32::RECT rect{0, 0, 2, 2};
  // The 2 x 2 block lands at (2, 2), so its last pixel is (3, 3) and (0, 0) keeps its 0. Full
  // green fills the six middle bits, 0x07E0. At (3, 3) the block would reach 5 of 4, and the copy
  // is refused.
  EXPECT_EQ(MemImgCopyRect(to.get(), from.get(), &rect, 2, 2), 0);
  const std::uint8_t* p = to->pixels + 3 * to->shared->pitch + 3 * 2;
  EXPECT_EQ(p[0] | p[1] << 8, 0x07E0);
  EXPECT_EQ(to->pixels[0], 0);
  EXPECT_EQ(MemImgCopyRect(to.get(), from.get(), &rect, 3, 3), -1);  // past the edge
}

TEST_F(MemImgDrawStateTest, BlendRampExamples) {
  MemImgSetBlendGraphRamp(0, 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(g_MemImgDrawState.blendRamp[i], 255) << i;
  MemImgSetBlendGraphRamp(128, 127);  // a = 384
  for (int i = 0; i < 256; ++i) {
    // The ramp has a slope of 2 from index 64: 65 gives 2, 191 gives 254, and 192 would give 256
    // and is held at 255.
    EXPECT_EQ(g_MemImgDrawState.blendRamp[i], i <= 64 ? 0 : std::min(2 * (i - 64), 255)) << i;
  }
  MemImgSetBlendGraphRamp(255, 255);  // a = 510
  // Stops before 255, the one index where this steepest ramp has risen above 0.
  for (int i = 0; i < 255; ++i) EXPECT_EQ(g_MemImgDrawState.blendRamp[i], 0) << i;
  EXPECT_EQ(g_MemImgDrawState.blendRamp[255], 1);
}

TEST_F(MemImgDrawStateTest, ProductTablesTruncateTowardZero) {
  MemImgInitTables();
  EXPECT_EQ(g_MemImgDrawState.productTable[255][255], 255);
  EXPECT_EQ(g_MemImgDrawState.productTable[128][200], 100);  // 25600 / 255 = 100.39
  // The second index is the signed factor plus 255, so 255 - 200 stands for -200. -25600 / 255 =
  // -100.39 becomes -100, where rounding down would give -101.
  EXPECT_EQ(g_MemImgDrawState.signedProductTable[128][255 - 200], -100);
  EXPECT_EQ(g_MemImgDrawState.signedProductTable[255][0], -255);
  // The factor is +254 here: 254 / 255 is below 1 and truncates to 0.
  EXPECT_EQ(g_MemImgDrawState.signedProductTable[1][255 + 254], 0);
}

TEST_F(MemImgDrawStateTest, SettersStoreTheirValues) {
  const win32::RECT clip{1, 2, 30, 40};
  MemImgSetClipRect(&clip);
  MemImgSetBlend(3, 77);
  MemImgSetTint(0x123456);
  EXPECT_EQ(g_MemImgDrawState.clipRect.right, 30);
  EXPECT_EQ(g_MemImgDrawState.blendMode, 3);
  EXPECT_EQ(g_MemImgDrawState.blendParameter, 77);
  EXPECT_EQ(g_MemImgDrawState.tint, 0x123456u);
}

}  // namespace
}  // namespace image_test
