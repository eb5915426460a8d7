// Where the running program lies: by the path it was started by.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/win32/files/path.h"
#include "platform/win32/files/program_path.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The test creates none of these folders, so each answer has to come from the text of the two
// paths alone: "../linked/./Game" counted from "/games/real" gives "/games/linked/Game".
TEST(ProgramPathTest, TheStartedPathCountsFromTheFolderCurrentAtTheStart) {
  struct Case {
    std::string startedAs;
    std::string startFolder;
    // Empty where no folder can be told, as with an empty start path.
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/games/linked/Game", "/games/real", "/games/linked/Game"},
      {"./Game", "/games/linked", "/games/linked/Game"},
      {"linked/Game", "/games", "/games/linked/Game"},
      {"../linked/./Game", "/games/real", "/games/linked/Game"},
      {"Game", "/", "/Game"},
      {"", "/games", std::nullopt},
      // A path through /proc names the process, not a folder.
      {"/proc/self/exe", "/games", std::nullopt},
      {"self/exe", "/proc", std::nullopt},
      {"/processes/Game", "/", "/processes/Game"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::StartedProgramPath(c.startedAs, c.startFolder), c.expected)
        << c.startedAs << " from " << c.startFolder;
  }
}

// Started through a link, the program lies beside the link; once the link
// is gone, where its file is.
TEST(ProgramPathTest, AProgramStartedThroughALinkLiesBesideTheLink) {
  constexpr char kStarted[] = "started: ";
  constexpr char kAfterwards[] = "link gone: ";
  // The test body runs in two processes. The parent starts the test again through the link, and
  // that fresh run takes this branch and returns before it could start another.
  if (test_support::InFreshTestProcess()) {
    const std::string started = win32::ModuleFileFolder();
    std::cout << kStarted << started << std::endl;
    // The folder ends in a backslash, so the name can be added directly. Removing the link between
    // the two prints is what should change the second answer.
    std::filesystem::remove(win32::ResolvePath(started + "linked_test_program").value());
    std::cout << kAfterwards << win32::ModuleFileFolder() << std::endl;
    return;
  }
  const test_support::TempDir root;
  root.WriteFile("elsewhere/note.txt", "");
  root.WriteFile("game/note.txt", "");
  test_support::LinkTestProgram(root.path() / "game/linked_test_program");
  const std::string game = win32::WindowsFolderForm((root.path() / "game").string()).value() + "\\";
  // This process runs from the same file the link leads to, which gives the answer expected once
  // the link is gone.
  const std::filesystem::path programFile = std::filesystem::read_symlink("/proc/self/exe");
  const std::string program = win32::WindowsFolderForm(programFile.parent_path().string()).value() + "\\";
  const test_support::FreshRun run =
      test_support::RunTestAfreshFrom(root.path() / "elsewhere", "../game/linked_test_program");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The newline closes the match, so a longer path that merely begins with the folder fails.
  EXPECT_NE(run.output.find(kStarted + game + "\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(kAfterwards + program + "\n"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(root.path() / "game/linked_test_program"));
}

}  // namespace
