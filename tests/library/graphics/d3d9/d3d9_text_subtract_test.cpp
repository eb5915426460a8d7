// Text drawn in subtract mode on a Direct3D 9 device without blend
// operations (the OpenGL device, llvmpipe, told to report no blend
// operations and to blend only by addition): such a device draws mode 3 as
// an inversion of the destination, so the text must come out of three
// passes (invert, add, invert). Compared with the software path, which
// subtracts itself, and with the same device offering blend operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/draw_paths_compare.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kWidth = 160;
constexpr int kHeight = 96;
// The software path subtracts red and green on the packed pixel, keeping
// the ground's lowest bit and dropping the ink's: with those of the ground
// odd and those of the ink even, it meets the device exactly.
constexpr int kGround[3] = {201, 171, 140};
constexpr int kInk[3] = {90, 60, 35};

enum class Path { kSoftware, kDevice, kDeviceWithoutBlendOperations };

struct FontSpec {
  FontType type;
  int edgeSize;
  int italic;
};

class D3D9TextSubtractTest : public GraphicsTest {
 protected:
  D3D9TextSubtractTest() { d3d9::UseRecordingDevices(false); }
  ~D3D9TextSubtractTest() override { d3d9::RestoreDeviceSwitches(); }

  // What `draw` leaves on the back screen of `path` over the ground, in
  // subtract mode at `param`; empty when the device could not start.
  PathPicture Draw(Path path, FontSpec spec, int param, const std::function<int(int font)>& draw) {
    const bool device = path != Path::kSoftware;
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, device);
    d3d9::TakeAwayBlendOperations(path == Path::kDeviceWithoutBlendOperations);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(kWidth, kHeight);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    PathPicture out;
    EXPECT_EQ(Graphics_Initialize(), 0);
    if (g_GraphicsHardware.activeApi == (device ? kGraphicsApiD3D9 : kGraphicsApiSoftware)) {
      EXPECT_EQ(g_GraphicsState.blendOperationsSupported, path == Path::kDevice ? 1 : 0);
      g_SystemWin.started = 1;
      EXPECT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
      Graphics_DrawState_SetBlend(kBlendNone, 255);
      Graphics_Prim_FillBox(0, 0, kWidth, kHeight, ColorFormat_ScreenColor(kGround[0], kGround[1], kGround[2]));
      const FontCreateSettings settings{0, 0};
      const int font =
          Font_CreateHandleFromFace(&settings, u"IPAGothic", 24, 4, spec.type, 0, spec.edgeSize, spec.italic, -1, 0);
      EXPECT_GE(font, 0);
      EXPECT_EQ(Font_IsHandleCachedInTexture(font), device ? 1 : 0);
      Graphics_DrawState_SetTint(255, 255, 255);
      Graphics_DrawState_SetBlend(kBlendSubtract, param);
      EXPECT_EQ(draw(font), 0);
      // The passes leave the caller's blend as it was.
      int mode = 0;
      int parameter = 0;
      Graphics_DrawState_GetBlend(&mode, &parameter);
      EXPECT_EQ(mode, kBlendSubtract);
      EXPECT_EQ(parameter, param);
      Font_DeleteHandle(font);
      Graphics_DrawState_SetBlend(kBlendNone, 255);
      out = ReadTargetRect(-1, kWidth, kHeight);
      g_SystemWin.started = 0;
    } else {
      ADD_FAILURE() << "Direct3D 9 did not start: " << d3d9::LastDeviceFailure();
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

};

std::uint32_t Packed(const int (&c)[3]) {
  return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
         static_cast<std::uint32_t>(c[2]);
}

int DrawPlain(int font) {
  return Font_DrawStringWide(6, 8, u"Subtract 引く", -1, ColorFormat_ScreenColor(kInk[0], kInk[1], kInk[2]), font,
                             0, 0);
}

// A glyph of a font without antialiasing covers a pixel wholly or not at
// all, so each pixel is either the ground or the ground less the ink: the
// same on the software path and on the device through its passes.
TEST_F(D3D9TextSubtractTest, WithoutBlendOperationsTheDeviceSubtractsTextAsTheSoftwarePathDoes) {
  const PathPicture software = Draw(Path::kSoftware, {0, 0, 0}, 255, DrawPlain);
  const PathPicture device = Draw(Path::kDeviceWithoutBlendOperations, {0, 0, 0}, 255, DrawPlain);
  ASSERT_EQ(software.size(), static_cast<std::size_t>(kWidth * kHeight));
  ASSERT_EQ(device.size(), software.size());
  const int less[3] = {kGround[0] - kInk[0], kGround[1] - kInk[1], kGround[2] - kInk[2]};
  int inked = 0;
  int other = 0;
  for (const std::uint32_t pixel : software) {
    inked += pixel == Packed(less);
    other += pixel != Packed(less) && pixel != Packed(kGround);
  }
  EXPECT_GT(inked, 300);
  EXPECT_EQ(other, 0);
  const PathDifference d = ComparePictures(software, device, kWidth);
  EXPECT_EQ(d.equal, kWidth * kHeight) << d.near << " within 2, " << d.beyond << " beyond, first " << d.first;
}

// Every form, antialiased too and at a part strength: the three passes on
// a device without blend operations give what its blend operations give,
// within one step (the ink is rounded once either way), and the two
// inversions cancel on the ground around the text. Among the cases, text
// reaching past its line's band: an edge under a descender, a second line
// and the accents of scaled text.
TEST_F(D3D9TextSubtractTest, EveryFormSubtractsInPassesAsWithBlendOperations) {
  const std::uint32_t ink = ColorFormat_ScreenColor(kInk[0], kInk[1], kInk[2]);
  const std::uint32_t white = ColorFormat_ScreenColor(255, 255, 255);
  constexpr FontType kSmooth = kFontTypeAntialiasBit;
  constexpr FontType kSmoothEdged = kFontTypeAntialiasBit | kFontTypeEdgeBit;
  const struct {
    const char* name;
    FontSpec font;
    int param;
    std::function<int(int)> draw;
  } cases[] = {
      {"plain", {0, 0, 0}, 255, DrawPlain},
      {"plain antialiased at 160", {kSmooth, 0, 0}, 160, DrawPlain},
      {"edged descenders, italic", {kSmoothEdged, 3, 1}, 255,
       [&](int f) { return Font_DrawStringWide(6, 8, u"jgyp|_", -1, ink, f, white, 0); }},
      {"two lines", {kSmooth, 0, 0}, 255,
       [&](int f) { return Font_DrawStringWide(6, 8, u"ab\njg", -1, ink, f, 0, 0); }},
      {"vertical", {0, 0, 0}, 255, [&](int f) { return Font_DrawStringWide(120, 4, u"引く", -1, ink, f, 0, 1); }},
      {"scaled accents", {kSmooth, 0, 0}, 255,
       [&](int f) { return Font_DrawStringScaledWide(6.5f, 8, 1.5, 2.0, u"ÅÇÉg", -1, ink, f, 0, 0); }},
      {"rotated", {kSmooth, 0, 0}, 200,
       [&](int f) { return Font_DrawStringRotatedWide(60, 40, 1, 1, 20, 12, 0.4, ink, f, 0, 0, u"Sub", -1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PathPicture native = Draw(Path::kDevice, c.font, c.param, c.draw);
    const PathPicture passes = Draw(Path::kDeviceWithoutBlendOperations, c.font, c.param, c.draw);
    ASSERT_EQ(native.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_EQ(passes.size(), native.size());
    const int changed = static_cast<int>(
        std::count_if(native.begin(), native.end(), [](std::uint32_t p) { return p != Packed(kGround); }));
    EXPECT_GT(changed, 100);
    int worst = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < native.size(); ++i) {
      const int d = WorstChannel(native[i], passes[i]);
      if (d > worst) {
        worst = d;
        first = i;
      }
    }
    EXPECT_LE(worst, 1) << "at (" << first % kWidth << "," << first / kWidth << ")";
  }
}

}  // namespace
}  // namespace graphics_test
