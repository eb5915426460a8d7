/*
 * Drives ShellExecuteA with files, odd requests and web addresses, and checks both its numeric
 * result and what reaches the opener. The fixture builds a small game folder, makes it the current
 * folder and sets a launcher that records paths instead of starting programs. Tests call Open,
 * then compare the recorded list with real disk paths. The last test removes that launcher and
 * runs a script as xdg-open to see which signals a started program ignores.
 */
#include "platform/win32/windows/shell_execute.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/deadline.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

// The game folder is the current folder; the opener only notes its files.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // The folder guard, a member, is built before this body runs, so it notes the old current folder
  // before the change below.
  ShellExecuteTest() {
    dir_.WriteFile("game/DebugLog.txt", "log\r\n");
    dir_.WriteFile("outside.txt", "x");
    std::filesystem::create_directories(dir_.path() / "game/Save");
    std::filesystem::current_path(dir_.path() / "game");
    win32::SetShellOpenLauncher([this](const std::string& diskPath) {
      opened.push_back(diskPath);
      return launcherStarts;
    });
  }
  // The launcher's lambda holds this fixture's address, so it must be gone before the fixture is.
  ~ShellExecuteTest() override { win32::SetShellOpenLauncher(nullptr); }

  // The returned handle is really a number: above 32 means started, anything else is an error
  // code.
  static std::intptr_t Open(const char* file, const char* operation = nullptr, const char* parameters = "") {
    return reinterpret_cast<std::intptr_t>(
        win32::ShellExecuteA(nullptr, operation, file, parameters, nullptr, win32::SW_SHOWNORMAL));
  }
  // Resolves links as well, so a temporary folder reached through one still compares equal. The
  // file must exist.
  std::string Disk(const std::string& relative) const {
    return std::filesystem::canonical(dir_.path() / relative).string();
  }

  std::vector<std::string> opened;
  bool launcherStarts = true;
  test_support::TempDir dir_;

 private:
  test_support::CurrentFolderGuard folder_;  // put back before dir_ goes
};

TEST_F(ShellExecuteTest, AFileOfTheGameFolderIsHandedToTheOpener) {
  EXPECT_GT(Open("DebugLog.txt"), 32);
  EXPECT_GT(Open("debuglog.TXT", "open", nullptr), 32);  // found as Windows finds it
  EXPECT_EQ(opened, (std::vector<std::string>{Disk("game/DebugLog.txt"), Disk("game/DebugLog.txt")}));
}

TEST_F(ShellExecuteTest, EverythingElseIsRefusedWithoutStartingAProgram) {
  struct Case {
    const char* file;
    const char* operation;
    const char* parameters;
    std::intptr_t result;
  };
  // outside.txt does exist, so its refusal comes from where it lies and not from a failed search.
  const Case cases[] = {
      {"Missing.txt", nullptr, "", win32::SE_ERR_FNF},
      {"Save", nullptr, "", win32::SE_ERR_FNF},  // a folder
      {"..\\outside.txt", nullptr, "", win32::SE_ERR_ACCESSDENIED},
      {"DebugLog.txt", "edit", "", win32::SE_ERR_ACCESSDENIED},
      {"DebugLog.txt", nullptr, "--flag", win32::SE_ERR_ACCESSDENIED},
      {nullptr, nullptr, "", win32::SE_ERR_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.file, c.operation, c.parameters), c.result) << (c.file ? c.file : "(null)");
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShellExecuteTest, AWebAddressIsHandedToTheOpenerAsItIs) {
  EXPECT_GT(Open("https://example.com/a b?x=1"), 32);
  EXPECT_GT(Open("HTTP://example.com/"), 32);
  // Not web addresses: taken as files of the game folder, which they are not.
  EXPECT_EQ(Open("http:"), win32::SE_ERR_FNF);
  EXPECT_EQ(Open("file:///etc/passwd"), win32::SE_ERR_FNF);
  EXPECT_EQ(Open("https://example.com/", nullptr, "--flag"), win32::SE_ERR_ACCESSDENIED);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a b?x=1", "HTTP://example.com/"}));
}

TEST_F(ShellExecuteTest, AnOpenerThatCannotStartIsReported) {
  launcherStarts = false;
  EXPECT_EQ(Open("DebugLog.txt"), win32::SE_ERR_NOASSOC);
}

// The player ignores SIGPIPE (closed_pipes.h), and an ignored signal stays
// ignored across exec: xdg-open, and what it starts, get the default back.
// A stand-in xdg-open on the path notes the signals it ignores.
TEST_F(ShellExecuteTest, XdgOpenStartsWithTheDefaultOfSigpipe) {
  // Without the recorder the call really looks for xdg-open on the path.
  win32::SetShellOpenLauncher(nullptr);
  const std::string noted = (dir_.path() / "ignored-signals").string();
  // The script writes under another name and renames at the end, so the polled file is complete
  // once it exists.
  dir_.WriteFile("bin/xdg-open",
                 "#!/bin/sh\ngrep SigIgn: /proc/self/status > \"$NOTED.new\" && mv \"$NOTED.new\" \"$NOTED\"\n");
  std::filesystem::permissions(dir_.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
  // The old path stays behind the new folder because the script needs grep and mv.
  const std::string path = (dir_.path() / "bin").string() + ":" + std::getenv("PATH");
  const test_support::ScopedEnvironment searched("PATH", path.c_str());
  const test_support::ScopedEnvironment toNote("NOTED", noted.c_str());

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &before), 0);
  const std::intptr_t result = Open("DebugLog.txt");
  // Restored before the assertion, which would otherwise leave SIGPIPE ignored for later tests
  // when it fails.
  sigaction(SIGPIPE, &before, nullptr);
  ASSERT_GT(result, 32);

  ASSERT_TRUE(test_support::PollUntil([&] { return std::filesystem::exists(noted); }));
  std::ifstream in(noted);
  std::string field;
  std::string mask;
  in >> field >> mask;
  ASSERT_EQ(field, "SigIgn:");
  const unsigned long long ignored = std::stoull(mask, nullptr, 16);
  // Bit n - 1 stands for signal n: SIGPIPE is 13 on Linux, so the bit tested is 0x1000.
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << mask;
}

}  // namespace
