// Windows on SDL's dummy driver: classes, frames, rectangles, the messages
// changes send, destruction, and finding windows in this and another
// process.

#include "platform/win32/windows/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/messages.h"
#include "tests/support/current_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

struct Sent {
  win32::UINT message;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};

// A window procedure is a plain function with no way to reach the fixture, so the record is
// global. Tests clear it just before the step they look at.
std::vector<Sent> g_sent;

// Notes the message before passing it on, so messages sent from within the default handling come
// after the one that caused them.
win32::LRESULT Recording(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
  g_sent.push_back({message, wParam, lParam});
  return win32::DefWindowProcA(window, message, wParam, lParam);
}

// Gives a test its own window class, whose procedure is Recording, and destroys the windows made
// through Create when the test ends.
class StandInWindowTest : public ::testing::Test {
 protected:
  StandInWindowTest() {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before the first window makes SDL start its video.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // With the search kept to this process, a copy of the tests running at the same time cannot
    // supply a window to FindWindowA.
    win32::SetWindowSearchAcrossProcesses(false);
    // Process id and test name keep the class name apart from those of other tests and other runs.
    className_ = "StandIn" + std::to_string(getpid()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Recording;
    windowClass.lpszClassName = className_.c_str();
    EXPECT_NE(win32::RegisterClassExA(&windowClass), 0);
    g_sent.clear();
  }
  // Windows go before their class, since UnregisterClassA fails while the class still has one. The
  // IsWindow check passes over windows a test has already destroyed.
  ~StandInWindowTest() override {
    for (win32::HWND window : windows_) {
      if (win32::IsWindow(window)) win32::DestroyWindow(window);
    }
    win32::UnregisterClassA(className_.c_str(), nullptr);
    win32::SetWindowSearchAcrossProcesses(true);
  }

  // Position and size are those of the outer frame; the client area is what the style's frame
  // leaves of it. Without WS_VISIBLE in the style the window starts hidden.
  win32::HWND Create(win32::DWORD style, win32::DWORD exStyle, int x, int y, int width, int height) {
    win32::HWND window = win32::CreateWindowExA(exStyle, className_.c_str(), "title", style, x, y, width,
                                                height, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
  }

  // Looks through everything since the last clear and tells neither how often nor in which order a
  // message came.
  static bool WasSent(win32::UINT message) {
    for (const Sent& sent : g_sent) {
      if (sent.message == message) return true;
    }
    return false;
  }

  std::string className_;
  std::vector<win32::HWND> windows_;
};

// The frame is the same on the left, right and bottom: 3 with a caption, 8 with a thick frame, 1
// with a bare border. A caption adds 23 more at the top, so 3 + 23 = 26 and 8 + 23 = 31.
// WS_SYSMENU alone adds nothing.
TEST(StandInFrames, AdjustWindowRectExAddsTheFrameOfTheStyle) {
  struct Case {
    win32::DWORD style;
    win32::RECT expected;
  } const cases[] = {
      {win32::WS_POPUP, {0, 0, 100, 50}},
      {win32::WS_POPUP | win32::WS_SYSMENU, {0, 0, 100, 50}},
      {win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU, {-3, -26, 103, 53}},
      {win32::WS_POPUP | win32::WS_CAPTION | win32::WS_THICKFRAME, {-8, -31, 108, 58}},
      {win32::WS_POPUP | win32::WS_BORDER, {-1, -1, 101, 51}},
  };
  for (const Case& c : cases) {
    // The call changes the rectangle in place, so a new one is needed for each case.
    win32::RECT rect{0, 0, 100, 50};
    ASSERT_TRUE(win32::AdjustWindowRectEx(&rect, c.style, win32::FALSE, win32::WS_EX_WINDOWEDGE));
    EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
    EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
    EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
  }
}

TEST_F(StandInWindowTest, TheSdlWindowShowsTheClientArea) {
  const win32::DWORD style = win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU;
  // This style's frame takes 3 + 3 of the width and 26 + 3 of the height: 646 x 509 leaves 640 x
  // 480, with the client's corner at (100 + 3, 50 + 26) = (103, 76).
  win32::HWND window = Create(style, win32::WS_EX_WINDOWEDGE, 100, 50, 646, 509);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WasSent(win32::WM_CREATE));
  win32::RECT client{};
  ASSERT_TRUE(win32::GetClientRect(window, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  win32::POINT origin{0, 0};
  win32::ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, 103);
  EXPECT_EQ(origin.y, 76);
  win32::ScreenToClient(window, &origin);
  EXPECT_EQ(origin.x, 0);

  win32::NativeWindowView view{};
  ASSERT_TRUE(win32::DescribeNativeWindow(window, &view));
  // The same numbers as the client area above: the frame lies outside what SDL counts as the
  // window.
  EXPECT_EQ(view.x, 103);
  EXPECT_EQ(view.y, 76);
  EXPECT_EQ(view.width, 640);
  EXPECT_EQ(view.height, 480);
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(view.decorated);
  EXPECT_FALSE(view.resizable);

  EXPECT_FALSE(win32::ShowWindow(window, win32::SW_SHOW));  // was hidden
  ASSERT_TRUE(win32::DescribeNativeWindow(window, &view));
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(win32::IsWindowVisible(window));

  win32::HWND popup = Create(win32::WS_POPUP, win32::WS_EX_TOPMOST, 0, 0, 200, 100);
  ASSERT_TRUE(win32::DescribeNativeWindow(popup, &view));
  EXPECT_FALSE(view.decorated);
  EXPECT_TRUE(view.alwaysOnTop);
  // The caption brings the decoration and the thick frame the resizing: the first window had a
  // caption alone and was not resizable.
  win32::HWND sizable = Create(win32::WS_POPUP | win32::WS_CAPTION | win32::WS_THICKFRAME, 0, 0, 0, 200, 100);
  ASSERT_TRUE(win32::DescribeNativeWindow(sizable, &view));
  EXPECT_TRUE(view.decorated);
  EXPECT_TRUE(view.resizable);
  EXPECT_FALSE(view.alwaysOnTop);
}

// What SDL confines the pointer to in the window: x, y, width and height in
// the window's own coordinates, or all 0 when it is free there.
std::vector<int> MouseRectOf(win32::HWND window) {
  win32::NativeWindowView view{};
  EXPECT_TRUE(win32::DescribeNativeWindow(window, &view));
  // An unconfined pointer gives four zeros, which no real overlap can, as that has a width and
  // height above 0.
  if (!view.mouseConfined) return {0, 0, 0, 0};
  return {view.mouseX, view.mouseY, view.mouseWidth, view.mouseHeight};
}

TEST_F(StandInWindowTest, ClipCursorConfinesThePointerToThePartOfTheRectangleOverEachWindow) {
  // The clip outlives the windows it was set for. A destructor lifts it even when a failed ASSERT
  // leaves the test early.
  struct FreeTheCursor {
    ~FreeTheCursor() { win32::ClipCursor(nullptr); }
  } freeTheCursor;
  // Client areas (100, 50)-(300, 150) and (500, 500)-(550, 550).
  const win32::HWND window = Create(win32::WS_POPUP, 0, 100, 50, 200, 100);
  const win32::HWND other = Create(win32::WS_POPUP, 0, 500, 500, 50, 50);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(MouseRectOf(window), (std::vector<int>{0, 0, 0, 0}));

  // Expected values are the overlap less the window's corner. For "across an edge", the clip meets
  // the first window in (280, 140)-(300, 150), which is {180, 90, 20, 10} inside it, and the
  // second in (500, 500)-(520, 520), which is {0, 0, 20, 20}. Right and bottom edges are
  // exclusive, so a clip ending at (100, 50) only touches the first window and leaves the pointer
  // free there.
  const struct {
    const char* name;
    win32::RECT clip;
    std::vector<int> inWindow;
    std::vector<int> inOther;
  } cases[] = {
      {"inside the first", {120, 60, 220, 110}, {20, 10, 100, 50}, {0, 0, 0, 0}},
      {"exactly the first", {100, 50, 300, 150}, {0, 0, 200, 100}, {0, 0, 0, 0}},
      {"the whole screen", {0, 0, 1024, 768}, {0, 0, 200, 100}, {0, 0, 50, 50}},
      {"across an edge", {280, 140, 520, 520}, {180, 90, 20, 10}, {0, 0, 20, 20}},
      {"beside both", {0, 0, 100, 50}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(win32::ClipCursor(&c.clip));
    EXPECT_EQ(MouseRectOf(window), c.inWindow);
    EXPECT_EQ(MouseRectOf(other), c.inOther);
  }

  // The rectangle stays where it is on the screen while the window moves,
  // and a window made later is confined too.
  const win32::RECT clip{120, 60, 220, 110};
  ASSERT_TRUE(win32::ClipCursor(&clip));
  // The window now covers (150, 40)-(350, 140). The clip's part over it is (150, 60)-(220, 110),
  // so it starts at (0, 20) and measures 70 x 50.
  ASSERT_TRUE(win32::SetWindowPos(window, nullptr, 150, 40, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER));
  EXPECT_EQ(MouseRectOf(window), (std::vector<int>{0, 20, 70, 50}));
  // Made while the clip is in force: (200, 100)-(300, 200) shares (200, 100)-(220, 110) with it,
  // 20 x 10 at the window's corner.
  const win32::HWND later = Create(win32::WS_POPUP, 0, 200, 100, 100, 100);
  EXPECT_EQ(MouseRectOf(later), (std::vector<int>{0, 0, 20, 10}));

  ASSERT_TRUE(win32::ClipCursor(nullptr));
  EXPECT_EQ(MouseRectOf(window), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(MouseRectOf(later), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(StandInWindowTest, MovesAndResizesSendMoveAndSizeOnlyWhenTheClientChanged) {
  const win32::DWORD style = win32::WS_POPUP | win32::WS_CAPTION;
  // Less the caption's frame, 206 x 129 leaves a client area of 200 x 100.
  win32::HWND window = Create(style, 0, 0, 0, 206, 129);
  g_sent.clear();
  // SWP_NOSIZE makes the two zeros count for nothing. WM_MOVE carries the client's corner, not the
  // window's: (10 + 3, 20 + 26) = (13, 46).
  win32::SetWindowPos(window, nullptr, 10, 20, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, win32::WM_MOVE);
  EXPECT_EQ(g_sent[0].lParam, win32::MAKELPARAM(13, 46));

  g_sent.clear();
  // The corner stays, so WM_SIZE comes alone, with the client size 306 - 6 by 229 - 29.
  win32::MoveWindow(window, 10, 20, 306, 229, win32::TRUE);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, win32::WM_SIZE);
  EXPECT_EQ(g_sent[0].wParam, win32::SIZE_RESTORED);
  EXPECT_EQ(g_sent[0].lParam, win32::MAKELPARAM(300, 200));

  g_sent.clear();
  // The same rectangle again changes nothing and must send nothing.
  win32::MoveWindow(window, 10, 20, 306, 229, win32::TRUE);
  EXPECT_TRUE(g_sent.empty());

  // A new style keeps the window rectangle; the client area takes the rest.
  g_sent.clear();
  // Dropping the caption gives its frame to the client area: the corner goes from (13, 46) to (10,
  // 20) and the size from 300 x 200 to 306 x 229, hence both messages.
  win32::SetWindowLongA(window, win32::GWL_STYLE, static_cast<win32::LONG>(win32::WS_POPUP));
  win32::RECT client{};
  win32::GetClientRect(window, &client);
  EXPECT_EQ(client.right, 306);
  EXPECT_EQ(client.bottom, 229);
  EXPECT_TRUE(WasSent(win32::WM_MOVE));
  EXPECT_TRUE(WasSent(win32::WM_SIZE));

  // SWP_NOZORDER is left out here because it would make the call ignore HWND_TOPMOST.
  win32::SetWindowPos(window, win32::HWND_TOPMOST, 0, 0, 0, 0, win32::SWP_NOMOVE | win32::SWP_NOSIZE);
  EXPECT_NE(win32::GetWindowLongA(window, win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST, 0);
}

TEST_F(StandInWindowTest, MaximisingFillsTheWorkAreaAndRestoringGoesBack) {
  win32::HWND window = Create(win32::WS_POPUP | win32::WS_CAPTION, 0, 10, 10, 206, 129);
  g_sent.clear();
  win32::ShowWindow(window, win32::SW_MAXIMIZE);
  EXPECT_TRUE(win32::IsZoomed(window));
  win32::RECT client{};
  win32::GetClientRect(window, &client);
  EXPECT_EQ(client.right, 1024);  // the dummy display, less the caption
  // Only the caption's 23 is lost. The 3 wide borders take nothing from the client area of a
  // maximised window.
  EXPECT_EQ(client.bottom, 768 - 23);
  ASSERT_FALSE(g_sent.empty());
  // The last message is the one checked, so others may come before WM_SIZE.
  EXPECT_EQ(g_sent.back().message, win32::WM_SIZE);
  EXPECT_EQ(g_sent.back().wParam, win32::SIZE_MAXIMIZED);

  win32::ShowWindow(window, win32::SW_RESTORE);
  EXPECT_FALSE(win32::IsZoomed(window));
  win32::RECT rect{};
  win32::GetWindowRect(window, &rect);
  // The old place and width are back: 10 + 206 = 216.
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 216);
}

// The system menu's size commands, left to the default procedure, size
// the window as ShowWindow does, one after the other; the command's low
// four bits are the system's own and do not change it.
TEST_F(StandInWindowTest, TheDefaultProcedureCarriesOutTheSystemMenusSizeCommands) {
  // One window goes through the whole table, so a step starts from the state the step before it
  // left. The order of the rows matters.
  win32::HWND window = Create(win32::WS_POPUP | win32::WS_CAPTION, 0, 10, 10, 206, 129);
  struct Step {
    const char* name;
    win32::WPARAM command;
    bool zoomed;
    bool iconic;
    win32::WPARAM sizeKind;
    // 0: not checked (a minimised window's client area is no size to go by).
    int clientWidth;
    int clientHeight;
  };
  // Minimising a maximised window keeps it zoomed as well as iconic. That is why the first restore
  // brings back the maximised size and only the second the 200 x 100 client area. The rows with |
  // 2 set one of the low four bits and must act like the plain commands.
  const Step steps[] = {
      {"maximise", win32::SC_MAXIMIZE, true, false, win32::SIZE_MAXIMIZED, 1024, 768 - 23},
      {"minimise", win32::SC_MINIMIZE, true, true, win32::SIZE_MINIMIZED, 0, 0},
      {"restore from the task bar", win32::SC_RESTORE, true, false, win32::SIZE_MAXIMIZED, 1024, 768 - 23},
      {"restore", win32::SC_RESTORE, false, false, win32::SIZE_RESTORED, 200, 100},
      {"maximise by the caption", win32::SC_MAXIMIZE | 2, true, false, win32::SIZE_MAXIMIZED, 1024, 768 - 23},
      {"restore by the caption", win32::SC_RESTORE | 2, false, false, win32::SIZE_RESTORED, 200, 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Cleared at every step, so that the last message cannot be left over from an earlier one.
    g_sent.clear();
    EXPECT_EQ(win32::SendMessageA(window, win32::WM_SYSCOMMAND, s.command, 0), 0);
    EXPECT_EQ(win32::IsZoomed(window) != 0, s.zoomed);
    EXPECT_EQ(win32::IsIconic(window) != 0, s.iconic);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent.back().message, win32::WM_SIZE);
    EXPECT_EQ(g_sent.back().wParam, s.sizeKind);
    if (s.clientWidth == 0) continue;
    win32::RECT client{};
    win32::GetClientRect(window, &client);
    EXPECT_EQ(client.right, s.clientWidth);
    EXPECT_EQ(client.bottom, s.clientHeight);
  }
  // After two rounds of maximising, the corner the window was created with must still be
  // remembered.
  win32::RECT rect{};
  win32::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 10);
}

TEST_F(StandInWindowTest, DestroyingSendsItsMessagesAndEndsTheHandle) {
  win32::HWND window = Create(win32::WS_POPUP, 0, 0, 0, 10, 10);
  // A class cannot be unregistered while one of its windows lives, and the refusal leaves the
  // class usable.
  EXPECT_FALSE(win32::UnregisterClassA(className_.c_str(), nullptr));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_CLASS_HAS_WINDOWS);
  g_sent.clear();
  // The default handling of WM_CLOSE destroys the window.
  win32::SendMessageA(window, win32::WM_CLOSE, 0, 0);
  // WM_CLOSE itself is the first; the two that follow are sent while its default handling destroys
  // the window.
  ASSERT_EQ(g_sent.size(), 3u);
  EXPECT_EQ(g_sent[1].message, win32::WM_DESTROY);
  EXPECT_EQ(g_sent[2].message, win32::WM_NCDESTROY);
  EXPECT_FALSE(win32::IsWindow(window));
  EXPECT_FALSE(win32::GetClientRect(window, nullptr));
  EXPECT_FALSE(win32::DestroyWindow(window));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(win32::CreateWindowExA(0, "no such class", nullptr, win32::WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr),
            nullptr);
}

TEST_F(StandInWindowTest, WindowsAreFoundByClassWithoutCaseAndByTitle) {
  win32::HWND window = Create(win32::WS_POPUP, 0, 0, 0, 10, 10);
  std::string upper = className_;
  // The cast to unsigned char is needed because toupper is undefined for a negative char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(win32::FindWindowA(upper.c_str(), nullptr), window);
  EXPECT_EQ(win32::FindWindowA(nullptr, "title"), window);
  // When both class and title are given, both must match.
  EXPECT_EQ(win32::FindWindowA(className_.c_str(), "other"), nullptr);
  // The search goes by the present title, not by the one given at creation.
  win32::SetWindowTextA(window, "other");
  EXPECT_EQ(win32::FindWindowA(className_.c_str(), "other"), window);
}

// A game started twice in the same folder: the second process sees the
// first one's window by its class; from another folder it does not.
TEST(StandInWindowAcrossProcesses, AnotherProcesssWindowIsSeenInTheSameFolderOnly) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  win32::SetWindowSearchAcrossProcesses(true);
  // The other process ends without destroying its window, which leaves its
  // lock file: in a temporary folder of the test's own.
  test_support::TempDir temporary;
  // Set before the other process starts, so that both look for lock files in the same folder.
  test_support::ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
  const std::string className = "StandInAcrossProcesses";
  // The answer is sent once the window exists, and the process then keeps it until Release, so the
  // searches in between have a live window to find.
  test_support::HelperProcess other([&className] {
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcA;
    windowClass.lpszClassName = className.c_str();
    win32::RegisterClassExA(&windowClass);
    const bool made = win32::CreateWindowExA(0, className.c_str(), "", win32::WS_POPUP, 0, 0, 10, 10, nullptr,
                                             nullptr, nullptr, nullptr) != nullptr;
    return made ? 'y' : 'n';
  });
  ASSERT_TRUE(other.started());
  ASSERT_EQ(other.Report(), 'y');
  // A window of another process is reported by a fixed marker that tells it is there. It is no
  // handle to work with, as IsWindow shows.
  EXPECT_EQ(win32::FindWindowA(className.c_str(), nullptr), win32::kForeignWindow);
  EXPECT_FALSE(win32::IsWindow(win32::kForeignWindow));
  {
    test_support::TempDir elsewhere;
    // Declared after the folder, so it is destroyed first and the process has left that folder
    // before it is removed.
    test_support::CurrentFolderGuard home;
    std::filesystem::current_path(elsewhere.path());
    EXPECT_EQ(win32::FindWindowA(className.c_str(), nullptr), nullptr);
  }
  win32::SetWindowSearchAcrossProcesses(false);
  EXPECT_EQ(win32::FindWindowA(className.c_str(), nullptr), nullptr);  // switched off
  win32::SetWindowSearchAcrossProcesses(true);

  // Once the process has ended, a lock file it may have left must not count as a window.
  EXPECT_TRUE(other.Release());
  EXPECT_EQ(win32::FindWindowA(className.c_str(), nullptr), nullptr);  // gone with its process
}

// A process that ends without destroying its window (a game that ends on
// an error, say) takes the window's lock file along; its test is run in a
// new start of the test program, which is made to end so.
TEST(StandInWindowAcrossProcesses, AProcessEndingWithItsWindowLeavesNoLockFile) {
  constexpr char kLockFolder[] = "RUZIV_TEST_LOCK_FOLDER";
  // This body runs in two processes. The first skips this block and starts the second through
  // RunTestAfresh; the second does its work here and returns before reaching that call.
  if (test_support::InFreshTestProcess()) {
    setenv("TMPDIR", std::getenv(kLockFolder), 1);
    win32::SetWindowSearchAcrossProcesses(true);
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcA;
    windowClass.lpszClassName = "StandInLeftOpen";
    win32::RegisterClassExA(&windowClass);
    ASSERT_NE(win32::CreateWindowExA(0, "StandInLeftOpen", "", win32::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr),
              nullptr);
    // Shows that a lock file was made at all; without this the emptiness checked by the first
    // process would prove nothing.
    EXPECT_FALSE(std::filesystem::is_empty(std::getenv(kLockFolder)));
    // Returns with the window still open, so that the end of the process is what has to remove the
    // file.
    return;
  }
  test_support::TempDir folder;
  const test_support::FreshRun run =
      test_support::RunTestAfresh({{kLockFolder, folder.path().string()}, {"SDL_VIDEODRIVER", "dummy"}});
  ASSERT_TRUE(run.ended) << run.output;
  // The expectations of the second process show here only through its exit code, which is not 0
  // when one of them failed.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << run.output;
}

// The lock file that shows a window to other processes goes with the
// window: a game started from many folders leaves none behind, and a
// window made again in the same folder takes a new one.
TEST(StandInWindowAcrossProcesses, AWindowsLockFileGoesWithTheWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  win32::SetWindowSearchAcrossProcesses(true);
  test_support::TempDir temp;
  const char* before = std::getenv("TMPDIR");
  // Copied because setenv may overwrite or free what getenv returned. From here on, the pointer
  // itself is only compared with null.
  const std::string savedTemp = before != nullptr ? before : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  // The folder is new and empty, so counting its entries counts the lock files.
  const auto lockFiles = [&temp] {
    return std::distance(std::filesystem::directory_iterator(temp.path()), std::filesystem::directory_iterator());
  };
  const std::string className = "StandInLockFile";
  win32::WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &win32::DefWindowProcA;
  windowClass.lpszClassName = className.c_str();
  win32::RegisterClassExA(&windowClass);
  // The second round shows that removing the file does not keep the next window from making its
  // own.
  for (int round = 0; round < 2; ++round) {
    win32::HWND window = win32::CreateWindowExA(0, className.c_str(), "", win32::WS_POPUP, 0, 0, 10, 10, nullptr,
                                                nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(lockFiles(), 1) << round;
    win32::DestroyWindow(window);
    EXPECT_EQ(lockFiles(), 0) << round;
  }
  win32::UnregisterClassA(className.c_str(), nullptr);
  // A variable that was not set is removed again, since setting it to an empty string would not be
  // the same.
  if (before != nullptr) {
    setenv("TMPDIR", savedTemp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace

namespace {

// Kept apart from g_sent: these ticks go to the timer's own procedure.
std::vector<win32::UINT_PTR> g_timerCalls;

void RecordTimer(win32::HWND, win32::UINT message, win32::UINT_PTR id, win32::DWORD) {
  EXPECT_EQ(message, win32::WM_TIMER);
  g_timerCalls.push_back(id);
}

// Takes every message there is now, dispatching each.
int PumpAll() {
  int taken = 0;
  win32::MSG message{};
  // Ends although a timer is running, because the fake clock stands still during the loop and a
  // tick taken does not fall due again.
  while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    win32::DispatchMessageA(&message);
    ++taken;
  }
  return taken;
}

TEST_F(StandInWindowTest, TimersTickOncePerPeriodUntilKilled) {
  test_support::FakeClock clock;
  g_timerCalls.clear();
  win32::HWND window = Create(win32::WS_POPUP, 0, 0, 0, 100, 100);
  // Takes what creating the window left in the queue, so that the count of 1 below is the tick
  // alone.
  PumpAll();
  EXPECT_EQ(win32::SetTimer(window, 7, 32, &RecordTimer), 7u);
  // One millisecond short of the period.
  clock.AdvanceMilliseconds(31);
  PumpAll();
  EXPECT_TRUE(g_timerCalls.empty());
  // However long the wait, one tick is pending at a time.
  clock.AdvanceMilliseconds(100);
  // 131 ms have passed, more than four periods of 32, and still a single message comes.
  EXPECT_EQ(PumpAll(), 1);
  EXPECT_EQ(g_timerCalls, std::vector<win32::UINT_PTR>{7});
  clock.AdvanceMilliseconds(32);
  PumpAll();
  EXPECT_EQ(g_timerCalls.size(), 2u);
  EXPECT_EQ(win32::KillTimer(window, 7), win32::TRUE);
  // A second kill finds no timer and says so.
  EXPECT_EQ(win32::KillTimer(window, 7), win32::FALSE);
  // More than three periods go by; the count must stay at 2.
  clock.AdvanceMilliseconds(100);
  PumpAll();
  EXPECT_EQ(g_timerCalls.size(), 2u);
}

TEST_F(StandInWindowTest, TimersWithoutProcedureReachTheWindowAndEndWithIt) {
  test_support::FakeClock clock;
  win32::HWND window = Create(win32::WS_POPUP, 0, 0, 0, 100, 100);
  PumpAll();
  g_sent.clear();
  // With neither a window nor a procedure a tick would have nowhere to go, so no timer is made and
  // the result is 0.
  EXPECT_EQ(win32::SetTimer(nullptr, 1, 10, nullptr), 0u);
  // A period below the minimum is the minimum.
  EXPECT_EQ(win32::SetTimer(window, 3, 1, nullptr), 3u);
  // The period asked for was 1 but the minimum is 10: nothing comes at 9 ms, and the next
  // millisecond brings the tick.
  clock.AdvanceMilliseconds(9);
  PumpAll();
  EXPECT_FALSE(WasSent(win32::WM_TIMER));
  clock.AdvanceMilliseconds(1);
  PumpAll();
  EXPECT_TRUE(WasSent(win32::WM_TIMER));
  win32::DestroyWindow(window);
  // Cleared after the destruction, so that a tick found below could only have come from a timer
  // that outlived its window.
  g_sent.clear();
  clock.AdvanceMilliseconds(100);
  PumpAll();
  EXPECT_FALSE(WasSent(win32::WM_TIMER));
  // The timer went with its window, so there is nothing left to kill.
  EXPECT_EQ(win32::KillTimer(window, 3), win32::FALSE);
}

}  // namespace
