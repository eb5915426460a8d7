// Painting windows on SDL's dummy driver: WM_PAINT when a window is exposed
// or invalidated, BeginPaint's area, and what a window's device context
// shows after FillRect and StretchDIBits.

#include "platform/win32/windows/window_paint.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/window.h"

namespace {

int g_paints = 0;

win32::LRESULT CountPaints(win32::HWND window, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  if (message == win32::WM_PAINT) ++g_paints;
  return win32::DefWindowProcA(window, message, wParam, lParam);
}

// A shown 8 x 4 client area.
class WindowPaintTest : public ::testing::Test {
 protected:
  WindowPaintTest() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win32::SetWindowSearchAcrossProcesses(false);
    className_ = "Paint" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &CountPaints;
    windowClass.lpszClassName = className_.c_str();
    EXPECT_NE(win32::RegisterClassExA(&windowClass), 0);
    window_ = win32::CreateWindowExA(0, className_.c_str(), "paint", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 8, 4,
                                     nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
    DispatchAll();
    g_paints = 0;
  }
  ~WindowPaintTest() override {
    if (win32::IsWindow(window_)) win32::DestroyWindow(window_);
    win32::UnregisterClassA(className_.c_str(), nullptr);
    win32::SetWindowSearchAcrossProcesses(true);
  }

  static void DispatchAll() {
    win32::MSG message{};
    for (int i = 0; i < 100 && win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE); ++i)
      win32::DispatchMessageA(&message);
  }

  std::vector<std::uint32_t> Shown() {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(win32::ReadWindowPixels(window_, &width, &height, &pixels));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    return pixels;
  }

  std::string className_;
  win32::HWND window_ = nullptr;
};

// A top-down DIB with bit-field masks after the header.
struct Dib {
  gdi::BITMAPINFOHEADER header;
  std::uint32_t masks[3];
};

Dib TopDown(int width, int height, int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  Dib dib{};
  dib.header.biSize = 40;
  dib.header.biWidth = width;
  dib.header.biHeight = -height;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = static_cast<win32::WORD>(bits);
  dib.header.biCompression = gdi::BI_BITFIELDS;
  dib.masks[0] = red;
  dib.masks[1] = green;
  dib.masks[2] = blue;
  return dib;
}

const gdi::BITMAPINFO* Info(const Dib& dib) { return reinterpret_cast<const gdi::BITMAPINFO*>(&dib); }

TEST_F(WindowPaintTest, AnExposedWindowGetsOneWmPaintForTheWholeClientArea) {
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  // The event names the SDL window of our window (SDL counts its ids up
  // over the whole process: a long run passes any fixed range).
  SDL_Window* const native = win32::NativeWindowOf(window_);
  ASSERT_NE(native, nullptr);
  exposed.window.windowID = SDL_GetWindowID(native);
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  DispatchAll();
  EXPECT_EQ(g_paints, 1);
  // DefWindowProcA took the paint as done: no further WM_PAINT.
  DispatchAll();
  EXPECT_EQ(g_paints, 1);
}

TEST_F(WindowPaintTest, BeginPaintGivesTheInvalidatedAreaAndEndsThePendingPaint) {
  const win32::RECT first{1, 1, 3, 2};
  const win32::RECT second{2, 0, 20, 3};
  EXPECT_TRUE(win32::InvalidateRect(window_, &first, win32::TRUE));
  EXPECT_TRUE(win32::InvalidateRect(window_, &second, win32::TRUE));
  win32::PAINTSTRUCT paint{};
  ASSERT_NE(win32::BeginPaint(window_, &paint), nullptr);
  // The union, cut to the client area.
  EXPECT_EQ(paint.rcPaint.left, 1);
  EXPECT_EQ(paint.rcPaint.top, 0);
  EXPECT_EQ(paint.rcPaint.right, 8);
  EXPECT_EQ(paint.rcPaint.bottom, 3);
  EXPECT_TRUE(win32::EndPaint(window_, &paint));
  DispatchAll();
  // The one WM_PAINT posted for both changes.
  EXPECT_EQ(g_paints, 1);
}

TEST_F(WindowPaintTest, StretchDIBitsShowsEachFormInTheDestinationRectangle) {
  // Row 0: red, green; row 1: blue, white.
  const std::uint32_t argb[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const std::uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  const Dib dib32 = TopDown(2, 2, 32, 0xFF0000, 0xFF00, 0xFF);
  const Dib dib16 = TopDown(2, 2, 16, 0xF800, 0x7E0, 0x1F);
  // A 24-bit bottom-up DIB goes through the general reader: rows of 8 bytes.
  Dib dib24 = TopDown(2, 2, 24, 0, 0, 0);
  dib24.header.biHeight = 2;
  dib24.header.biCompression = gdi::BI_RGB;
  const std::uint8_t bgr[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  struct Case {
    const Dib* dib;
    const void* bits;
  } const cases[] = {{&dib32, argb}, {&dib16, rgb565}, {&dib24, bgr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dib->header.biBitCount);
    win32::HDC dc = win32::GetDC(window_);
    ASSERT_NE(dc, nullptr);
    const win32::RECT all{0, 0, 8, 4};
    EXPECT_EQ(win32::FillRect(dc, &all, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH))), 1);
    EXPECT_EQ(win32::SetStretchBltMode(dc, win32::COLORONCOLOR), win32::COLORONCOLOR);
    // Doubled into the right half.
    EXPECT_EQ(win32::StretchDIBits(dc, 4, 0, 4, 4, 0, 0, 2, 2, c.bits, Info(*c.dib), gdi::DIB_RGB_COLORS,
                                   win32::SRCCOPY),
              2);
    EXPECT_EQ(win32::ReleaseDC(window_, dc), 1);
    std::vector<std::uint32_t> expected(32, 0xFFFFFF);
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 8; ++x) expected[y * 8 + x] = colours[(y / 2) * 2 + (x - 4) / 2];
    EXPECT_EQ(Shown(), expected);
  }
}

TEST_F(WindowPaintTest, OnlyTheWindowsOwnDeviceContextDraws) {
  const std::uint32_t pixel = 0xFF123456;
  const Dib dib = TopDown(1, 1, 32, 0xFF0000, 0xFF00, 0xFF);
  win32::HDC screen = win32::GetDC(nullptr);
  EXPECT_EQ(win32::StretchDIBits(screen, 0, 0, 1, 1, 0, 0, 1, 1, &pixel, Info(dib), gdi::DIB_RGB_COLORS,
                                 win32::SRCCOPY),
            0);
  win32::HDC dc = win32::GetDC(window_);
  // A source rectangle outside the picture and a brush that is neither a
  // stock nor a solid brush are refused.
  EXPECT_EQ(win32::StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 2, 1, &pixel, Info(dib), gdi::DIB_RGB_COLORS, win32::SRCCOPY),
            0);
  const win32::RECT all{0, 0, 8, 4};
  EXPECT_EQ(win32::FillRect(dc, &all, reinterpret_cast<win32::HBRUSH>(&g_paints)), 0);
  // The window's device context describes the screen as the screen's does.
  EXPECT_EQ(win32::GetDeviceCaps(dc, win32::HORZRES), win32::GetDeviceCaps(screen, win32::HORZRES));
  win32::ReleaseDC(window_, dc);
  win32::ReleaseDC(nullptr, screen);
}

// A solid brush fills with its colour (COLORREF: red in the low byte) until
// it is deleted; after that FillRect refuses it.
TEST_F(WindowPaintTest, ASolidBrushFillsWithItsColourUntilDeleted) {
  const win32::HBRUSH brush = gdi::CreateSolidBrush(0x00563412u);
  ASSERT_NE(brush, nullptr);
  win32::HDC dc = win32::GetDC(window_);
  ASSERT_NE(dc, nullptr);
  const win32::RECT all{0, 0, 8, 4};
  EXPECT_EQ(win32::FillRect(dc, &all, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::BLACK_BRUSH))), 1);
  const win32::RECT right{4, 0, 8, 4};
  EXPECT_EQ(win32::FillRect(dc, &right, brush), 1);
  EXPECT_EQ(win32::ReleaseDC(window_, dc), 1);
  std::vector<std::uint32_t> expected(32, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) expected[y * 8 + x] = 0x123456;
  EXPECT_EQ(Shown(), expected);

  EXPECT_EQ(gdi::DeleteObject(brush), 1);
  dc = win32::GetDC(window_);
  EXPECT_EQ(win32::FillRect(dc, &all, brush), 0);
  win32::ReleaseDC(window_, dc);
}

// The window keeps its solid fills for a present that must paint them again:
// oldest first, without those a later fill covers, and only while the client
// area keeps the size they were made at.
TEST_F(WindowPaintTest, TheWindowKeepsItsSolidFillsWhileItsSizeStays) {
  const auto fills = [this] {
    std::vector<std::tuple<int, int, int, int, gdi::COLORREF>> out;
    for (const win32::SolidFill& fill : win32::SolidFillsOf(window_))
      out.emplace_back(fill.rect.left, fill.rect.top, fill.rect.right, fill.rect.bottom, fill.colour);
    return out;
  };
  using Fill = std::tuple<int, int, int, int, gdi::COLORREF>;
  const auto black = static_cast<win32::HBRUSH>(win32::GetStockObject(win32::BLACK_BRUSH));
  const auto white = static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH));
  win32::HDC dc = win32::GetDC(window_);
  const win32::RECT left{0, 0, 2, 4};
  const win32::RECT right{6, 0, 8, 4};
  const win32::RECT rightHalf{4, 0, 8, 4};
  EXPECT_EQ(win32::FillRect(dc, &left, black), 1);
  EXPECT_EQ(win32::FillRect(dc, &right, black), 1);
  EXPECT_EQ(win32::FillRect(dc, &rightHalf, white), 1);
  win32::ReleaseDC(window_, dc);
  EXPECT_EQ(fills(), (std::vector<Fill>{{0, 0, 2, 4, 0x000000}, {4, 0, 8, 4, 0xFFFFFF}}));

  ASSERT_TRUE(win32::SetWindowPos(window_, nullptr, 0, 0, 10, 4, win32::SWP_NOMOVE | win32::SWP_NOZORDER));
  EXPECT_TRUE(fills().empty());
  dc = win32::GetDC(window_);
  EXPECT_EQ(win32::FillRect(dc, &left, white), 1);
  win32::ReleaseDC(window_, dc);
  EXPECT_EQ(fills(), (std::vector<Fill>{{0, 0, 2, 4, 0xFFFFFF}}));
}

}  // namespace
