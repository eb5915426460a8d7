#include "platform/win32/files/program_path.h"

#include <sys/auxv.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"

namespace win32 {
namespace {

// The path the process was started by, taken once: the file the system was
// asked to start (not the program's own first argument, which its starter
// may set to anything), against the folder that was current then.
const std::optional<std::string>& PathStartedBy() {
  static const std::optional<std::string> started = []() -> std::optional<std::string> {
    const auto* file = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (file == nullptr) return std::nullopt;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return StartedProgramPath(file, folder.string());
  }();
  return started;
}

// Taken while the library loads: a relative start path counts from the
// folder current at the start, before the program can change it.
[[maybe_unused]] const bool kStartedPathTakenAtLoad = PathStartedBy().has_value();

bool IsSameFile(const std::string& first, const char* second) {
  struct stat one {};
  struct stat other {};
  return ::stat(first.c_str(), &one) == 0 && ::stat(second, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

}  // namespace

std::optional<std::string> StartedProgramPath(std::string_view startedAs, std::string_view startFolder) {
  if (startedAs.empty()) return std::nullopt;
  std::filesystem::path path{std::string(startedAs)};
  if (path.is_relative()) path = std::filesystem::path(std::string(startFolder)) / path;
  const std::string normal = path.lexically_normal().string();
  if (normal == "/proc" || normal.starts_with("/proc/")) return std::nullopt;
  return normal;
}

std::optional<std::string> ProgramDiskPath() {
  const char* const programFile = "/proc/self/exe";
  const std::optional<std::string>& started = PathStartedBy();
  // The file may have been moved or replaced since the start.
  if (started && IsSameFile(*started, programFile)) return started;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink(programFile, error);
  if (error) {
    SetLastError(ErrorFromErrno(error.value()));
    return std::nullopt;
  }
  return program.string();
}

std::string ModuleFileFolder() {
  // No fixed limit: the buffer grows until the whole path fits.
  constexpr std::size_t kLongestPath = 32768;
  std::vector<char> buffer(1024);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= kLongestPath) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  // Cut after the last separator, stepping over double-byte characters
  // whose second byte may look like one.
  std::size_t folderEnd = 0;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const auto byte = static_cast<unsigned char>(buffer[i]);
    if (IsCp932LeadByte(byte)) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      folderEnd = i + 1;
    }
  }
  return std::string(buffer.data(), folderEnd);
}

}  // namespace win32
