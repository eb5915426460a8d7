#include "game/shell/game_file_access.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/win32/files/path.h"

namespace {

namespace fs = std::filesystem;

// The path with every existing part's links followed and the rest folded by
// text; empty when the disk cannot be asked.
fs::path RealPath(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path() : real;
}

// Whether `inner` lies strictly below `folder` (both real paths).
bool LiesBelow(const fs::path& inner, const fs::path& folder) {
  const fs::path relative = inner.lexically_relative(folder);
  if (relative.empty() || relative == ".") return false;
  return *relative.begin() != "..";
}

}  // namespace

bool IsInsideGameFolder(const std::string& windowsPath, bool forWriting) {
  const std::optional<std::string> diskPath = win32::ResolvePath(windowsPath);
  if (!diskPath) return false;
  std::error_code error;
  const fs::path gameFolder = RealPath(fs::current_path(error));
  if (error || gameFolder.empty()) return false;
  const fs::path target = RealPath(*diskPath);
  if (target.empty() || !LiesBelow(target, gameFolder)) return false;
  return !forWriting || !fs::is_directory(target, error);
}
