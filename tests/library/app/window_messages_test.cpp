// The main window's message handling: the character filter, the kept
// proportions while the frame is dragged, and activation's suspend and
// resume order.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "library/app/RzWindowApp.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputLife.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/messages.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/support/call_recording.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"

namespace core_test {
namespace {

using namespace RuZiv;

// What a batch of character messages left in the ring.
std::u16string DrainRing() {
  std::u16string units;
  char16_t character[2];
  for (int count = CharBuffer_GetForInputString(character, 1); count != 0;
       count = CharBuffer_GetForInputString(character, 1))
    units.append(character, static_cast<std::size_t>(count));
  return units;
}

class CharacterFilterTest : public ::testing::Test {
 protected:
  CharacterFilterTest() {
    g_WindowState = WindowState{};
    g_ImeFlags = ImeFlags{};
    CharBuffer_Init();
  }
  ~CharacterFilterTest() override {
    g_WindowState = WindowState{};
    g_ImeFlags = ImeFlags{};
  }
  static void Send(win32::UINT message, win32::WPARAM parameter) {
    Window_Procedure(nullptr, message, parameter, 0);
  }
  test_support::FakeClock clock;

 private:
  test_support::CallRecording callRecording_;
};

TEST_F(CharacterFilterTest, LineFeedBecomesReturnAndOtherControlsAreDropped) {
  for (win32::WPARAM unit : {0x0Au, 0x1Au, 0x41u, 0x08u, 0x09u, 0x0Du, 0x1Bu, 0x03u, 0x16u, 0x18u, 0x01u,
                             0x10u, 0x02u, 0x7Fu, 0x3042u})
    Send(win32::WM_CHAR, unit);
  EXPECT_EQ(DrainRing(), std::u16string(u"\x0D"
                                        u"A\x08\x09\x0D\x1B\x03\x16\x18\x01\x10\x7F\u3042"));
}

TEST_F(CharacterFilterTest, EditingKeysBecomeControlCodes) {
  for (win32::WPARAM key : {0x2Eu, 0x25u, 0x27u, 0x26u, 0x28u, 0x24u, 0x23u, 0x21u, 0x22u, 0x41u})
    Send(win32::WM_KEYDOWN, key);
  EXPECT_EQ(DrainRing(), std::u16string(u"\x10\x1D\x1C\x1E\x1F\x1A\x19\x17\x15"));
}

TEST_F(CharacterFilterTest, RepeatsWithin40MsCountOnceOnNewerSystems) {
  g_WindowState.osVersionCode = 0x10C;
  Send(win32::WM_KEYDOWN, 0x25);
  clock.AdvanceMilliseconds(39);
  Send(win32::WM_KEYDOWN, 0x25);  // dropped: same code within 40 ms
  clock.AdvanceMilliseconds(1);
  Send(win32::WM_KEYDOWN, 0x25);
  Send(win32::WM_KEYDOWN, 0x27);  // another code passes at once
  Send(win32::WM_CHAR, u'a');
  Send(win32::WM_CHAR, u'a');
  EXPECT_EQ(DrainRing(), std::u16string(u"\x1D\x1D\x1C"
                                        u"a"));

  // Older systems take every repeat.
  g_WindowState.osVersionCode = 0x10B;
  Send(win32::WM_CHAR, u'b');
  Send(win32::WM_CHAR, u'b');
  EXPECT_EQ(DrainRing(), u"bb");
}

TEST_F(CharacterFilterTest, InputMethodHoldsCharactersBack) {
  g_WindowState.osVersionCode = 0x10C;
  g_ImeFlags.open = 1;
  Send(win32::WM_CHAR, u'x');  // typed into the input method
  Send(win32::WM_CHAR, 0x08);  // control characters still pass
  g_ImeFlags.composing = 1;
  Send(win32::WM_CHAR, 0x0D);
  Send(win32::WM_KEYDOWN, 0x25);
  EXPECT_EQ(DrainRing(), std::u16string(u"\x08"));
}

struct ProportionCase {
  const char* name;
  win32::WPARAM edge;
  win32::RECT proposed;
  win32::RECT expected;
  double scale;
};

// A 640 x 480 image, a frame of 16 x 39 pixels, a 1920 x 1080 display.
TEST(WindowProportionTest, DraggedFrameKeepsTheImageProportions) {
  const ProportionCase cases[] = {
      // The wider shape drives: the width stays, the height follows.
      {"bottom-right wider", win32::WMSZ_BOTTOMRIGHT, {100, 100, 916, 639}, {100, 100, 916, 739}, 1.25},
      {"bottom-right taller", win32::WMSZ_BOTTOMRIGHT, {100, 100, 756, 859}, {100, 100, 1076, 859}, 1.5},
      {"left edge", win32::WMSZ_LEFT, {0, 100, 336, 639}, {0, 100, 336, 379}, 0.5},
      {"top edge", win32::WMSZ_TOP, {100, 0, 756, 279}, {100, 0, 436, 279}, 0.5},
      // Too small: 16 pixels on the shorter axis, 21 on the longer.
      {"top-left tiny", win32::WMSZ_TOPLEFT, {100, 100, 126, 149}, {89, 94, 126, 149}, 21.0 / 640},
      {"bottom-left tiny", win32::WMSZ_BOTTOMLEFT, {100, 100, 120, 140}, {83, 100, 120, 155}, 21.0 / 640},
      // Never larger than the display.
      {"right edge huge", win32::WMSZ_RIGHT, {0, 0, 5000, 519}, {0, 0, 1920, 1467}, 1904.0 / 640},
  };
  for (const ProportionCase& c : cases) {
    SCOPED_TRACE(c.name);
    win32::RECT rect = c.proposed;
    const double scale = Window_KeepProportions(c.edge, &rect, 16, 39, 1920, 1080, 640, 480);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_DOUBLE_EQ(scale, c.scale);
  }
}

// The calls activation makes, without the pump's own services.
std::vector<std::string> ActivationCalls() {
  std::vector<std::string> calls;
  for (const std::string& name : CallTrace_Get())
    if (name.find("Suspend") != std::string::npos || name.find("Resume") != std::string::npos ||
        name == "InputWin_Reacquire" || name == "Input_ApplyVibration" ||
        name == "Graphics_Hardware_OnActivate")
      calls.push_back(name);
  return calls;
}

const std::vector<std::string> kSuspendCalls = {"Movie_SuspendAll", "Sound_SuspendSounds",
                                                "Sound_SuspendSoftPlayers", "InputWin_Reacquire",
                                                "Input_ApplyVibration"};
const std::vector<std::string> kResumeCalls = {"Graphics_Hardware_OnActivate", "Movie_ResumeAll",
                                               "Sound_SuspendSounds",          "Sound_SuspendSoftPlayers",
                                               "InputWin_Reacquire",           "Input_ApplyVibration"};

// Stands in for the display-settings change and notes its arguments.
std::vector<std::pair<bool, win32::DWORD>> g_displayChanges;
win32::LONG RecordDisplayChange(win32::DEVMODEA* mode, win32::DWORD flags) {
  g_displayChanges.emplace_back(mode == nullptr, flags);
  return win32::DISP_CHANGE_SUCCESSFUL;
}

class ActivationTest : public WindowTest {
 protected:
  ~ActivationTest() override {
    if (!recordingDisplayChanges_) return;
    EndWindow();
    win32::RestoreModuleExports();
    WinApi_UnbindAll();
  }

  // Sends the display-settings changes to RecordDisplayChange for the rest
  // of the test. The table of Windows functions takes the stand-in only by
  // being unbound and bound again, which leaves its slots null meanwhile,
  // and the loader's threads read it from the moment Window_Create starts
  // them: so this comes before the window, and the table is given back only
  // once the window, and with it those threads, has ended.
  void RecordDisplayChanges() {
    EXPECT_EQ(Window_GetHwnd(), nullptr) << "the stand-in is bound before the window is made";
    win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&RecordDisplayChange));
    WinApi_UnbindAll();
    recordingDisplayChanges_ = true;
  }

 private:
  bool recordingDisplayChanges_ = false;
};

TEST_F(ActivationTest, DeactivationSuspendsAndActivationResumesInOrder) {
  ASSERT_EQ(Window_Create(), 0);
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
  EXPECT_EQ(Window_IsActive(), 0);
  EXPECT_EQ(ActivationCalls(), kSuspendCalls);
  // No change, nothing called.
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(ActivationCalls().empty());
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATE, win32::WA_ACTIVE, 0);
  EXPECT_EQ(Window_IsActive(), 1);
  EXPECT_EQ(ActivationCalls(), kResumeCalls);
}

TEST_F(ActivationTest, RunningInTheBackgroundKeepsSoundPlaying) {
  ASSERT_EQ(Window_Create(), 0);
  Window_SetRunInBackground(1);
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
  EXPECT_EQ(ActivationCalls(), (std::vector<std::string>{"InputWin_Reacquire", "Input_ApplyVibration"}));
}

TEST_F(ActivationTest, LeavingFullScreenOnTheSoftwarePathGivesTheDesktopItsModeAndMinimises) {
  RecordDisplayChanges();
  ASSERT_EQ(Window_Create(), 0);
  g_displayChanges.clear();
  g_WindowState.windowMode = 0;
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
  EXPECT_EQ(Window_IsActive(), 0);
  EXPECT_EQ(g_displayChanges, (std::vector<std::pair<bool, win32::DWORD>>{{true, 0}}));
  EXPECT_TRUE(win32::IsIconic(Window_GetHwnd()));
  g_WindowState.windowMode = 1;
}

TEST_F(ActivationTest, MovingTheWindowPausesUntilTheMoveEndsThroughThePump) {
  ASSERT_EQ(Window_Create(), 0);
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ENTERSIZEMOVE, 0, 0);
  EXPECT_EQ(Window_IsActive(), 0);
  EXPECT_EQ(ActivationCalls(), kSuspendCalls);

  // The end of the move is queued while the pump runs and replayed after
  // its message passes.
  CallTrace_Clear();
  win32::PostMessageA(Window_GetHwnd(), win32::WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(SystemWin_ProcessMessages(), 0);
  EXPECT_EQ(Window_IsActive(), 1);
  EXPECT_EQ(g_WindowState.activationCount, 0);
  EXPECT_EQ(ActivationCalls(), kResumeCalls);
}

TEST_F(ActivationTest, AnApplicationActivationAloneEndsAPausedPump) {
  ASSERT_EQ(Window_Create(), 0);
  const win32::HWND window = Window_GetHwnd();
  win32::SendMessageA(window, win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
  ASSERT_EQ(Window_IsActive(), 0);
  CallTrace_Clear();
  win32::PostMessageA(window, win32::WM_ACTIVATEAPP, win32::TRUE, 0);

  // A pump that stays paused is let go by a late WM_ACTIVATE, and the test
  // fails instead of hanging.
  std::atomic<bool> returned{false};
  std::atomic<bool> rescued{false};
  std::thread rescuer([&] {
    if (test_support::SpinUntil([&] { return returned.load(); })) return;
    rescued = true;
    win32::PostMessageA(window, win32::WM_ACTIVATE, win32::WA_ACTIVE, 0);
  });
  EXPECT_EQ(SystemWin_ProcessMessages(), 0);
  returned = true;
  rescuer.join();
  EXPECT_FALSE(rescued.load());
  EXPECT_EQ(Window_IsActive(), 1);
  EXPECT_EQ(ActivationCalls(), kResumeCalls);
}

TEST_F(ActivationTest, ClosingMakesEveryPumpReportTheEnd) {
  ASSERT_EQ(Window_Create(), 0);
  win32::PostMessageA(Window_GetHwnd(), win32::WM_CLOSE, 0, 0);
  EXPECT_EQ(SystemWin_ProcessMessages(), -1);
  EXPECT_EQ(g_WindowState.endingState, 4);
  EXPECT_EQ(SystemWin_ProcessMessages(), -1);
  EXPECT_EQ(Library_IsEndRequested(), 1);
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

using namespace RuZiv;

TEST_F(CharacterFilterTest, WheelTurnsAddUpUntilTheDirectionChanges) {
  const auto turn = [](int units) {
    return static_cast<win32::WPARAM>(static_cast<std::uint16_t>(units)) << 16;
  };
  for (int units : {120, 120, -120, -240}) Window_Procedure(nullptr, win32::WM_MOUSEWHEEL, turn(units), 0);
  EXPECT_EQ(g_WindowState.wheelVertical, -360);
  Window_Procedure(nullptr, win32::WM_MOUSEHWHEEL, turn(60), 0);
  EXPECT_EQ(g_WindowState.wheelHorizontal, 60);
  // Neither the screen saver nor the monitor power-down starts.
  EXPECT_EQ(Window_Procedure(nullptr, win32::WM_SYSCOMMAND, win32::SC_SCREENSAVE, 0), 1);
  EXPECT_EQ(Window_Procedure(nullptr, win32::WM_SYSCOMMAND, win32::SC_MONITORPOWER | 2, 0), 1);
}

TEST_F(ActivationTest, MouseButtonsReachInputAndDraggingKeepsProportions) {
  ASSERT_EQ(Window_Create(), 0);
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_RBUTTONDOWN, 0, win32::MAKELPARAM(10, 20));
  win32::SendMessageA(Window_GetHwnd(), win32::WM_RBUTTONUP, 0, win32::MAKELPARAM(10, 20));
  std::vector<std::string> input;
  for (const std::string& name : CallTrace_Get())
    if (name.rfind("Input_LogMouse", 0) == 0) input.push_back(name);
  EXPECT_EQ(input, (std::vector<std::string>{"Input_LogMouseClick", "Input_LogMouseButtonEvent",
                                             "Input_LogMouseButtonEvent"}));

  Window_SetResizable(1, 1);
  win32::RECT window{};
  win32::GetWindowRect(Window_GetHwnd(), &window);
  const win32::RECT client = ClientRect();
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  win32::RECT proposed{window.left, window.top, window.left + 320 + frameWidth,
                       window.top + 400 + frameHeight};
  win32::SendMessageA(Window_GetHwnd(), win32::WM_SIZING, win32::WMSZ_BOTTOMRIGHT,
                      reinterpret_cast<win32::LPARAM>(&proposed));
  // The taller shape drives: 400 high at 4:3.
  EXPECT_EQ(proposed.right - proposed.left - frameWidth, 533);
  EXPECT_EQ(proposed.bottom - proposed.top - frameHeight, 400);
  EXPECT_DOUBLE_EQ(g_WindowState.scaleX, 400.0 / 480);
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

using namespace RuZiv;

TEST_F(CharacterFilterTest, PartialPaintsPresentAtMostEvery64Ms) {
  g_SystemWin.started = 1;
  g_WindowState.clientRect = {100, 100, 740, 580};
  // The game's back screen as the draw target (graphics is not started
  // here, so it is put in place rather than selected).
  const ObjectHandle savedTarget = g_GraphicsState.drawTargets[0];
  g_GraphicsState.drawTargets[0] = kDrawTargetBackScreen;
  const auto presents = [] {
    const std::vector<std::string> calls = CallTrace_Get();
    return std::count(calls.begin(), calls.end(), "Graphics_Screen_FlipFromSystem");
  };
  CallTrace_Clear();
  const win32::RECT whole{0, 0, 640, 480};
  const win32::RECT part{0, 0, 10, 10};
  Window_OnPaint(nullptr, &whole, 0);
  EXPECT_EQ(presents(), 1);
  Window_OnPaint(nullptr, &part, 0);  // marks a repaint pending
  clock.AdvanceMilliseconds(64);
  Window_OnPaint(nullptr, &part, 0);
  EXPECT_EQ(presents(), 1);
  clock.AdvanceMilliseconds(1);
  Window_OnPaint(nullptr, &part, 0);
  EXPECT_EQ(presents(), 2);
  EXPECT_EQ(g_WindowState.painted, 1);
  g_GraphicsState.drawTargets[0] = savedTarget;
  g_SystemWin.started = 0;
}

}  // namespace
}  // namespace core_test
