// An archived movie copied out for the platform players, which open files
// by path only.

#include <algorithm>
#include <cstdlib>

#include "library/core/winapi/RzWinApi.h"
#include "library/file/files/RzFileWrite.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzPath.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kCopyPieceBytes = 1048576;
constexpr int kExtensionUnits = 128;
constexpr int kNameUnits = 512;

}  // namespace

int Movie_Win_CopyToTempFile(MovieHandleData* movie, void* stream, const char16_t* path) {
  char16_t name[kNameUnits] = {};
  char16_t extension[kExtensionUnits] = {};
  Path_GetFileName(path, name, sizeof(name), nullptr, 0);
  Path_SplitExtension(name, nullptr, 0, extension, sizeof(extension));
  FileAccess_Seek(stream, 0, 2);
  const std::int64_t size = std::max<std::int64_t>(FileAccess_Tell(stream), 0);
  FileAccess_Seek(stream, 0, 0);
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(kCopyPieceBytes));
  if (buffer == nullptr) {
    FileAccess_Close(stream);
    return -1;
  }
  // A new file only this user may read, never one that already stands
  // under the name (which another could have placed there).
  win32::HANDLE file = FileWin_WriteTempFile(
      movie->WinPath, kMovieWinPathUnits * static_cast<int>(sizeof(char16_t)), extension);
  if (file == nullptr) {
    FileAccess_Close(stream);
    std::free(buffer);
    return -1;
  }
  movie->WinTempFileInUse = 1;
  for (std::int64_t copied = 0; copied < size;) {
    const auto piece = static_cast<std::uint32_t>(std::min(size - copied, kCopyPieceBytes));
    const auto read = static_cast<std::uint32_t>(FileAccess_Read(buffer, 1, piece, stream));
    win32::DWORD written = 0;
    // Only what was read: the buffer's rest still holds the piece before.
    g_WinApi.WriteFile(file, buffer, read, &written, nullptr);
    // A short read or write ends the copy; the platform then sees a short
    // file and refuses it.
    if (written != read || read != piece) break;
    copied += piece;
  }
  FileAccess_Close(stream);
  g_WinApi.CloseHandle(file);
  std::free(buffer);
  return 0;
}

}  // namespace RuZiv
