// The layer's life cycle: the start-up and shutdown order, a failed
// start-up, the pump's end report, the waits and the clipboard.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/app/RzLibrary.h"
#include "library/app/RzWindowApp.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/windows/display_settings.h"
#include "tests/support/layer_log_folder.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"

namespace core_test {
namespace {

using namespace RuZiv;

// The calls every pump makes (start-up and shutdown pump on the way), the
// mask's switch that follows every move of the window, and the frames and
// the front-screen timer of the graphics start.
const std::set<std::string> kIncidentalCalls = {"Mask_SetEnabled",
                                                "Graphics_Hardware_Present",
                                                "Graphics_FrontScreenTimer_Start",
                                                "Sound_UpdateStreams",
                                                "Sound_UpdateSoftPlayers",
                                                "Sound_PrunePlayingList",
                                                "Sound_DeleteFinishedAutoDelete",
                                                "Graphics_Hardware_PumpPending",
                                                "Sound_UpdateMusicHandles",
                                                "Input_PollKeyboard",
                                                "Input_UpdateVibrationTimers",
                                                "Sound_RestartOutputOnDeviceChange",
                                                "InputString_Process"};

std::vector<std::string> ModuleCalls() {
  std::vector<std::string> calls = CallTrace_Get();
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& name) { return kIncidentalCalls.count(name) != 0; }),
              calls.end());
  return calls;
}

const std::vector<std::string> kStartupCalls = {
    "Graphics_Restore_SetHandler", "Input_Start", "SoundConvert_InitializeSystem", "Sound_InitializeSystem",
    "SoftImage_Initialize", "Movie_InitializeSystem", "Graphics_Initialize",
    // The defaults select the front screen.
    "Graphics_DrawTarget_Set", "CharBuffer_Init", "Graphics_DrawTarget_Set", "Graphics_DrawTarget_Set",
    "Model_InitializeSystem", "Live2D_InitializeSystem"};

const std::vector<std::string> kShutdownCalls = {"SoftImage_DeleteAll",
                                                 "Live2D_TerminateSystem",
                                                 "Sound_EndMusicFilePlayback",
                                                 "Model_TerminateSystem",
                                                 "Graphics_Terminate",
                                                 // The graphics end frees the mask screen.
                                                 "Mask_ReleaseScreen",
                                                 "SoftImage_Terminate",
                                                 "Movie_TerminateSystem",
                                                 "Input_End",
                                                 "Ime_End",
                                                 "Sound_TerminateSystem",
                                                 "SoundConvert_TerminateSystem"};

// Where each text appears in the log; npos when missing.
std::size_t Position(const std::u16string& log, const char16_t* text) { return log.find(text); }

class LibraryLifeTest : public WindowTest {
 protected:
  LibraryLifeTest() {
    test_support::UseLogFolder(folder_);
    CallTrace_Clear();
  }
  ~LibraryLifeTest() override {
    Library_Shutdown();
    CallTrace_Clear();
    test_support::UseProgramLogFolder();
  }
  std::string LogFile() const { return folder_.ReadFile("Log.txt"); }

  test_support::TempDir folder_;
};

TEST_F(LibraryLifeTest, StartsAndEndsItsModulesInOrder) {
  ASSERT_EQ(Library_Start(), 0);
  EXPECT_EQ(ModuleCalls(), kStartupCalls);
  EXPECT_EQ(g_SystemWin.started, 1);
  EXPECT_EQ(g_SystemWin.startupUnderway, 0);
  EXPECT_NE(Window_GetHwnd(), nullptr);
  EXPECT_EQ(Graphics_DrawTarget_Get(), -4);
  // The base-image module is up: a second start is refused.
  EXPECT_EQ(BaseImage_Initialize(), -1);
  const std::u16string log = Log_GetMemoryText();
  const std::size_t begun = Position(log, u"ＲｕＺｉｖの初期化処理開始");
  const std::size_t window = Position(log, u"ウインドウの作成に成功しました");
  const std::size_t ended = Position(log, u"ＲｕＺｉｖの初期化処理終了");
  ASSERT_NE(ended, std::u16string::npos);
  EXPECT_LT(begun, window);
  EXPECT_LT(window, ended);

  // A second start changes nothing.
  CallTrace_Clear();
  EXPECT_EQ(Library_Start(), 0);
  EXPECT_TRUE(ModuleCalls().empty());

  EXPECT_EQ(Library_Shutdown(), 0);
  EXPECT_EQ(ModuleCalls(), kShutdownCalls);
  EXPECT_EQ(g_SystemWin.started, 0);
  EXPECT_EQ(Window_GetHwnd(), nullptr);
  // ... and down again: ending it once more is refused.
  EXPECT_EQ(BaseImage_Terminate(), -1);
  // A second end does nothing either.
  CallTrace_Clear();
  EXPECT_EQ(Library_Shutdown(), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
}

TEST_F(LibraryLifeTest, CleanCycleLeavesAnEmptyLeakDump) {
  ASSERT_EQ(Library_Start(), 0);
  ASSERT_EQ(Library_Shutdown(), 0);
  const std::string log = LogFile();
  const std::size_t dump = log.find("Alloc memory dump");
  ASSERT_NE(dump, std::string::npos);
  const std::size_t totals = log.find("Total size:", dump);
  ASSERT_NE(totals, std::string::npos);
  // Nothing between the heading and the totals: no live block.
  const std::string between = log.substr(dump, totals - dump);
  EXPECT_EQ(std::count(between.begin(), between.end(), '\n'), 1) << between;
  EXPECT_NE(log.find("Total size:0(0.000kb)  Alloc num:0", totals), std::string::npos) << log.substr(totals);
}

struct StartFailure {
  const char* module;
  // The last module called: nothing after it starts, nothing before it ends.
  std::size_t callsMade;
};

TEST_F(LibraryLifeTest, FailedStartLeavesWhatStartedAndReportsIt) {
  for (const StartFailure failure :
       {StartFailure{"Input_Start", 2}, StartFailure{"Graphics_Initialize", 7}}) {
    SCOPED_TRACE(failure.module);
    CallTrace_Clear();
    CallTrace_SetResult(failure.module, -1);
    EXPECT_EQ(Library_Start(), -1);
    EXPECT_EQ(ModuleCalls(),
              std::vector<std::string>(kStartupCalls.begin(), kStartupCalls.begin() + failure.callsMade));
    EXPECT_EQ(g_SystemWin.started, 0);
    EXPECT_EQ(g_SystemWin.startupUnderway, 0);
    EXPECT_NE(Position(Log_GetMemoryText(), u"ＲｕＺｉｖの初期化処理失敗"), std::u16string::npos);
    // The window stays up: a failed start ends nothing it started.
    EXPECT_NE(Window_GetHwnd(), nullptr);
    g_WindowState.quit = 0;
    Window_Destroy();
    g_WindowState.mainWindow = nullptr;
    AsyncJob_Stop();
  }
}

TEST_F(LibraryLifeTest, AfterTheUserClosesTheWindowEveryPumpReportsTheEnd) {
  ASSERT_EQ(Library_Start(), 0);
  EXPECT_EQ(Library_PumpMessages(), 0);
  win32::PostMessageA(Window_GetHwnd(), win32::WM_CLOSE, 0, 0);
  EXPECT_EQ(Library_PumpMessages(), -1);
  EXPECT_EQ(g_WindowState.endingState, 4);
  EXPECT_EQ(Library_PumpMessages(), -1);
  EXPECT_EQ(Library_IsEndRequested(), 1);
  EXPECT_EQ(Library_Shutdown(), 0);
}

TEST_F(LibraryLifeTest, ClipboardCarriesUtf16Text) {
  ASSERT_EQ(Library_Start(), 0);
  const char16_t text[] = u"コピー text";
  EXPECT_EQ(Clipboard_WriteText(text), 0);
  EXPECT_EQ(Clipboard_ReadText(nullptr, 0), static_cast<int>(sizeof text) + 1);
  char16_t read[32] = {};
  EXPECT_EQ(Clipboard_ReadText(read, sizeof read), 0);
  EXPECT_EQ(std::u16string(read), std::u16string(text));
  EXPECT_EQ(Clipboard_WriteText(u""), 0);
  EXPECT_EQ(Clipboard_ReadText(nullptr, 0), -1);
}

// Another program may put a longer text on the clipboard between the size
// query and the copy: the copy keeps to the buffer it was given.
TEST_F(LibraryLifeTest, ClipboardTextThatGrewIsCutToTheBuffer) {
  ASSERT_EQ(Library_Start(), 0);
  ASSERT_EQ(Clipboard_WriteText(u"short"), 0);
  const int bytes = Clipboard_ReadText(nullptr, 0);
  ASSERT_EQ(bytes, 13);
  const std::u16string grown(200, u'x');
  ASSERT_EQ(Clipboard_WriteText(grown.c_str()), 0);

  // A buffer with room to spare behind the part the caller offers shows
  // what was written past it.
  char16_t read[256];
  std::fill(std::begin(read), std::end(read), u'#');
  EXPECT_EQ(Clipboard_ReadText(read, bytes), 0);
  EXPECT_EQ(std::u16string(read), u"xxxxx");
  EXPECT_EQ(std::u16string(read + 6, 3), u"###");

  EXPECT_EQ(Clipboard_ReadText(read, 1), -1);  // not even a terminator fits
  EXPECT_EQ(Clipboard_ReadText(read, 2), 0);
  EXPECT_EQ(read[0], u'\0');
}

// A clock that moves a little at every read of the test's own thread, so
// that spinning ends. A thread an earlier test left winding down reads and
// sleeps on the same clock; it neither moves nor counts here, so the
// figures are the wait's alone. Such a thread may still be inside one of
// the clock's calls as a test ends, so the clock is made once and never
// destroyed; each test takes it over for its own span (CreepingClockInUse).
class CreepingClock : public test_support::FakeClock {
 public:
  std::int64_t MonotonicNanoseconds() override {
    if (std::this_thread::get_id() == owner_) AdvanceNanoseconds(1000);
    return FakeClock::MonotonicNanoseconds();
  }
  void Sleep(win32::DWORD milliseconds) override {
    if (std::this_thread::get_id() == owner_) {
      FakeClock::Sleep(milliseconds);
    } else {
      std::this_thread::yield();
    }
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
};

class CreepingClockInUse {
 public:
  CreepingClockInUse() : clock_(Shared()), sleptBefore_(clock_.SleptMilliseconds()) {
    win32::SetClockSource(&clock_);
  }
  ~CreepingClockInUse() { win32::SetClockSource(nullptr); }
  CreepingClockInUse(const CreepingClockInUse&) = delete;
  CreepingClockInUse& operator=(const CreepingClockInUse&) = delete;

  // What Sleep was asked to wait since this test took the clock over.
  std::int64_t SleptMilliseconds() const { return clock_.SleptMilliseconds() - sleptBefore_; }

 private:
  static CreepingClock& Shared() {
    static CreepingClock* const clock = [] {
      auto* made = new CreepingClock();  // takes the platform clock over...
      win32::SetClockSource(nullptr);    // ...which only a test in use keeps
      return made;
    }();
    return *clock;
  }

  CreepingClock& clock_;
  const std::int64_t sleptBefore_;
};

struct WaitCase {
  int milliseconds;
  // Sleeps of 1 ms until 4 ms before the end; only spinning after that.
  std::int64_t slept;
};

TEST(LibraryWaitTest, SleepsUntilFourMsBeforeTheEndThenSpins) {
  for (const WaitCase c :
       {WaitCase{0, 0}, WaitCase{3, 0}, WaitCase{4, 0}, WaitCase{10, 6}, WaitCase{100, 96}}) {
    SCOPED_TRACE(c.milliseconds);
    CreepingClockInUse clock;
    Clock_Setup();
    const std::uint64_t start = Clock_GetMicroseconds();
    EXPECT_EQ(Library_WaitMs(c.milliseconds), 0);
    const std::uint64_t waited = Clock_GetMicroseconds() - start;
    EXPECT_EQ(clock.SleptMilliseconds(), c.slept);
    EXPECT_GE(waited, static_cast<std::uint64_t>(c.milliseconds) * 1000);
    EXPECT_LE(waited, static_cast<std::uint64_t>(c.milliseconds) * 1000 + 10);
  }
}

TEST(LibraryWaitTest, EndsEarlyWhenThePumpReportsTheEnd) {
  CreepingClockInUse clock;
  Clock_Setup();
  g_WindowState.quit = 1;
  const std::uint64_t start = Clock_GetMicroseconds();
  EXPECT_EQ(Library_WaitMs(50), 0);
  EXPECT_LT(Clock_GetMicroseconds() - start, 1000u);
  EXPECT_EQ(clock.SleptMilliseconds(), 0);
  g_WindowState.quit = 0;
}

TEST(LibraryWaitTest, WaitsAboutAsLongAsAskedOnTheRealClock) {
  Clock_Setup();
  const std::uint64_t start = Clock_GetMicroseconds();
  EXPECT_EQ(Library_WaitMs(30), 0);
  const std::uint64_t waited = Clock_GetMicroseconds() - start;
  EXPECT_GE(waited, 30000u);
  EXPECT_LT(waited, 2000000u);
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

using namespace RuZiv;

// The fatal exit ends the process, so it runs in a new start of this test
// program: a forked copy of a program whose earlier tests already started
// and ended the layer would inherit their state and only one thread.
TEST_F(LibraryLifeTest, FatalExitLogsTheTextEndsTheLayerAndExitsWithMinusOne) {
  constexpr char kLogFolder[] = "FATAL_EXIT_TEST_LOG_FOLDER";
  if (test_support::InFreshTestProcess()) {
    test_support::UseLogFolder(std::filesystem::path(std::getenv(kLogFolder)));
    Library_Start();
    Library_FailWithFormat(u"読めません: %s (%d)", u"a.png", 7);
    return;
  }
  const test_support::FreshRun run = test_support::RunTestAfresh({{kLogFolder, folder_.path().string()}});
  ASSERT_TRUE(run.ended) << run.output;
  EXPECT_EQ(run.exitCode, 255) << run.output;
  const std::string log = LogFile();
  EXPECT_NE(log.find(reinterpret_cast<const char*>(u8"読めません: a.png (7)")), std::string::npos);
  EXPECT_NE(log.find("Alloc memory dump"), std::string::npos);
}

// The paused pump's wait between two passes.
constexpr win32::DWORD kPausedPumpWaitMs = 24;

// A clock that moves only as the test's thread sleeps (the layer's other
// threads sleep for real and move nothing), and that gives the window the
// focus back during the paused pump's `activateAt`-th wait, as the user
// would while the pump waits. A pump that misses the activation gets a
// quit at the 100th wait, so that the test fails instead of hanging.
class ActivatingClock : public test_support::FakeClock {
 public:
  // Counts the waits from now on.
  void ActivateAt(win32::HWND window, int activateAt) {
    window_ = window;
    activateAt_ = activateAt;
    pausedWaits_ = 0;
  }
  int PausedWaits() const { return pausedWaits_; }

  void Sleep(win32::DWORD milliseconds) override {
    if (std::this_thread::get_id() != owner_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      return;
    }
    FakeClock::Sleep(milliseconds);
    if (milliseconds != kPausedPumpWaitMs || window_ == nullptr) return;
    ++pausedWaits_;
    if (pausedWaits_ == activateAt_) win32::PostMessageA(window_, win32::WM_ACTIVATE, win32::WA_ACTIVE, 0);
    if (pausedWaits_ == 100) win32::PostQuitMessage(0);
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  win32::HWND window_ = nullptr;
  int activateAt_ = 0;
  int pausedWaits_ = 0;
};

TEST_F(LibraryLifeTest, InactiveWindowKeepsThePumpUntilItIsActiveAgain) {
  ActivatingClock clock;
  ASSERT_EQ(Library_Start(), 0);
  win32::SendMessageA(Window_GetHwnd(), win32::WM_ACTIVATE, win32::WA_INACTIVE, 0);
  ASSERT_EQ(Window_IsActive(), 0);
  EXPECT_EQ(Window_MustWaitWhileInactive(), 1);
  clock.ActivateAt(Window_GetHwnd(), 3);
  EXPECT_EQ(Library_PumpMessages(), 0);
  // (An inactive window would keep the wait below.)
  ASSERT_EQ(Window_IsActive(), 1);
  EXPECT_EQ(Window_WaitWhileInactive(), 0);
  // It waited while inactive, up to the activation, and then only for the
  // passes that take what came meanwhile: the activation itself, a tick of
  // the front-screen timer, and a last pass that finds nothing.
  EXPECT_GE(clock.PausedWaits(), 3);
  EXPECT_LE(clock.PausedWaits(), 3 + 3);
  // Ended on the clock it started on.
  EXPECT_EQ(Library_Shutdown(), 0);
}

TEST_F(LibraryLifeTest, DesktopDepthOf24BitsClosesTheWindow) {
  ASSERT_EQ(Library_Start(), 0);
  CallTrace_Clear();
  win32::SendMessageA(Window_GetHwnd(), win32::WM_DISPLAYCHANGE, 16, 0);
  EXPECT_EQ(ModuleCalls(), std::vector<std::string>{"Movie_ResumeAll"});
  win32::SendMessageA(Window_GetHwnd(), win32::WM_DISPLAYCHANGE, 24, 0);
  EXPECT_EQ(Window_IsClosePosted(), 1);
  EXPECT_EQ(Library_PumpMessages(), -1);
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

using namespace RuZiv;

struct FullScreenCase {
  const char* name;
  int hardwareAllowed;
  std::vector<DisplayModeRecord> modes;
  int colorBits;  // the request after the check
  int fallback;
};

// The display switches to any mode it is asked for.
win32::LONG AcceptAnyMode(win32::DEVMODEA*, win32::DWORD) { return win32::DISP_CHANGE_SUCCESSFUL; }

// The display the window opens on offers exactly these modes.
void OfferModes(std::vector<DisplayModeRecord>& modes) {
  Graphics_Display_Setup();
  DisplayRecord& display = g_DisplayTable.displays[Graphics_Display_CurrentIndex()];
  display.modes = modes.data();
  display.modeCount = static_cast<int>(modes.size());
}

TEST_F(LibraryLifeTest, FullScreenDefaultRequestFallsBackOn32Bits) {
  FullScreenCase cases[] = {
      {"16 bits there", 1, {{640, 480, 16, 60}}, 16, 0},
      {"hardware: fallback", 1, {{640, 480, 32, 60}}, 16, 1},
      {"software: new request", 0, {{640, 480, 32, 60}}, 32, 0},
      // Ends even when no mode of that size exists at all.
      {"no mode at all", 1, {}, 16, 1},
  };
  win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&AcceptAnyMode));
  WinApi_UnbindAll();
  for (FullScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowState.windowMode = 0;
    g_GraphicsScreen = GraphicsScreenState{};
    Graphics_Screen_SetMode(640, 480, 16, 60);
    g_GraphicsHardware.hardwareAllowed = c.hardwareAllowed;
    OfferModes(c.modes);
    Log_ClearMemoryText();
    ASSERT_EQ(Library_Start(), 0);
    EXPECT_EQ(Graphics_Screen_GetColorBits(), c.colorBits);
    EXPECT_EQ(g_GraphicsScreen.use32BitFallback, c.fallback);
    EXPECT_NE(Log_GetMemoryText().find(u"設定されている画面設定 640x480 16bit color"), std::u16string::npos);
    EXPECT_EQ(Library_Shutdown(), 0);
  }
  win32::RestoreModuleExports();
  WinApi_UnbindAll();
  g_GraphicsHardware = GraphicsHardwareState{};
}

}  // namespace
}  // namespace core_test
