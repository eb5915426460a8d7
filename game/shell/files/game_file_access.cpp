#include "game/shell/files/game_file_access.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSaveFolder[] = "Save";
constexpr char kDownloadFolder[] = "_NetDownloadData";
// Dangling links followed one after another before a name is refused: as
// many as the system follows in one path.
constexpr int kMostDanglingLinks = 40;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "\x", "/x", "\\host\share", "C:\x" and "C:x" do not name a place below the
// game folder. A name cannot begin with the second byte of a character, so
// its first byte can be tested alone.
bool IsRooted(const std::string& name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

std::string CurrentFolder() {
  std::vector<char> buffer(1024);
  for (;;) {
    const win32::DWORD length =
        win32::GetCurrentDirectoryA(static_cast<win32::DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::string();
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length);
  }
}

std::optional<fs::path> DiskPathOf(const std::string& windowsPath) {
  std::optional<std::string> disk = win32::ResolvePath(windowsPath);
  if (!disk) return std::nullopt;
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(*disk), error);
  if (error) return std::nullopt;
  return absolute.lexically_normal();
}

// The real path of an absolute, normalised disk path: every symbolic link
// of the part that exists followed, the names below it that do not exist yet
// appended as they are. A dangling link leads to where it points when
// reading (`linksLeft` more links may be followed so) and gives no answer
// when writing.
std::optional<fs::path> RealPathOf(fs::path path, bool forWriting, int linksLeft = kMostDanglingLinks) {
  if (!path.has_filename()) path = path.parent_path();  // "dir/" names dir
  fs::path missing;
  std::error_code error;
  for (;;) {
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status)) {
      fs::path real = fs::canonical(path, error);
      if (!error) return missing.empty() ? real : (real / missing).lexically_normal();
      if (forWriting || !fs::is_symlink(status) || linksLeft == 0) return std::nullopt;
      const fs::path target = fs::read_symlink(path, error);
      if (error) return std::nullopt;
      // A relative target is read from the link's folder; an absolute one
      // replaces it.
      fs::path led = path.parent_path() / target;
      if (!missing.empty()) led /= missing;
      return RealPathOf(led.lexically_normal(), forWriting, linksLeft - 1);
    }
    if (!path.has_relative_path()) return std::nullopt;  // not even the root exists
    missing = missing.empty() ? path.filename() : path.filename() / missing;
    path = path.parent_path();
  }
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// A folder a name may lie in: its Windows form as the game names it, and
// where that is on disk.
struct AllowedFolder {
  std::string windowsForm;
  fs::path real;
};

// The folders a name may lie in; none when the game folder itself cannot be
// found.
std::vector<AllowedFolder> AllowedFolders() {
  const std::string gameFolder = GameFolder();
  std::vector<AllowedFolder> folders;
  for (const std::string& folder :
       {gameFolder, gameFolder + kSaveFolder, gameFolder + g_BaseFolder + kDownloadFolder}) {
    std::optional<fs::path> disk = DiskPathOf(folder);
    std::error_code error;
    if (disk) {
      fs::path real = fs::canonical(*disk, error);
      if (!error && fs::is_directory(real, error)) folders.push_back({folder, std::move(real)});
    }
    if (folders.empty()) break;  // no game folder: nothing is inside
  }
  return folders;
}

// The Windows path of `real`, which lies in `folder`: the folder's Windows
// form and the names below it. None when a name has no Windows form.
std::optional<std::string> WindowsPathIn(const AllowedFolder& folder, const fs::path& real) {
  std::string path = folder.windowsForm;
  for (const fs::path& name : real.lexically_relative(folder.real)) {
    if (name == ".") continue;
    const std::optional<std::string> windowsName = win32::WindowsNameOf(name.string());
    if (!windowsName) return std::nullopt;
    path = JoinGamePath(path, *windowsName);
  }
  return path;
}

}  // namespace

std::string GameFolder() {
  if (!g_GameFolder.empty()) return g_GameFolder;
  std::string folder = CurrentFolder();
  if (!folder.empty() && !win32::EndsWithSeparator(folder)) folder += '\\';
  return folder;
}

std::string PathInGameFolder(const std::string& name) { return IsRooted(name) ? name : GameFolder() + name; }

std::optional<std::string> GamePathToOpen(const std::string& name, bool forWriting) {
  const std::vector<AllowedFolder> allowed = AllowedFolders();
  if (allowed.empty()) return std::nullopt;
  std::optional<fs::path> disk = DiskPathOf(PathInGameFolder(name));
  if (!disk) return std::nullopt;
  std::optional<fs::path> real = RealPathOf(*disk, forWriting);
  if (!real) return std::nullopt;
  for (const AllowedFolder& folder : allowed) {
    if (IsWithin(*real, folder.real)) return WindowsPathIn(folder, *real);
  }
  return std::nullopt;
}

std::string JoinGamePath(const std::string& folder, const std::string& name) {
  if (folder.empty() || win32::EndsWithSeparator(folder)) return folder + name;
  return folder + '\\' + name;
}
