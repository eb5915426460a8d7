/*
 * Searches a folder by wildcard. FindFirstFileA splits the pattern into folder and name, collects
 * the matches as finished records, sorts them and keeps them in a FindObject behind the returned
 * handle. FindNextFileA only steps through that snapshot, so later changes in the folder do not
 * show and no directory stays open between calls. FindClose ends the search through CloseHandle.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/threads/kernel_object.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"

namespace win32 {
namespace {

// A search in progress: every match was collected when it started.
class FindObject final : public KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : entries_(std::move(entries)) {}

  // Once the entries are used up, findData is left as it was and each further call returns false
  // again.
  bool Next(WIN32_FIND_DATAA* findData) {
    if (next_ >= entries_.size()) return false;
    *findData = entries_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAA> entries_;
  std::size_t next_ = 0;
};

// Where the name pattern starts: after the last separator (or the drive
// of "C:*.txt"), stepping over the second bytes of CP932 characters.
std::size_t NamePatternStart(std::string_view pattern) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // The second byte of a CP932 character can be 0x5C, the code of the backslash, as in 0x83
    // 0x5C; it must not count as a separator.
    if (IsCp932LeadByte(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\\' || c == '/' || (c == ':' && i == 1)) {
      // "Data\*.png" gives 5 and "C:*.txt" gives 2; a colon counts only as the second byte.
      start = i + 1;
    }
  }
  return std::min(start, pattern.size());
}

std::optional<WIN32_FIND_DATAA> MakeEntry(const std::string& folder, const std::string& diskName,
                                          const std::string& windowsName) {
  // The disk name builds the path and the Windows name fills the record, since their bytes may
  // differ. The folder must not be empty, because back() needs a character.
  std::string path = folder.back() == '/' ? folder + diskName : folder + "/" + diskName;
  struct stat status;
  // A link that leads nowhere is still listed, as itself.
  if (stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) != 0) return std::nullopt;
  WIN32_FIND_DATAA entry;
  // Also supplies the terminator of cFileName, as the copy below brings none, and leaves the short
  // name empty.
  std::memset(&entry, 0, sizeof entry);
  entry.dwFileAttributes = AttributesFromStat(status);
  // Linux keeps no creation time in stat; the last write stands in for it.
  entry.ftCreationTime = FileTimeFromTimespec(status.st_mtim);
  entry.ftLastAccessTime = FileTimeFromTimespec(status.st_atim);
  entry.ftLastWriteTime = FileTimeFromTimespec(status.st_mtim);
  auto size = static_cast<std::uint64_t>(S_ISDIR(status.st_mode) ? 0 : status.st_size);
  entry.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  entry.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  std::memcpy(entry.cFileName, windowsName.data(), windowsName.size());
  return entry;
}

// "." and ".." first, as Windows lists them, then by name.
bool ListedBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  // Plain byte order would not do, as "!" sorts before ".".
  auto rank = [](const char* name) {
    return std::strcmp(name, ".") == 0 ? 0 : std::strcmp(name, "..") == 0 ? 1 : 2;
  };
  int rankA = rank(a.cFileName);
  int rankB = rank(b.cFileName);
  if (rankA != rankB) return rankA < rankB;
  return std::strcmp(a.cFileName, b.cFileName) < 0;
}

// Every entry of `folder` matching `namePattern`, sorted; false with the last
// error set when the folder cannot be read.
bool CollectMatches(const std::string& folder, std::string_view namePattern,
                    std::vector<WIN32_FIND_DATAA>& matches) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    // A missing folder gets its own error, distinct from the ERROR_FILE_NOT_FOUND of a folder
    // without matches.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return false;
  }
  bool isRoot = folder == "/";  // like a drive's root, "/" has no "." and ".."
  while (dirent* entry = readdir(dir)) {
    std::string diskName = entry->d_name;
    if (isRoot && (diskName == "." || diskName == "..")) continue;
    std::optional<std::string> windowsName = WindowsNameOf(diskName);
    // A name of MAX_PATH bytes would leave no room for the terminator.
    if (!windowsName || windowsName->size() >= MAX_PATH) continue;  // no Windows spelling
    if (!MatchesWildcard(namePattern, *windowsName)) continue;
    std::optional<WIN32_FIND_DATAA> found = MakeEntry(folder, diskName, *windowsName);
    // An entry deleted since readdir named it gives no record and is left out.
    if (found) matches.push_back(*found);
  }
  closedir(dir);
  // readdir promises no order, so sorting makes the listing repeatable.
  std::sort(matches.begin(), matches.end(), ListedBefore);
  return true;
}

}  // namespace

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string_view pattern = fileName;
  std::size_t split = NamePatternStart(pattern);
  std::string_view folderPart = pattern.substr(0, split);
  std::string_view namePattern = pattern.substr(split);
  // A pattern that ends in a separator, such as "Data\", names nothing to look for.
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::optional<std::string> folder =
      folderPart.empty() ? std::optional<std::string>(".") : ResolvePath(folderPart);
  if (!folder) return INVALID_HANDLE_VALUE;

  std::vector<WIN32_FIND_DATAA> matches;
  if (!CollectMatches(*folder, namePattern, matches)) return INVALID_HANDLE_VALUE;
  if (matches.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* search = new FindObject(std::move(matches));
  // The list is not empty here, so this fills findData with the first match and FindNextFileA goes
  // on from the second.
  search->Next(findData);
  return RegisterKernelObject(search);
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
  FindObject* search = FindKernelObjectOf<FindObject>(findFile);
  if (search == nullptr) return FALSE;
  if (findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!search->Next(findData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // The type check keeps a handle of another kind, such as an open file, from being closed here.
  if (FindKernelObjectOf<FindObject>(findFile) == nullptr) return FALSE;
  return CloseHandle(findFile);
}

}  // namespace win32
