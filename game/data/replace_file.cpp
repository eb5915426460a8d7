/*
 * Saves bytes by filling a temporary file and renaming it over the target. FolderOf picks the
 * folder, WriteNewFile fills the file through WriteAll, and the rename is tried only once the
 * bytes are written, flushed and the handle closed. If one of these steps fails, the temporary
 * file is deleted.
 */
#include "game/data/replace_file.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/win32/files.h"
#include "platform/win32/path.h"

namespace {

// The folder part of a Windows path with its last separator; empty for a
// bare name (the current folder). A "\" that is the second half of a
// double-byte character separates nothing.
std::string FolderOf(const std::string& path) {
  std::size_t folderLength = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (win32::IsCp932LeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      folderLength = i + 1;
    }
  }
  return path.substr(0, folderLength);
}

bool WriteAll(win32::HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<win32::DWORD>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<win32::DWORD>::max()));
    win32::DWORD written = 0;
    // WriteFile may take fewer bytes than asked, so the loop goes on by `written`; a success that
    // wrote nothing would loop forever and counts as failure.
    if (!win32::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteNewFile(const char* path, std::string_view bytes) {
  // GetTempFileNameA with a zero number has already created the file, so this must accept an
  // existing one; CREATE_NEW would fail.
  win32::HANDLE file = win32::CreateFileA(path, win32::GENERIC_WRITE, 0, nullptr, win32::CREATE_ALWAYS,
                                          win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win32::INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, bytes) && win32::FlushFileBuffers(file);
  // CloseHandle stands first so that it also runs after a failed write; the unshared open handle
  // would block the rename and the deletion.
  return win32::CloseHandle(file) && written;
}

}  // namespace

bool ReplaceFileWithBytes(const std::string& path, std::string_view bytes) {
  char temporary[win32::MAX_PATH] = {};
  if (win32::GetTempFileNameA(FolderOf(path).c_str(), "new", 0, temporary) == 0) return false;
  if (WriteNewFile(temporary, bytes) &&
      win32::MoveFileExA(temporary, path.c_str(), win32::MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  win32::DeleteFileA(temporary);
  return false;
}
