// The scripted run's driver between frames: the keys of the plan reach the
// window as a keyboard's would, the frames to capture are named, the clock
// moves a frame per frame, and the window is asked to close after the last.

#include "platform/win32/automation/automation.h"
#include "platform/win32/automation/progress_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/system/clock.h"
#include "tests/platform/win32/input/input_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform_test {
namespace {

using win32::automation::AutomationPlan;

// Virtual keys as the key messages report them.
constexpr win32::WPARAM kReturn = 0x0D;
constexpr win32::WPARAM kDown = 0x28;

class AutomationTest : public InputWindowTest {
 protected:
  ~AutomationTest() override { win32::automation::StopAutomation(); }

  static AutomationPlan Plan() {
    AutomationPlan plan;
    plan.lastFrame = 5;
    plan.keys = {{3, "Return", 2}, {4, "Down", 1}};
    plan.captures = {2, 5};
    plan.captureFolder = "/shots";
    plan.frameNanoseconds = 20'000'000;
    return plan;
  }
};

TEST_F(AutomationTest, KeysGoDownAndUpBetweenTheFramesThePlanNames) {
  win32::automation::StartAutomation(Plan());
  ASSERT_TRUE(win32::automation::IsOn());
  // After frame n the keys of frame n + 1 change.
  struct Step {
    std::vector<win32::WPARAM> downs;
    std::vector<win32::WPARAM> ups;
  };
  const Step steps[] = {
      {{}, {}},                // frame 1 presented
      {{kReturn}, {}},         // 2: Return goes down before frame 3
      {{kDown}, {}},           // 3: Down before frame 4
      {{}, {kReturn, kDown}},  // 4: both up before frame 5
  };
  for (const Step& step : steps) {
    win32::automation::FramePresented();
    win32::MSG msg;
    while (win32::PeekMessageA(&msg, nullptr, 0, 0, win32::PM_REMOVE)) win32::DispatchMessageA(&msg);
    std::vector<win32::WPARAM> downs;
    std::vector<win32::WPARAM> ups;
    for (const ReceivedMessage& m : Received()) {
      if (m.message == win32::WM_KEYDOWN) downs.push_back(m.wParam);
      if (m.message == win32::WM_KEYUP) ups.push_back(m.wParam);
      EXPECT_NE(m.message, static_cast<win32::UINT>(win32::WM_CLOSE));
    }
    Received().clear();
    EXPECT_EQ(downs, step.downs);
    EXPECT_EQ(ups, step.ups);
  }
}

TEST_F(AutomationTest, TheWindowIsAskedToCloseAfterTheLastFrame) {
  win32::automation::StartAutomation(Plan());
  for (int frame = 1; frame <= 4; ++frame) win32::automation::FramePresented();
  EXPECT_TRUE(Pump(win32::WM_CLOSE).empty());
  win32::automation::FramePresented();
  EXPECT_EQ(Pump(win32::WM_CLOSE).size(), 1u);
}

TEST_F(AutomationTest, TheFramesToCaptureAreNamedBeforeTheyArePresented) {
  win32::automation::StartAutomation(Plan());
  std::vector<std::string> files;
  for (int frame = 1; frame <= 5; ++frame) {
    files.push_back(win32::automation::CaptureFileForThisFrame());
    win32::automation::FramePresented();
  }
  EXPECT_EQ(files,
            (std::vector<std::string>{"", "/shots/frame-00002.png", "", "", "/shots/frame-00005.png"}));
}

TEST_F(AutomationTest, TheClockMovesAFramePerFrameAndComesBackWhenItEnds) {
  win32::automation::StartAutomation(Plan());
  const win32::DWORD start = win32::GetTickCount();
  win32::automation::FramePresented();
  win32::automation::FramePresented();
  // Two frames of 20 ms; the readings themselves add microseconds only.
  EXPECT_EQ(win32::GetTickCount() - start, 40u);
  win32::automation::StopAutomation();
  EXPECT_FALSE(win32::automation::IsOn());
  EXPECT_EQ(win32::automation::CaptureFileForThisFrame(), "");
  // The system clock again: nowhere near the stepped one's start.
  EXPECT_NE(win32::GetTickCount() - start, 40u);
}

TEST_F(AutomationTest, RecordedValuesAreNotedWithTheFrameBeingMade) {
  test_support::TempDir dir;
  AutomationPlan plan = Plan();
  plan.captureFolder = dir.path().string();
  win32::automation::StartAutomation(plan);
  win32::automation::RecordValue("scroll_x", 0);
  win32::automation::FramePresented();
  win32::automation::RecordValue("scroll_x", -12);
  win32::automation::RecordValue("hero_y", 40);
  std::ifstream file(dir.path() / "recorded-values.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "frame 00001 scroll_x 0\nframe 00002 scroll_x -12\nframe 00002 hero_y 40\n");
  win32::automation::StopAutomation();
  win32::automation::RecordValue("scroll_x", 5);  // off: nothing more
  std::ifstream again(dir.path() / "recorded-values.txt");
  std::stringstream after;
  after << again.rdbuf();
  EXPECT_EQ(after.str(), text.str());
}

// What follows the run frame by frame (the sound file's output) hears the
// time the run has reached after each frame.
TEST_F(AutomationTest, TheFrameListenerHearsTheRunTimeAfterEachFrame) {
  win32::automation::StartAutomation(Plan());
  std::vector<std::int64_t> heard;
  win32::automation::FramePresented();
  win32::automation::SetFrameListener([&heard](std::int64_t runNanoseconds) { heard.push_back(runNanoseconds); });
  EXPECT_EQ(win32::automation::RunNanoseconds(), 20'000'000);
  win32::automation::FramePresented();
  win32::automation::FramePresented();
  win32::automation::SetFrameListener({});
  win32::automation::FramePresented();
  EXPECT_EQ(heard, (std::vector<std::int64_t>{40'000'000, 60'000'000}));
}

// A script watching the run from outside reads the frames presented so far
// from the progress file: 0 from the start, then every frame's count,
// whole even where the number gains a digit.
TEST_F(AutomationTest, TheProgressFileHoldsTheFramesPresentedSoFar) {
  test_support::TempDir dir;
  const std::string path = (dir.path() / "frames.txt").string();
  const auto read = [&path] {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  AutomationPlan plan = Plan();
  plan.lastFrame = 200;
  plan.progressFile = path;
  win32::automation::StartAutomation(plan);
  EXPECT_EQ(read(), "0\n");
  std::vector<std::string> seen;
  for (int frame = 1; frame <= 101; ++frame) {
    win32::automation::FramePresented();
    if (frame == 1 || frame == 9 || frame == 10 || frame == 99 || frame == 100 || frame == 101) seen.push_back(read());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1\n", "9\n", "10\n", "99\n", "100\n", "101\n"}));
  // A second run starts the file again.
  win32::automation::StartAutomation(plan);
  EXPECT_EQ(read(), "0\n");
}

TEST(ProgressFileTest, AFileThatCannotBeMadeIsNotOpenAndWritesNothing) {
  test_support::TempDir dir;
  win32::automation::ProgressFile progress((dir.path() / "no-such-folder" / "frames.txt").string());
  EXPECT_FALSE(progress.IsOpen());
  progress.Write(5);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

}  // namespace
}  // namespace platform_test
