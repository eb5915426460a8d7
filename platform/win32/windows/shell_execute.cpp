/*
 * Opens a web address, or a regular file beneath the current folder, with the desktop's default
 * program. ShellExecuteA sorts out web addresses first, as they are not paths to resolve; anything
 * else is resolved, checked and made canonical before a program is started. Both routes end in the
 * launcher set by SetShellOpenLauncher or, without one, in LaunchXdgOpen. The launcher is shared
 * between threads, so it is copied out under its lock and called with the lock released.
 */
#include "platform/win32/windows/shell_execute.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/win32/files/path.h"

extern char** environ;

namespace win32 {
namespace {

std::mutex g_launcherLock;
ShellOpenLauncher g_launcher;

// Starts xdg-open on the file and reaps it in the background, so that no
// finished child is left behind. The child gets SIGPIPE's default back
// even where a library of this process has set it ignored (GTK's start
// does), as an ignored signal stays ignored across exec and the programs
// xdg-open runs expect the default.
bool LaunchXdgOpen(const std::string& diskPath) {
  // argv needs writable char pointers, which these local strings give and literals would not.
  std::string program = "xdg-open";
  std::string argument = diskPath;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The signal set above takes effect only with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  // waitpid blocks until the child ends, hence the separate thread. The exit status is dropped: an
  // xdg-open that starts and then fails still counts as started.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

HINSTANCE Result(std::intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// The file's canonical disk path when it lies inside the current folder.
std::optional<std::filesystem::path> InsideCurrentFolder(const std::string& diskPath) {
  std::error_code error;
  // Both paths are made canonical, so links and ".." are resolved before they are compared; a link
  // in the folder that leads elsewhere counts as outside.
  const std::filesystem::path folder =
      std::filesystem::canonical(std::filesystem::current_path(error), error);
  if (error) return std::nullopt;
  const std::filesystem::path target = std::filesystem::canonical(diskPath, error);
  if (error) return std::nullopt;
  // Compares whole path components, not characters: /games/a is no prefix of /games/ab/x here,
  // though it is as text.
  const auto [folderEnd, targetAt] =
      std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  if (folderEnd != folder.end()) return std::nullopt;
  return target;
}

bool IsWebAddress(std::string_view file) {
  auto startsWith = [&](std::string_view scheme) {
    if (file.size() <= scheme.size()) return false;
    // Only the file's characters are lowered, so the scheme must be passed in lower case.
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(file[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

ShellOpenLauncher CurrentLauncher() {
  std::lock_guard<std::mutex> lock(g_launcherLock);
  return g_launcher;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*,
                        int) {
  const bool plainOpen = operation == nullptr || std::strcmp(operation, "open") == 0;
  const bool noParameters = parameters == nullptr || parameters[0] == '\0';
  if (!plainOpen || !noParameters || file == nullptr) return Result(SE_ERR_ACCESSDENIED);
  if (IsWebAddress(file)) {
    const ShellOpenLauncher launcher = CurrentLauncher();
    const bool started = launcher ? launcher(file) : LaunchXdgOpen(file);
    return Result(started ? kShellExecuteSucceeded : SE_ERR_NOASSOC);
  }
  const std::optional<std::string> diskPath = ResolvePath(file);
  std::error_code error;
  // With the error argument a failed status query gives false instead of throwing, and so ends as
  // "not found".
  if (!diskPath || !std::filesystem::is_regular_file(*diskPath, error)) return Result(SE_ERR_FNF);
  const std::optional<std::filesystem::path> inside = InsideCurrentFolder(*diskPath);
  // A path that can no longer be made canonical, such as a file removed since the check above, is
  // refused here too.
  if (!inside) return Result(SE_ERR_ACCESSDENIED);
  const ShellOpenLauncher launcher = CurrentLauncher();
  // Hands over the canonical path that was compared, not the caller's spelling.
  const bool started = launcher ? launcher(inside->string()) : LaunchXdgOpen(inside->string());
  return Result(started ? kShellExecuteSucceeded : SE_ERR_NOASSOC);
}

void SetShellOpenLauncher(ShellOpenLauncher launcher) {
  std::lock_guard<std::mutex> lock(g_launcherLock);
  g_launcher = std::move(launcher);
}

}  // namespace win32
