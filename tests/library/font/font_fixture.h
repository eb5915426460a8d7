#pragma once
// The font system started on an active (stand-in) window, with the loader
// ready for asynchronous creations; everything is stopped and restored
// afterwards, the stand-in DLLs' exports included.

#include <gtest/gtest.h>

#include <cstdint>

#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/support/call_recording.h"

namespace font_test {

// The colour most tests draw their text in.
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

class FontTest : public core_test::LoaderTest {
 protected:
  FontTest() {
    savedWindow_ = RuZiv::g_WindowState;
    savedScreen_ = RuZiv::g_GraphicsScreen;
    savedNarrowCodePage_ = RuZiv::g_NarrowCodePage;
    RuZiv::CharCode_InitDefaults();
    savedCharSetId_ = RuZiv::CharCode_GetCharSetId();
    // A live, active window: the layer makes no font once its window is
    // destroyed, and a layer shut down earlier in the process (a whole game
    // run by another test) leaves its window marked so.
    RuZiv::g_WindowState.active = 1;
    RuZiv::g_WindowState.windowDestroyed = 0;
    RuZiv::g_FontCreateSettings = {};
    RuZiv::g_DefaultFontParams = {};
  }
  ~FontTest() override {
    RuZiv::Font_TerminateSystem();
    RuZiv::Library_SetAsyncLoading(0);
    // The workers end before the bound table is emptied under them.
    FinishLoader();
    RuZiv::g_FontCreateSettings = {};
    RuZiv::g_DefaultFontParams = {};
    RuZiv::g_WindowState = savedWindow_;
    RuZiv::g_GraphicsScreen = savedScreen_;
    RuZiv::g_NarrowCodePage = savedNarrowCodePage_;
    RuZiv::CharCode_SetCharSetId(savedCharSetId_);
    win32::RestoreModuleExports();
    RuZiv::WinApi_UnbindAll();
  }

  // The graphics system starts the font system with itself; a test that
  // started graphics finds it running.
  static void Start() {
    if (RuZiv::g_FontSystemInitialized != 0) return;
    ASSERT_EQ(RuZiv::Font_InitializeSystem(), 0);
  }

  // Binds the stand-ins again after an export changed. The table is empty
  // for a moment, so no worker of the loader may be running: change
  // exports before StartLoader.
  void Rebind() {
    ASSERT_FALSE(LoaderStarted()) << "the loader's workers call through the table being rebound";
    RuZiv::WinApi_UnbindAll();
    RuZiv::WinApi_BindAll();
  }

 private:
  // Tests follow the default font's text and the texture path's calls
  // through the record.
  test_support::CallRecording callRecording_;
  RuZiv::WindowState savedWindow_;
  RuZiv::GraphicsScreenState savedScreen_;
  int savedNarrowCodePage_;
  int savedCharSetId_;
};

}  // namespace font_test
