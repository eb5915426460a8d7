/*
 * Reads files through small integer handles that stand for platform handles in one mutex-guarded
 * table. File_Open enters a file there, File_Read looks it up and advances the platform's own file
 * position, and File_Close takes it out. File_GetSizeByName works by name alone and leaves the
 * table untouched.
 */
#include "library/file/RzFile.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/win32/files.h"

namespace {

// The open files by handle number. Numbers are never reused within a run, so
// a stale handle is refused rather than reaching another file.
struct OpenFiles {
  std::mutex lock;
  std::map<std::int32_t, win32::HANDLE> files;
  std::int32_t lastHandle = 0;
};

// Built on the first call, so the table is ready even for code that runs during static
// initialisation.
OpenFiles& Files() {
  static OpenFiles openFiles;
  return openFiles;
}

win32::HANDLE OpenForReading(const char* fileName) {
  if (fileName == nullptr) return win32::INVALID_HANDLE_VALUE;
  return win32::CreateFileA(fileName, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                            win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One platform read is limited to 32 bits; larger requests go in pieces.
constexpr std::int64_t kLargestSingleRead = 0x40000000;

}  // namespace

std::int32_t File_Open(const char* fileName, std::int32_t /*asyncRead*/) {
  win32::HANDLE file = OpenForReading(fileName);
  if (file == win32::INVALID_HANDLE_VALUE) return 0;
  OpenFiles& open = Files();
  std::lock_guard<std::mutex> guard(open.lock);
  // Counting past INT32_MAX would overflow, so the new file is closed again and the open fails.
  if (open.lastHandle == INT32_MAX) {
    win32::CloseHandle(file);
    return 0;
  }
  // Incrementing first makes 1 the first handle and leaves 0 to mean failure.
  const std::int32_t handle = ++open.lastHandle;
  open.files.emplace(handle, file);
  return handle;
}

std::int64_t File_Read(void* buffer, std::int64_t size, std::int32_t handle) {
  win32::HANDLE file;
  {
    OpenFiles& open = Files();
    // Held for the lookup only, so a long read does not block other files.
    std::lock_guard<std::mutex> guard(open.lock);
    auto found = open.files.find(handle);
    if (found == open.files.end()) return -1;
    file = found->second;
  }
  // Comes after the lookup, so a bad handle gives -1 even for an empty request.
  if (size <= 0 || buffer == nullptr) return 0;
  auto* target = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < size) {
    // A request of 0xA0000000 bytes goes as 0x40000000, 0x40000000 and 0x20000000.
    const auto request = static_cast<win32::DWORD>(std::min(size - done, kLargestSingleRead));
    win32::DWORD got = 0;
    // An error ends the loop like the end of the file: the bytes read so far are returned.
    if (!win32::ReadFile(file, target + done, request, &got, nullptr)) break;
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::int64_t File_GetSizeByName(const char* fileName) {
  win32::HANDLE file = OpenForReading(fileName);
  if (file == win32::INVALID_HANDLE_VALUE) return -1;
  win32::LARGE_INTEGER size{};
  const bool known = win32::GetFileSizeEx(file, &size);
  win32::CloseHandle(file);
  return known ? size.QuadPart : -1;
}

std::int32_t File_Close(std::int32_t handle) {
  win32::HANDLE file;
  {
    OpenFiles& open = Files();
    std::lock_guard<std::mutex> guard(open.lock);
    auto found = open.files.find(handle);
    if (found == open.files.end()) return -1;
    file = found->second;
    // Removed under the lock, so a second close finds nothing and returns -1.
    open.files.erase(found);
  }
  win32::CloseHandle(file);
  return 0;
}
