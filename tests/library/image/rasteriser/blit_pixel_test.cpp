// The pixel rules of the blits, one pixel at a time, against values worked
// out by hand from the rules: the blend modes and their parameter tests,
// tint, blend weights, alpha and the transparency test.

#include <gtest/gtest.h>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;

struct BlitPixelCase {
  const char* what;
  int kind;
  Form form;
  int mode, parameter;
  std::uint32_t tint;
  std::uint32_t source;  // the pixel as stored (16-bit alpha: alpha in bits 16-23)
  std::uint32_t destination;
  int flag;
  int weightByte;  // -1: no blend-weight image; the ramp is the identity
  std::uint32_t expected;
};

// Draws a 1 x 1 source onto a 1 x 1 destination and returns the pixel.
std::uint32_t DrawOne(const BlitPixelCase& c) {
  OwnedMemImg source, destination, weight;
  Create(&source, c.kind, c.form, 1, 1, false, -1, 0x00123456);
  Create(&destination, c.kind, Form::Direct, 1, 1);
  const int sourceBytes = BytesPerPixel(source.get());
  for (int b = 0; b < sourceBytes; ++b) source->pixels[b] = static_cast<std::uint8_t>(c.source >> (8 * b));
  const int bytes = c.kind == kMemImgKind32 ? 4 : 2;
  for (int b = 0; b < bytes; ++b) destination->pixels[b] = static_cast<std::uint8_t>(c.destination >> (8 * b));
  if (c.weightByte >= 0) {
    Create(&weight, kMemImgKindByte, Form::Direct, 1, 1);
    weight->pixels[0] = static_cast<std::uint8_t>(c.weightByte);
  }
  SetClip(0, 0, 1, 1);
  MemImgSetBlend(c.mode, c.parameter);
  MemImgSetTint(c.tint);
  MemImgBlit(destination.get(), source.get(), 0, 0, c.flag, c.weightByte >= 0 ? weight.get() : nullptr);
  std::uint32_t out = 0;
  for (int b = 0; b < bytes; ++b) out |= std::uint32_t{destination->pixels[b]} << (8 * b);
  return out;
}

TEST(BlitPixelTest, RulesGiveTheWorkedValues) {
  DrawStateScope state;
  const BlitPixelCase cases[] = {
      // Alpha: parameter 255 is a copy (whole pixel, fourth byte too), 0 draws nothing.
      {"alpha 255 copies", k32, Form::Direct, 1, 255, kNoTint, 0x12345678, 0xAA000000, 0, -1, 0x12345678},
      {"alpha 0 nothing", k32, Form::Direct, 1, 0, kNoTint, 0x00FFFFFF, 0xAA000000, 0, -1, 0xAA000000},
      {"alpha 200", k32, Form::Direct, 1, 200, kNoTint, 0x00FFFFFF, 0xAA000000, 0, -1, 0xAAC7C7C7},
      {"alpha 200, alpha 255 unkeyed", k32, Form::Alpha, 1, 200, kNoTint, 0xFFFFFFFF, 0xAA000000, 0, -1,
       0xAAC6C6C6},
      {"alpha 200, alpha 255 keyed", k32, Form::Alpha, 1, 200, kNoTint, 0xFFFFFFFF, 0xAA000000, 1, -1,
       0xAAC7C7C7},
      {"16-bit alpha 128 up", k16, Form::Direct, 1, 128, kNoTint, 0x001F, 0x0000, 0, -1, 0x000F},
      {"16-bit alpha 128 down", k16, Form::Direct, 1, 128, kNoTint, 0x0000, 0x001F, 0, -1, 0x0010},
      // Add: blue saturates and carries into green's lowest bit.
      {"add blue", k32, Form::Direct, 2, 255, kNoTint, 0x000000C8, 0x00000064, 0, -1, 0x000001FF},
      {"add green 3+1", k32, Form::Direct, 2, 255, kNoTint, 0x00000300, 0x00000100, 0, -1, 0x00000300},
      {"add green 81+81", k32, Form::Direct, 2, 255, kNoTint, 0x00008100, 0x00008100, 0, -1, 0x0001FF00},
      {"add red carry", k32, Form::Direct, 2, 255, kNoTint, 0x00800000, 0x00800000, 0, -1, 0x01FF0000},
      {"add clears fourth", k32, Form::Direct, 2, 255, kNoTint, 0x00100000, 0xAB100000, 0, -1, 0x00200000},
      {"add parameter 0", k32, Form::Direct, 2, 0, kNoTint, 0x00101010, 0xAB101010, 0, -1, 0xAB101010},
      // Subtract.
      {"subtract blue", k32, Form::Direct, 3, 255, kNoTint, 0x00000014, 0xFF00000A, 0, -1, 0x00010000},
      {"subtract zero", k32, Form::Direct, 3, 255, kNoTint, 0x00000000, 0x7F102030, 0, -1, 0x00112130},
      {"16-bit subtract zero white", k16, Form::Direct, 3, 255, kNoTint, 0x0000, 0xFFFF, 0, -1, 0xFFDF},
      {"16-bit subtract zero black", k16, Form::Direct, 3, 255, kNoTint, 0x0000, 0x0000, 0, -1, 0x0800},
      {"subtract parameter 0", k32, Form::Palette, 3, 0, kNoTint, 0x00, 0x00101010, 0, -1, 0x00101010},
      // Multiply: white by white darkens one step; the parameter is unused.
      {"multiply white", k32, Form::Direct, 4, 255, kNoTint, 0x00FFFFFF, 0x99FFFFFF, 0, -1, 0x99FEFEFE},
      {"multiply white p0", k32, Form::Direct, 4, 0, kNoTint, 0x00FFFFFF, 0x99FFFFFF, 0, -1, 0x99FEFEFE},
      {"16-bit multiply white", k16, Form::Direct, 4, 7, kNoTint, 0xFFFF, 0xFFFF, 0, -1, 0xF7DE},
      // Tint.
      {"tint 128", k32, Form::Direct, 0, 255, 0x808080, 0x00FFFFFF, 0xAA000000, 0, -1, 0xAA808080},
      {"16-bit tint 128", k16, Form::Direct, 0, 255, 0x808080, 0xF800, 0x0000, 0, -1, 0x7800},
      {"tint blue 254", k32, Form::Direct, 0, 255, 0xFFFFFE, 0x00FFFFFF, 0xAA000000, 0, -1, 0xAAFFFFFE},
      {"top byte is no tint", k32, Form::Direct, 0, 255, 0xAAFFFFFF, 0x12345678, 0, 0, -1, 0x12345678},
      // Inverse and multiply-with-alpha return the destination at parameter 0.
      {"inverse p0", k32, Form::Direct, 10, 0, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      {"inverse 255", k32, Form::Direct, 10, 255, kNoTint, 0x000000FF, 0x11000000, 0, -1, 0x11FEFE00},
      {"multiply-alpha p0", k32, Form::Direct, 11, 0, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      // Modes without a rule.
      {"mode 5", k32, Form::Direct, 5, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      {"mode 9", k32, Form::Direct, 9, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      {"mode 12", k32, Form::Direct, 12, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      {"mode -1", k32, Form::Direct, -1, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1, 0x11223344},
      // The colour key compares the whole pixel, fourth byte included.
      {"key matches", k32, Form::Direct, 0, 255, kNoTint, 0x00123456, 0x11223344, 1, -1, 0x11223344},
      {"key fourth byte", k32, Form::Direct, 0, 255, kNoTint, 0x01123456, 0x11223344, 1, -1, 0x01123456},
      {"key unkeyed", k32, Form::Direct, 0, 255, kNoTint, 0x00123456, 0x11223344, 0, -1, 0x00123456},
      // A blend weight of 0.
      {"weight 0 copy", k32, Form::Direct, 0, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, 0, 0x11223344},
      {"weight 0 alpha", k32, Form::Direct, 1, 100, kNoTint, 0x00FFFFFF, 0x11223344, 0, 0, 0x11223344},
      {"weight 0 multiply", k32, Form::Direct, 4, 100, kNoTint, 0x00FFFFFF, 0x11223344, 0, 0, 0x11000000},
      {"weight 0 add", k32, Form::Direct, 2, 100, kNoTint, 0x00FFFFFF, 0x11223344, 0, 0, 0x00223344},
      {"weight 128 copy", k32, Form::Direct, 0, 255, kNoTint, 0x00FFFFFF, 0x11000000, 0, 128, 0x117F7F7F},
      // Alpha 0: unchanged when keyed, in the multiply too; black unkeyed.
      {"alpha 0 keyed multiply", k32, Form::Alpha, 4, 255, kNoTint, 0x00FFFFFF, 0x11223344, 1, -1,
       0x11223344},
      {"alpha 0 unkeyed multiply", k32, Form::Alpha, 4, 255, kNoTint, 0x00FFFFFF, 0x11223344, 0, -1,
       0x11000000},
      {"16-bit alpha 0 unkeyed multiply", k16, Form::Alpha, 4, 255, kNoTint, 0x00FFFF, 0xFFFF, 0, -1, 0x0000},
      // Alpha 128 copy: (d x 256 + (s - d) x 128) / 256, rounded down both ways.
      {"alpha source half", k32, Form::Alpha, 0, 255, kNoTint, 0x80FF00FF, 0x1100FF00, 0, -1, 0x117F7F7F},
  };
  for (const BlitPixelCase& c : cases) {
    EXPECT_EQ(DrawOne(c), c.expected) << c.what;
  }
}

TEST(BlitPixelTest, MultiplyIgnoresTheParameter) {
  DrawStateScope state;
  for (int kind : {k16, k32}) {
    BlitPixelCase c{"",       kind, Form::Direct, 4, 0, kNoTint, 0x5A5A5A5A & (kind == k16 ? 0xFFFF : ~0u),
                    0x3C6E9F, 0,    -1,           0};
    const std::uint32_t first = DrawOne(c);
    for (int p : {1, 77, 200, 255}) {
      c.parameter = p;
      EXPECT_EQ(DrawOne(c), first) << "kind " << kind << " parameter " << p;
    }
  }
}

}  // namespace
}  // namespace blit_test
