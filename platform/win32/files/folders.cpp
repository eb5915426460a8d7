#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/files/files.h"
#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"
#include "platform/win32/files/program_path.h"

namespace win32 {
namespace {

// The buffer rules of GetCurrentDirectoryA and GetTempPathA: the length
// without the terminator when the text fits, else the size it needs with it
// (the buffer is then left alone).
DWORD CopyOut(const std::string& text, DWORD bufferLength, char* buffer) {
  if (buffer != nullptr && bufferLength > text.size()) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
  }
  return static_cast<DWORD>(text.size() + 1);
}

// The length of the longest run of whole CP932 characters that fits `limit` bytes.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t limit) {
  std::size_t length = 0;
  while (length < text.size()) {
    std::size_t next = length + (IsCp932LeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1);
    if (next > limit || next > text.size()) break;
    length = next;
  }
  return length;
}

// A file's Windows form: its folder's (see WindowsFolderForm), then its name.
std::optional<std::string> FileFormOrError(const std::string& diskPath) {
  std::size_t slash = diskPath.find_last_of('/');
  std::optional<std::string> name = ToWindowsPath(diskPath.substr(slash + 1));
  if (!name || name->empty()) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return std::nullopt;
  }
  std::optional<std::string> folder = WindowsFolderForm(slash == 0 ? "/" : diskPath.substr(0, slash));
  if (!folder) return std::nullopt;
  if (!EndsWithSeparator(*folder)) *folder += '\\';
  return *folder + *name;
}

// Bytes side by side in 64 bits: the folder is turned and checked 8 bytes
// at a time, as every byte of it is asked on every full path made.
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each byte that is zero, and of no other.
std::uint64_t ZeroBytes(std::uint64_t bytes) {
  return ~(((bytes & ~kHighBits) + ~kHighBits) | bytes) & kHighBits;
}

// A folder's Windows form into `form` (room for the folder and its
// terminator) when that is its own text with "/" turned "\": ASCII without
// a "\" of its own (see ToWindowsPath), and short enough to need no
// substitute drive (see WindowsFolderForm).
bool PlainFolderFormIn(std::string_view diskFolder, char* form) {
  if (diskFolder.size() > kLongestFolderForm) return false;
  std::uint64_t notPlain = 0;
  std::size_t i = 0;
  for (; i + 8 <= diskFolder.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, diskFolder.data() + i, sizeof(bytes));
    notPlain |= (bytes & kHighBits) | ZeroBytes(bytes ^ (kEachByte * '\\'));
    // "/" ^ "\" turns one into the other, byte by byte wherever a "/" is.
    bytes ^= (ZeroBytes(bytes ^ (kEachByte * '/')) >> 7) * static_cast<std::uint64_t>('/' ^ '\\');
    std::memcpy(form + i, &bytes, sizeof(bytes));
  }
  for (; i < diskFolder.size(); ++i) {
    const auto byte = static_cast<unsigned char>(diskFolder[i]);
    notPlain |= (byte & 0x80u) | static_cast<unsigned>(byte == '\\');
    form[i] = byte == '/' ? '\\' : static_cast<char>(byte);
  }
  form[diskFolder.size()] = '\0';
  return notPlain == 0;
}

// readlink and getcwd need a buffer as long as the answer, which they do not tell.
template <typename Fill>
std::optional<std::string> GrowingRead(Fill fill) {
  // Most answers fit the first buffer, on the stack: no allocation.
  char local[1024];
  std::string grown;
  for (std::size_t size = sizeof(local); size <= 1 << 20; size *= 2) {
    char* buffer = local;
    if (size > sizeof(local)) {
      grown.assign(size, '\0');
      buffer = grown.data();
    }
    const long length = fill(buffer, size);
    if (length >= 0 && static_cast<std::size_t>(length) < size)
      return std::string(buffer, static_cast<std::size_t>(length));
    if (length < 0 && errno != ERANGE) break;
  }
  SetLastError(ErrorFromErrno(errno));
  return std::nullopt;
}

std::optional<std::string> CurrentDiskDirectory() {
  return GrowingRead([](char* buffer, std::size_t size) -> long {
    return ::getcwd(buffer, size) != nullptr ? static_cast<long>(std::strlen(buffer)) : -1;
  });
}

// A folder of this user's own in the temporary folder ($TMPDIR, else /tmp),
// made on first use: temporary files are no one else's business, and in a
// shared folder their names could be taken or watched by others. Refused
// when what stands under the name is not a real folder of this user (a
// link, someone else's folder); one with looser permissions is tightened.
std::optional<std::string> PrivateTempFolder() {
  const char* fromEnvironment = std::getenv("TMPDIR");
  std::string base = (fromEnvironment != nullptr && *fromEnvironment != '\0') ? fromEnvironment : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  const std::string folder = base + "/ruziv-" + std::to_string(::geteuid());
  const int made = ::mkdir(folder.c_str(), 0700);
  NoteFolderChange();
  if (made != 0 && errno != EEXIST) {
    SetLastErrorFromErrno(errno, folder);
    return std::nullopt;
  }
  struct stat status;
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return folder;
}

// Creates the file new, readable and writable by this user only; false with
// the last error set (ERROR_FILE_EXISTS when the name is taken).
bool CreatePrivateFile(const std::string& windowsPath) {
  std::optional<std::string> path = ResolvePath(windowsPath);
  if (!path) return false;
  int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  NoteFolderChange();
  if (fd < 0) {
    if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      SetLastErrorFromErrno(errno, *path);
    }
    return false;
  }
  ::close(fd);
  return true;
}

UINT NextTempNumber() {
  static std::atomic<unsigned> counter{static_cast<unsigned>(::getpid()) * 2654435761u ^
                                       static_cast<unsigned>(std::time(nullptr))};
  return (counter++ % 0xFFFFu) + 1;  // 1 to 0xFFFF: 0 means "make one up"
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) {
  // Asked on every full path made, so the usual folder (plain ASCII, short
  // enough for its own form) is read and turned round on the stack.
  char local[kLongestFolderForm + 1];
  char form[kLongestFolderForm + 1];
  if (::getcwd(local, sizeof(local)) != nullptr) {
    const std::string_view disk(local);
    if (PlainFolderFormIn(disk, form)) {
      const std::size_t length = disk.size();
      if (buffer == nullptr || bufferLength <= length) return static_cast<DWORD>(length + 1);
      std::memcpy(buffer, form, length + 1);
      return static_cast<DWORD>(length);
    }
  } else if (errno != ERANGE) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  std::optional<std::string> disk = CurrentDiskDirectory();
  if (!disk) return 0;
  std::optional<std::string> windowsPath = WindowsFolderForm(*disk);
  if (!windowsPath) return 0;
  return CopyOut(*windowsPath, bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(const char* pathName) {
  if (pathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::string> path = ResolvePath(pathName);
  if (!path) return FALSE;
  if (::chdir(path->c_str()) != 0) {
    SetLastErrorFromErrno(errno, *path);
    return FALSE;
  }
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size) {
  if (module != nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (fileName == nullptr && size > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::string> disk = ProgramDiskPath();
  if (!disk) return 0;
  std::optional<std::string> windowsPath = FileFormOrError(*disk);
  if (!windowsPath) return 0;
  if (windowsPath->size() < size) {
    std::memcpy(fileName, windowsPath->c_str(), windowsPath->size() + 1);
    return static_cast<DWORD>(windowsPath->size());
  }
  // Too small: as much as fits, cut between characters, still terminated.
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  if (size == 0) return 0;
  std::size_t kept = WholeCharactersWithin(*windowsPath, size - 1);
  std::memcpy(fileName, windowsPath->data(), kept);
  std::memset(fileName + kept, 0, size - kept);
  return size;
}

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
  std::optional<std::string> disk = PrivateTempFolder();
  if (!disk) return 0;
  std::optional<std::string> windowsPath = WindowsFolderForm(*disk);
  if (!windowsPath) return 0;
  if (!EndsWithSeparator(*windowsPath)) *windowsPath += '\\';
  return CopyOut(*windowsPath, bufferLength, buffer);
}

UINT GetTempFileNameA(const char* pathName, const char* prefixString, UINT unique, char* tempFileName) {
  if (pathName == nullptr || tempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view folder = pathName;
  std::string_view prefix = prefixString != nullptr ? prefixString : "";
  prefix = prefix.substr(0, WholeCharactersWithin(prefix, 3));
  std::string stem(folder);
  if (!stem.empty() && !EndsWithSeparator(stem)) stem += '\\';
  stem += prefix;

  auto nameFor = [&stem](UINT number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", number);
    return stem + hex + ".TMP";
  };
  auto deliver = [tempFileName](const std::string& name) {
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return true;
  };

  unique &= 0xFFFFu;  // only the low 16 bits are used, as on Windows
  if (unique != 0) return deliver(nameFor(unique)) ? unique : 0;

  // Try numbers until one names a file that can be created new.
  for (UINT attempt = 0; attempt < 0xFFFFu; ++attempt) {
    UINT number = NextTempNumber();
    std::string name = nameFor(number);
    if (name.size() >= MAX_PATH) return deliver(name) ? number : 0;
    if (CreatePrivateFile(name)) return deliver(name) ? number : 0;
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

}  // namespace win32
