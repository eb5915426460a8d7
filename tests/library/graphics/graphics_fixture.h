#pragma once
// What every graphics test starts from: SDL's dummy video driver (the
// displays and modes the tests expect, whether or not the program runs
// under ctest, which sets it too), a windowed layer that has not started,
// Direct3D reporting no device (the normal run; switched on, Direct3D 9
// makes recording devices, which keep what the back end sends), the
// default settings and back-end state caches, no window borders painted,
// an empty display table and a fresh log; all of it restored afterwards, and
// a graphics system a test started is ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/modules/modules.h"
#include "tests/support/call_recording.h"
#include "tests/support/scoped_environment.h"

namespace RuZiv {
// The shapes' work buffers (library/graphics/prim/RzGraphicsWorkBuffer.h,
// not included: its WorkBuffer would meet the memory one's in a unity
// build of the tests).
void Graphics_WorkBuffer_ReleaseAll();
}  // namespace RuZiv

namespace graphics_test {

// The screen of the tests that read a whole back buffer: small enough that
// every pixel is compared.
inline constexpr int kTestScreenWidth = 64;
inline constexpr int kTestScreenHeight = 48;

// How many times the hardware present was reached.
inline int Presents() {
  const std::vector<std::string> calls = RuZiv::CallTrace_Get();
  return static_cast<int>(std::count(calls.begin(), calls.end(), "Graphics_Hardware_Present"));
}

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() {
    savedWindow_ = RuZiv::g_WindowState;
    savedSystem_ = RuZiv::g_SystemWin;
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_SystemWin.started = 0;
    d3d9::UseRecordingDevices(true);
    ResetGraphics();
    RuZiv::Log_ClearMemoryText();
    RuZiv::CallTrace_Clear();
  }
  ~GraphicsTest() override {
    RuZiv::Graphics_Terminate();
    RuZiv::Graphics_Hardware_Terminate();
    // A back end that drew shapes without the front end started keeps the
    // shapes' work buffers, which only the front end's end gives back.
    RuZiv::Graphics_WorkBuffer_ReleaseAll();
    RuZiv::GraphicsApi_DirectDraw_Release();
    ResetGraphics();
    directx::RestoreAvailability();
    d3d9::RestoreDeviceSwitches();
    win32::RestoreModuleExports();
    RuZiv::WinApi_UnbindAll();
    RuZiv::CallTrace_Clear();
    win32::CoUninitialize();
    RuZiv::g_WindowState = savedWindow_;
    RuZiv::g_SystemWin = savedSystem_;
  }

  static void ResetGraphics() {
    RuZiv::Graphics_Display_Release();
    RuZiv::g_DisplayTable = RuZiv::DisplayTable{0, 0, nullptr, -1, 0};
    RuZiv::g_GraphicsHardware = RuZiv::GraphicsHardwareState{1, 0, RuZiv::kGraphicsApiSoftware, 0, nullptr, 0};
    RuZiv::g_Direct3D11NotAllowed = 0;
    RuZiv::g_Direct3D9ExDisabled = 0;
    RuZiv::g_GraphicsScreen = RuZiv::GraphicsScreenState{};
    RuZiv::g_GraphicsState = RuZiv::GraphicsState{};
    RuZiv::g_GraphicsTextureTransformSent = 0;
    // The back ends' caches outlive their devices (a new device is sent
    // what they hold): each test starts with them as the program does.
    RuZiv::g_D3D9StateCache = RuZiv::D3D9StateCache{};
    RuZiv::g_D3D11StateCache = RuZiv::D3D11StateCache{};
    // Which window layout the presents painted the borders of.
    RuZiv::Graphics_Window_ForgetBorders();
  }

  // Binds the Windows table again after a test changed the exports.
  static void Rebind() {
    RuZiv::WinApi_UnbindAll();
    RuZiv::WinApi_EnsureBound();
  }

  static std::u16string Log() { return RuZiv::Log_GetMemoryText(); }
  static bool LogHas(const std::u16string& text) { return Log().find(text) != std::u16string::npos; }

 private:
  // SDL reads it when video first starts in the process, which may be in
  // any test.
  test_support::ScopedEnvironment videoDriver_{"SDL_VIDEODRIVER", "dummy"};
  RuZiv::WindowState savedWindow_;
  RuZiv::SystemWinState savedSystem_;
  // Tests follow the back-end calls through the record.
  test_support::CallRecording callRecording_;
};

}  // namespace graphics_test
