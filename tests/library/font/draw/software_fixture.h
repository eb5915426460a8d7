#pragma once
// The graphics system started on the software path with a 32-bit screen
// (small unless asked otherwise), which starts the font system too; a plain and an anti-aliased
// face font, and helpers that read the screen back. Everything the start
// changes is restored.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "tests/library/font/font_fixture.h"

namespace font_test {

inline constexpr int kScreenWidth = 192;
inline constexpr int kScreenHeight = 112;

class SoftwareTextTest : public FontTest {
 protected:
  explicit SoftwareTextTest(int width = kScreenWidth, int height = kScreenHeight)
      : savedWindow_(RuZiv::g_WindowState), savedHardware_(RuZiv::g_GraphicsHardware) {
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_GraphicsHardware = RuZiv::GraphicsHardwareState{1, 0, RuZiv::kGraphicsApiSoftware, 0, nullptr, 0};
    RuZiv::g_GraphicsState = RuZiv::GraphicsState{};
    RuZiv::g_GraphicsScreen = RuZiv::GraphicsScreenState{};
    RuZiv::g_GraphicsScreen.width = width;
    RuZiv::g_GraphicsScreen.height = height;
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::BaseImage_Initialize();
    RuZiv::Log_ClearMemoryText();
    // The rasteriser's draw state outlives the graphics system: every test
    // starts from no blend and no tint, and leaves them so.
    RuZiv::MemImgSetBlend(RuZiv::kBlendNone, 255);
    RuZiv::MemImgSetTint(0xFFFFFF);
    EXPECT_EQ(RuZiv::Graphics_Initialize(), 0);
    EXPECT_FALSE(RuZiv::Graphics_DrawsOnHardware());
    ClearScreen();
  }
  ~SoftwareTextTest() override {
    RuZiv::Graphics_Terminate();
    RuZiv::Graphics_Hardware_Terminate();
    RuZiv::BaseImage_Terminate();
    RuZiv::g_GraphicsState = RuZiv::GraphicsState{};
    RuZiv::MemImgSetBlend(RuZiv::kBlendNone, 255);
    RuZiv::MemImgSetTint(0xFFFFFF);
    RuZiv::g_GraphicsHardware = savedHardware_;
    RuZiv::g_WindowState = savedWindow_;
    RuZiv::CallTrace_Clear();
  }

  // A face font: type 0 plain, 1 plain edged, 2 anti-aliased, 3 both.
  static int MakeFont(RuZiv::FontType type, int size = 16, int edgeSize = -1, int italic = 0) {
    const RuZiv::FontCreateSettings settings{0, 0};
    const int handle =
        RuZiv::Font_CreateHandleFromFace(&settings, u"IPAGothic", size, 4, type, 0, edgeSize, italic, -1, 0);
    EXPECT_GE(handle, 0);
    return handle;
  }

  static RuZiv::MEMIMG& Screen() { return RuZiv::g_GraphicsState.softScreens[0]; }
  static void ClearScreen(std::uint32_t value = 0) { RuZiv::MemImgClearRect(&Screen(), nullptr, value); }
  static std::uint32_t Pixel(int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, Screen().pixels + static_cast<std::size_t>(y) * Screen().shared->pitch + x * 4, 4);
    return value & 0xFFFFFFU;
  }
  // The whole screen, row by row, without the pad byte.
  static std::vector<std::uint32_t> Pixels() {
    const int width = RuZiv::g_GraphicsScreen.width;
    const int height = RuZiv::g_GraphicsScreen.height;
    std::vector<std::uint32_t> all;
    all.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) all.push_back(Pixel(x, y));
    return all;
  }
  static int CountNonZero(const std::vector<std::uint32_t>& pixels) {
    int n = 0;
    for (std::uint32_t p : pixels) n += p != 0 ? 1 : 0;
    return n;
  }
  static void SetBlend(int mode, int parameter) { RuZiv::Graphics_DrawState_SetBlend(mode, parameter); }
  static void SetTint(int red, int green, int blue) { RuZiv::Graphics_DrawState_SetTint(red, green, blue); }

 private:
  RuZiv::WindowState savedWindow_;
  RuZiv::GraphicsHardwareState savedHardware_;
};

}  // namespace font_test
