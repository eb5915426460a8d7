// The texture path on the recording Direct3D 11 device: which graph draw
// each glyph reaches for each form (the device's draws are recorded by
// name), spaces passed over, edge and body layers, the draw area, tint and
// graph count as they were, the subtraction passes of a device without
// blend operations, and -1 when the device is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "tests/library/font/font_fixture.h"
#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;

using font_test::kWhite;

class TexturePathTest : public font_test::FontTest {
 protected:
  TexturePathTest() { g_SystemWin.started = 1; }

  static int MakeFont(FontType type) {
    const FontCreateSettings settings{0, 0};
    const int handle = Font_CreateHandleFromFace(&settings, u"IPAGothic", 16, 4, type, 0, 2, 0, -1, 0);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(Font_IsHandleCachedInTexture(handle), 1);
    return handle;
  }
  static int Count(const std::string& name) {
    const std::vector<std::string> calls = CallTrace_Get();
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }

  font_test::RecordingDevice device_;
};

TEST_F(TexturePathTest, EachFormDrawsEveryVisibleGlyphOnce) {
  struct Case {
    const char* name;
    FontType type;
    int (*draw)(int handle);
    const char* operation;
    int calls;
  };
  const Case cases[] = {
      {"plain", 0, [](int h) { return Font_DrawStringWide(10, 10, u"A B\u3000C", -1, kWhite, h, 0, 0); },
       "Graphics_D3D11_DrawGraphAt", 3},
      {"plain edged", 1, [](int h) { return Font_DrawStringWide(10, 10, u"AB", -1, kWhite, h, 0xFF0000, 0); },
       "Graphics_D3D11_DrawGraphAt", 4},
      {"vertical", 0, [](int h) { return Font_DrawStringWide(100, 10, u"日 本", -1, kWhite, h, 0, 1); },
       "Graphics_D3D11_DrawGraphQuad", 2},
      {"scaled", 0,
       [](int h) { return Font_DrawStringScaledWide(10.5f, 10, 1.5, 2.0, u"AB", -1, kWhite, h, 0, 0); },
       "Graphics_D3D11_DrawGraphStretched", 2},
      {"scaled vertical", 1,
       [](int h) { return Font_DrawStringScaledWide(100, 10, 1.5, 2.0, u"AB", -1, kWhite, h, 0, 1); },
       "Graphics_D3D11_DrawGraphQuad", 4},
      {"rotated", 0,
       [](int h) { return Font_DrawStringRotatedWide(50, 50, 1, 1, 8, 8, 0.5, kWhite, h, 0, 0, u"AB", -1); },
       "Graphics_D3D11_DrawPrimitives", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = MakeFont(c.type);
    ASSERT_EQ(Graphics_DrawArea_Apply(2, 3, 300, 200), 0);
    Graphics_DrawState_SetTint(200, 100, 50);
    const int graphs = Graphics_Graph_Count();
    CallTrace_Clear();
    EXPECT_EQ(c.draw(handle), 0);
    EXPECT_EQ(Count(c.operation), c.calls);
    EXPECT_EQ(g_GraphicsState.tint[2], 200);
    EXPECT_EQ(g_GraphicsState.tint[1], 100);
    EXPECT_EQ(g_GraphicsState.tint[0], 50);
    EXPECT_EQ(g_GraphicsState.drawArea.left, 2);
    EXPECT_EQ(g_GraphicsState.drawArea.bottom, 200);
    EXPECT_EQ(Graphics_Graph_Count(), graphs);
    Graphics_DrawState_SetTint(255, 255, 255);
    Font_DeleteHandle(handle);
  }
}

// On a device without blend operations a subtracted string lies between
// one pair of inversions (the passes that make subtraction of addition),
// not a pair around every glyph: its glyphs, edge and body, are drawn
// together in between. A font cached in memory takes no passes.
TEST_F(TexturePathTest, SubtractedTextLiesBetweenOnePairOfInversions) {
  const int handle = MakeFont(1);
  ASSERT_EQ(Graphics_DrawArea_Apply(2, 3, 300, 200), 0);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendSubtract, 120), 0);
  const std::vector<std::string> glyphs(6, "Graphics_D3D11_DrawGraphAt");
  std::vector<std::string> between = glyphs;
  between.insert(between.begin(), "Graphics_D3D11_FillBox");
  between.push_back("Graphics_D3D11_FillBox");
  const auto draws = [] {
    std::vector<std::string> out;
    for (const std::string& call : CallTrace_Get())
      if (call == "Graphics_D3D11_FillBox" || call == "Graphics_D3D11_DrawGraphAt") out.push_back(call);
    return out;
  };
  for (const int supported : {1, 0}) {
    SCOPED_TRACE(supported);
    g_GraphicsState.blendOperationsSupported = supported;
    CallTrace_Clear();
    EXPECT_EQ(Font_DrawStringWide(10, 10, u"ABC", -1, kWhite, handle, 0xFF0000, 0), 0);
    EXPECT_EQ(draws(), supported != 0 ? glyphs : between);
    EXPECT_EQ(g_GraphicsState.blendMode, kBlendSubtract);
    EXPECT_EQ(g_GraphicsState.blendParam, 120);
  }
  const FontCreateSettings inMemory{1, 0};
  const int memoryFont = Font_CreateHandleFromFace(&inMemory, u"IPAGothic", 16, 4, 0, 0, 2, 0, -1, 0);
  ASSERT_GE(memoryFont, 0);
  EXPECT_EQ(Font_IsHandleCachedInTexture(memoryFont), 0);
  CallTrace_Clear();
  Font_DrawStringWide(10, 10, u"ABC", -1, kWhite, memoryFont, 0, 0);
  EXPECT_EQ(Count("Graphics_D3D11_FillBox"), 0);
  Font_DeleteHandle(memoryFont);
  Font_DeleteHandle(handle);
}

// A drawing path that cannot draw says so instead of reporting success.
TEST_F(TexturePathTest, WithoutTheDeviceTheTextureFormsFail) {
  const int handle = MakeFont(0);
  font_test::DeviceGone gone;
  CallTrace_Clear();
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(Font_DrawStringScaledWide(10, 10, 2, 2, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(Font_DrawStringRotatedWide(10, 10, 1, 1, 0, 0, 1, kWhite, handle, 0, 0, u"AB", -1), -1);
  EXPECT_EQ(Count("Graphics_D3D11_DrawGraphAt"), 0);
}

}  // namespace
