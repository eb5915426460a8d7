/*
 * Moves one folder tree over another and lists folders by pattern. CopyFolderContents resolves the
 * real place of both roots once, then TreeMove descends: Move walks a folder and MoveEntry handles
 * each entry, calling Move again for a sub-folder. Source entries and destination folders are
 * compared with those roots on the way, and the first failure ends the whole descent.
 */
#include "game/shell/files/folders.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace {

bool EndsInSeparator(std::string_view path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

std::string WithTrailingSeparator(std::string path) {
  if (!EndsInSeparator(path)) path += '\\';
  return path;
}

bool Exists(const std::string& path) { return win32::GetFileAttributesA(path.c_str()) != win32::INVALID_FILE_ATTRIBUTES; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Where a Windows path really is on disk, links followed; none when it has
// no disk form.
std::optional<std::filesystem::path> RealPlace(const std::string& windowsPath) {
  std::optional<std::string> disk = win32::ResolvePath(windowsPath);
  if (!disk) return std::nullopt;
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(*disk, error);
  if (error) return std::nullopt;
  return real;
}

// Compares whole path components: against "/g/data", "/g/data/a" gives "a" and is inside, while
// "/g/data2" gives "../data2" and is not. The root itself gives "." and counts as inside.
bool LiesWithin(const std::filesystem::path& place, const std::filesystem::path& root) {
  const std::filesystem::path relative = place.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// A name that is one folder entry and nothing more.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find_first_of("\\/:") == std::string_view::npos;
}

struct TreeMove {
  std::filesystem::path sourceRoot;
  std::filesystem::path destinationRoot;

  bool Inside(const std::string& path, const std::filesystem::path& root) const {
    std::optional<std::filesystem::path> real = RealPlace(path);
    return real && LiesWithin(*real, root);
  }

  bool MoveEntry(const std::string& from, const std::string& to, bool folder) const {
    if (!Inside(from, sourceRoot)) return false;
    if (folder) {
      if (!Move(from + '\\', to + '\\')) return false;
      // Names starting with "." stay behind in the source; the removal then fails and the folder
      // remains, which still counts as moved.
      win32::RemoveDirectoryA(from.c_str());
      return true;
    }
    if (!win32::CopyFileA(from.c_str(), to.c_str(), win32::FALSE)) return false;
    // The source file is deleted only after its copy succeeded, so a failure leaves it in place.
    win32::DeleteFileA(from.c_str());
    return true;
  }

  // `from` and `to` end in a separator.
  bool Move(const std::string& from, const std::string& to) const {
    win32::CreateDirectoryA(to.c_str(), nullptr);
    if (!Inside(to, destinationRoot)) return false;
    win32::WIN32_FIND_DATAA found;
    win32::HANDLE search = win32::FindFirstFileA((from + '*').c_str(), &found);
    // A search that finds nothing counts as a finished move.
    if (search == win32::INVALID_HANDLE_VALUE) return true;
    bool moved = true;
    do {
      const std::string name = found.cFileName;
      // Skips "." and "..", which would otherwise send the descent back into the same folder or
      // its parent. The jump goes to the loop condition, so the search still advances.
      if (name.front() == '.') continue;
      const bool folder = (found.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
      moved = IsPlainName(name) && MoveEntry(from + name, to + name, folder);
    } while (moved && win32::FindNextFileA(search, &found));
    // Closed before returning, because MoveEntry removes this folder next and an open search can
    // hold it.
    win32::FindClose(search);
    return moved;
  }
};

std::string CurrentFolder() {
  // The first call gives the size with the closing NUL, the second the length without it: "C:\g"
  // gives 5, then 4. A length that does not fit, or a failure, yields an empty string.
  const win32::DWORD needed = win32::GetCurrentDirectoryA(0, nullptr);
  std::string folder(needed, '\0');
  const win32::DWORD length = win32::GetCurrentDirectoryA(needed, folder.data());
  folder.resize(length < needed ? length : 0);
  return folder;
}

}  // namespace

bool CopyFolderContents(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return false;
  // Both names get their separator before the comparison, so "Data" and "Data\" count as the same
  // folder.
  const std::string from = WithTrailingSeparator(source);
  const std::string to = WithTrailingSeparator(destination);
  if (!Exists(from) || EqualIgnoringCase(from, to)) return false;
  win32::CreateDirectoryA(to.c_str(), nullptr);
  std::optional<std::filesystem::path> sourceRoot = RealPlace(from);
  std::optional<std::filesystem::path> destinationRoot = RealPlace(to);
  if (!sourceRoot || !destinationRoot) return false;
  return TreeMove{*sourceRoot, *destinationRoot}.Move(from, to);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  const std::string previous = CurrentFolder();
  std::vector<std::string> names;
  // The pattern is searched relative to the current folder, so the folder is made current first.
  // If that fails, the list stays empty.
  if (win32::SetCurrentDirectoryA(folder.c_str())) {
    win32::WIN32_FIND_DATAA found;
    win32::HANDLE search = win32::FindFirstFileA(pattern.c_str(), &found);
    if (search != win32::INVALID_HANDLE_VALUE) {
      do {
        // Nothing is filtered out, so sub-folders that match the pattern are listed as well.
        names.emplace_back(found.cFileName);
      } while (win32::FindNextFileA(search, &found));
      win32::FindClose(search);
    }
  }
  win32::SetCurrentDirectoryA(previous.c_str());
  return names;
}
