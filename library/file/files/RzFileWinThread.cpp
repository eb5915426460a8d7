#include <algorithm>
#include <cstring>

#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/files/RzFileWin.h"
#include "platform/win32/files/files.h"
#include "platform/win32/threads/sync.h"

namespace RuZiv {
namespace {

// Reads up to `bytes` at position, whatever the file's own position (one
// positioned read each piece); the bytes read.
std::uint64_t ReadAt(win32::HANDLE file, std::uint64_t position, unsigned char* target, std::uint64_t bytes) {
  std::uint64_t done = 0;
  while (done < bytes) {
    const auto request = static_cast<win32::DWORD>(std::min<std::uint64_t>(bytes - done, 0x40000000));
    win32::OVERLAPPED at{};
    at.Offset = static_cast<win32::DWORD>(position + done);
    at.OffsetHigh = static_cast<win32::DWORD>((position + done) >> 32);
    win32::DWORD got = 0;
    if (!g_WinApi.ReadFile(file, target + done, request, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

void DoRead(FileWinThread& reader) {
  const std::uint64_t wanted = static_cast<std::uint32_t>(std::max(reader.readCount, 0));
  reader.readCount =
      static_cast<std::int32_t>(FileWin_ServeRead(reader, reader.readDestination, reader.readPosition, wanted));
}

// Acts on one command; false when the thread must end.
bool RunCommand(FileWinThread& reader) {
  switch (reader.command) {
    case kFileWinCommand_Open:
      reader.file = WinApi_CreateFile(reader.path, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                                      win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
      if (reader.file == win32::INVALID_HANDLE_VALUE) {
        reader.file = nullptr;
        reader.openFailed = 1;
        return false;
      }
      return true;
    case kFileWinCommand_Read:
      DoRead(reader);
      return true;
    case kFileWinCommand_Seek:
      FileWin_SetPosition(reader.file, reader.seekTarget);
      if (reader.cache != nullptr) FileWin_RestartCache(reader, reader.seekTarget);
      return true;
    case kFileWinCommand_End:
      g_WinApi.CloseHandle(reader.file);
      reader.file = nullptr;
      return false;
    default:
      return true;
  }
}

// Acts on one command under the cache lock (the owner's reads take it too).
bool RunCommandLocked(FileWinThread& reader) {
  g_WinApi.EnterCriticalSection(&reader.cacheLock);
  const bool goOn = RunCommand(reader);
  g_WinApi.LeaveCriticalSection(&reader.cacheLock);
  return goOn;
}

void ReadAheadLocked(FileWinThread& reader) {
  g_WinApi.EnterCriticalSection(&reader.cacheLock);
  FileWin_ReadAhead(reader);
  g_WinApi.LeaveCriticalSection(&reader.cacheLock);
}

}  // namespace

void FileWin_RestartCache(FileWinThread& reader, std::uint64_t position) {
  reader.cacheStart = position;
  reader.cacheValid = 0;
  reader.cacheOffset = 0;
}

void FileWin_ReadAhead(FileWinThread& reader) {
  if (reader.file == nullptr || reader.cache == nullptr || reader.cacheValid >= kFileWinCacheSize) return;
  // The bytes left behind the owner's reads go back to the start here, in
  // idle time, rather than on every read.
  if (reader.cacheOffset > 0) std::memmove(reader.cache, reader.cache + reader.cacheOffset, reader.cacheValid);
  reader.cacheOffset = 0;
  reader.cacheValid += ReadAt(reader.file, reader.cacheStart + reader.cacheValid,
                              reader.cache + reader.cacheValid, kFileWinCacheSize - reader.cacheValid);
}

std::uint64_t FileWin_ServeRead(FileWinThread& reader, unsigned char* destination, std::uint64_t position,
                                std::uint64_t count) {
  std::uint64_t wanted = count;
  std::uint64_t delivered = 0;
  if (reader.cache != nullptr && reader.cacheValid > 0 && reader.cacheStart == position) {
    const std::uint64_t taken = std::min(reader.cacheValid, wanted);
    std::memcpy(destination, reader.cache + reader.cacheOffset, taken);
    destination += taken;
    position += taken;
    wanted -= taken;
    delivered += taken;
    reader.cacheStart += taken;
    reader.cacheValid -= taken;
    reader.cacheOffset = reader.cacheValid > 0 ? reader.cacheOffset + taken : 0;
  }
  if (wanted > 0) {
    const std::uint64_t got = ReadAt(reader.file, position, destination, wanted);
    delivered += got;
    // Also without a cache (yet): one made later starts after this read.
    FileWin_RestartCache(reader, position + got);
  }
  return delivered;
}

win32::DWORD FileWin_AccessThread(void* argument) {
  FileWinThread& reader = static_cast<PlainFileStream*>(argument)->win.reader;
  for (;;) {
    if (reader.cache == nullptr) {
      g_WinApi.WaitForSingleObject(reader.commandEvent, win32::INFINITE);
    } else {
      while (g_WinApi.WaitForSingleObject(reader.commandEvent, kFileWinReadAheadIdleMs) == win32::WAIT_TIMEOUT) {
        ReadAheadLocked(reader);
      }
    }
    g_WinApi.ResetEvent(reader.commandEvent);
    g_WinApi.ResetEvent(reader.doneEvent);
    const bool goOn = RunCommandLocked(reader);
    if (!goOn) break;
    g_WinApi.SetEvent(reader.doneEvent);
  }
  // Set before the done signal: the owner frees the block once it sees both.
  reader.finished = 1;
  g_WinApi.SetEvent(reader.doneEvent);
  return 0;
}

}  // namespace RuZiv
