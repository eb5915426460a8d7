#include "library/file/files/RzFileWin.h"

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "platform/win32/files/files.h"
#include "platform/win32/threads/sync.h"
#include "platform/win32/threads/threads.h"

namespace RuZiv {
namespace {

// One platform read is limited to 32 bits; larger requests go in pieces.
constexpr std::size_t kLargestSingleRead = 0x40000000;

win32::HANDLE OpenForReading(const char16_t* path) {
  return WinApi_CreateFile(path, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr, win32::OPEN_EXISTING,
                           win32::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The 64-bit size of an open file; false when the platform cannot tell.
bool FileSize(win32::HANDLE file, std::uint64_t* size) {
  win32::DWORD high = 0;
  g_WinApi.SetLastError(0);
  const win32::DWORD low = g_WinApi.GetFileSize(file, &high);
  if (low == win32::INVALID_FILE_SIZE && g_WinApi.GetLastError() != 0) return false;
  *size = (static_cast<std::uint64_t>(high) << 32) | low;
  return true;
}

// The thread's handle is signalled when it has ended: waiting on it ends
// the wait at once, where checking its exit code between sleeps would add
// a sleep or more to every close.
void WaitUntilThreadEnded(win32::HANDLE thread) { g_WinApi.WaitForSingleObject(thread, win32::INFINITE); }

void ReleaseThreadParts(FileWinThread& reader) {
  if (reader.cacheLockReady != 0) g_WinApi.DeleteCriticalSection(&reader.cacheLock);
  reader.cacheLockReady = 0;
  Memory_Free(reader.cache);
  reader.cache = nullptr;
  Memory_Free(reader.path);
  reader.path = nullptr;
  if (reader.commandEvent != nullptr) g_WinApi.CloseHandle(reader.commandEvent);
  if (reader.doneEvent != nullptr) g_WinApi.CloseHandle(reader.doneEvent);
  reader.commandEvent = nullptr;
  reader.doneEvent = nullptr;
}

// Waits for the previous command to finish, then hands over the next one;
// the caller has filled the command's parameters through `prepare`.
template <typename Prepare>
void SendCommand(FileWinThread& reader, std::int32_t command, Prepare prepare) {
  g_WinApi.WaitForSingleObject(reader.doneEvent, win32::INFINITE);
  reader.command = command;
  prepare();
  g_WinApi.ResetEvent(reader.doneEvent);
  g_WinApi.SetEvent(reader.commandEvent);
}

void WaitDone(FileWinThread& reader) { g_WinApi.WaitForSingleObject(reader.doneEvent, win32::INFINITE); }

int OpenDirect(PlainFileStream* stream, const char16_t* path) {
  win32::HANDLE file = OpenForReading(path);
  if (file == win32::INVALID_HANDLE_VALUE) return -1;
  if (!FileSize(file, &stream->size)) {
    g_WinApi.CloseHandle(file);
    return -1;
  }
  stream->win.file = file;
  return 0;
}

constexpr const char16_t* kThreadedOpenFailed = u"ファイルのオープンに失敗しました\n";
constexpr const char16_t* kThreadStartFailed = u"ファイルアクセス専用スレッドの作成に失敗しました\n";

// A cached file without asynchronous reads: opened here, read here, and
// topped up by the shared read-ahead thread, which also makes its cache when
// the first top-up is due: a file read without pause never needs one.
int OpenShared(PlainFileStream* stream, const char16_t* path) {
  FileWinThread& reader = stream->win.reader;
  win32::HANDLE file = OpenForReading(path);
  if (file == win32::INVALID_HANDLE_VALUE) {
    Log_Add(kThreadedOpenFailed);
    return -1;
  }
  if (!FileSize(file, &stream->size)) stream->size = 0;
  reader.file = file;
  FileWin_RestartCache(reader, 0);
  g_WinApi.InitializeCriticalSection(&reader.cacheLock);
  reader.cacheLockReady = 1;
  reader.sharedReadAhead = 1;
  if (!FileWin_ReadAheadJoin(&reader)) {
    g_WinApi.CloseHandle(file);
    reader.file = nullptr;
    ReleaseThreadParts(reader);
    Log_Add(kThreadStartFailed);
    return -1;
  }
  return 0;
}

int OpenThreaded(PlainFileStream* stream, const char16_t* path) {
  FileWinThread& reader = stream->win.reader;
  // The thread opens the file for itself; this open only learns the size.
  win32::HANDLE probe = OpenForReading(path);
  if (probe == win32::INVALID_HANDLE_VALUE) {
    stream->size = 0;
  } else {
    if (!FileSize(probe, &stream->size)) stream->size = 0;
    g_WinApi.CloseHandle(probe);
  }
  if (stream->win.useCache != 0 && !FileWin_AllocateCache(reader)) return -1;
  const std::size_t kept =
      std::min<std::size_t>(std::char_traits<char16_t>::length(path), kFileWinPathUnits - 1);
  reader.path = static_cast<char16_t*>(Memory_Alloc((kept + 1) * sizeof(char16_t), __FILE__, __LINE__));
  if (reader.path == nullptr) {
    ReleaseThreadParts(reader);
    Log_Add(kThreadStartFailed);
    return -1;
  }
  std::copy(path, path + kept, reader.path);
  reader.path[kept] = 0;
  g_WinApi.InitializeCriticalSection(&reader.cacheLock);
  reader.cacheLockReady = 1;
  reader.commandEvent = g_WinApi.CreateEventA(nullptr, win32::TRUE, win32::FALSE, nullptr);
  reader.doneEvent = g_WinApi.CreateEventA(nullptr, win32::TRUE, win32::TRUE, nullptr);
  win32::DWORD threadId = 0;
  if (reader.commandEvent != nullptr && reader.doneEvent != nullptr) {
    reader.thread = g_WinApi.CreateThread(nullptr, 0, FileWin_AccessThread, stream, 0, &threadId);
  }
  if (reader.thread == nullptr) {
    ReleaseThreadParts(reader);
    Log_Add(kThreadStartFailed);
    return -1;
  }
  reader.threadId = threadId;
  g_WinApi.SetThreadPriority(reader.thread, win32::THREAD_PRIORITY_LOWEST);

  SendCommand(reader, kFileWinCommand_Open, [] {});
  WaitDone(reader);
  if (reader.openFailed != 0) {
    // The thread may still be signalling the done event: let it end before
    // its events are closed.
    WaitUntilThreadEnded(reader.thread);
    ReleaseThreadParts(reader);
    g_WinApi.CloseHandle(reader.thread);
    reader.thread = nullptr;
    Log_Add(kThreadedOpenFailed);
    return -1;
  }
  return 0;
}

int CloseShared(FileWinThread& reader) {
  FileWin_ReadAheadLeave(&reader);
  g_WinApi.CloseHandle(reader.file);
  reader.file = nullptr;
  ReleaseThreadParts(reader);
  return 0;
}

}  // namespace

bool FileWin_AllocateCache(FileWinThread& reader) {
  reader.cache = static_cast<unsigned char*>(Memory_Alloc(kFileWinCacheSize, __FILE__, __LINE__));
  if (reader.cache != nullptr) return true;
  Log_Add(u"ファイル読み込みキャッシュ用メモリの確保に失敗しました\n");
  return false;
}

int FileWin_Open(PlainFileStream* stream, const char16_t* path, int useCache) {
  WinApi_EnsureBound();
  stream->win.useCache = useCache;
  stream->win.threaded = (useCache != 0 || stream->asyncRead != 0) ? 1 : 0;
  if (stream->win.threaded == 0) return OpenDirect(stream, path);
  return stream->asyncRead == 0 ? OpenShared(stream, path) : OpenThreaded(stream, path);
}

int FileWin_Close(PlainFileStream* stream) {
  if (stream->win.threaded == 0) return g_WinApi.CloseHandle(stream->win.file) ? 0 : -1;
  FileWinThread& reader = stream->win.reader;
  if (reader.sharedReadAhead != 0) return CloseShared(reader);
  SendCommand(reader, kFileWinCommand_End, [] {});
  WaitDone(reader);
  WaitUntilThreadEnded(reader.thread);
  g_WinApi.CloseHandle(reader.thread);
  reader.thread = nullptr;
  ReleaseThreadParts(reader);
  return 0;
}

int FileWin_Seek(PlainFileStream* stream, std::uint64_t position) {
  if (stream->win.threaded == 0) return FileWin_SetPosition(stream->win.file, position);
  FileWinThread& reader = stream->win.reader;
  if (stream->asyncRead == 0) {
    // Reads name their positions; a seek only restarts the cache.
    g_WinApi.EnterCriticalSection(&reader.cacheLock);
    FileWin_RestartCache(reader, position);
    FileWin_MarkUsed(reader);
    g_WinApi.LeaveCriticalSection(&reader.cacheLock);
    return 0;
  }
  SendCommand(reader, kFileWinCommand_Seek, [&] { reader.seekTarget = position; });
  return 0;
}

std::size_t FileWin_ReadAt(PlainFileStream* stream, std::uint64_t position, void* buffer, std::size_t bytes) {
  if (stream->win.threaded != 0) return 0;
  auto* target = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const auto request = static_cast<win32::DWORD>(std::min(bytes - done, kLargestSingleRead));
    win32::OVERLAPPED at{};
    at.Offset = static_cast<win32::DWORD>(position + done);
    at.OffsetHigh = static_cast<win32::DWORD>((position + done) >> 32);
    win32::DWORD got = 0;
    if (!g_WinApi.ReadFile(stream->win.file, target + done, request, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

std::size_t FileWin_Read(void* buffer, std::size_t elementSize, std::size_t count, PlainFileStream* stream) {
  const std::size_t bytes = elementSize * count;
  if (stream->win.threaded == 0) {
    auto* target = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
      const auto request = static_cast<win32::DWORD>(std::min(bytes - done, kLargestSingleRead));
      win32::DWORD got = 0;
      if (!g_WinApi.ReadFile(stream->win.file, target + done, request, &got, nullptr) || got == 0) break;
      done += got;
    }
    return done;
  }
  FileWinThread& reader = stream->win.reader;
  if (stream->asyncRead == 0) {
    // Read here: a file without the asynchronous-read flag has no thread of
    // its own that a command could be pending with.
    g_WinApi.EnterCriticalSection(&reader.cacheLock);
    FileWin_ServeRead(reader, static_cast<unsigned char*>(buffer), stream->position, bytes);
    FileWin_MarkUsed(reader);
    g_WinApi.LeaveCriticalSection(&reader.cacheLock);
    return bytes;
  }
  // The thread's count is 32-bit: a larger request goes as several
  // commands, each waiting for the one before.
  for (std::size_t sent = 0; sent < bytes;) {
    const std::size_t piece = std::min(bytes - sent, kLargestSingleRead);
    SendCommand(reader, kFileWinCommand_Read, [&] {
      reader.readDestination = static_cast<unsigned char*>(buffer) + sent;
      reader.readPosition = stream->position + sent;
      reader.readCount = static_cast<std::int32_t>(piece);
    });
    sent += piece;
  }
  return bytes;
}

int FileWin_SetPosition(win32::HANDLE file, std::uint64_t position) {
  win32::LONG high = static_cast<win32::LONG>(position >> 32);
  g_WinApi.SetLastError(0);
  const win32::DWORD low = g_WinApi.SetFilePointer(file, static_cast<win32::LONG>(position & 0xFFFFFFFFu),
                                                   &high, win32::FILE_BEGIN);
  if (low == win32::INVALID_SET_FILE_POINTER && g_WinApi.GetLastError() != 0) return -1;
  return 0;
}

int FileWin_IsIdle(const PlainFileStream* stream) {
  // A file without a thread of its own never has a read pending.
  if (stream->win.threaded == 0 || stream->win.reader.sharedReadAhead != 0) return 1;
  return g_WinApi.WaitForSingleObject(stream->win.reader.doneEvent, 0) == win32::WAIT_OBJECT_0 ? 1 : 0;
}

}  // namespace RuZiv
