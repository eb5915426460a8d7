#pragma once
// Reading files on disk for the plain-file set: either directly on the
// calling thread, or with a 128 KiB read-ahead cache that is filled while
// the file is idle, or through a reading thread per file for asynchronous
// reads. The reads that the caller waits for anyway (without the
// asynchronous-read flag) run on the caller's thread under the cache lock,
// which spares a thread round trip per read and makes sequential reading as
// fast as plain reads. Such a file has no thread of its own either: it is
// opened on the caller's thread and one shared read-ahead thread tops up
// the caches of all of them (RzFileWinReadAhead.cpp), so opening and
// closing it costs no thread start and end. A file with the
// asynchronous-read flag has its own thread, which opens it, reads ahead and
// serves the asynchronous reads.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/win32/threads/sync.h"
#include "platform/win32/types.h"

namespace RuZiv {

inline constexpr int kFileWinPathUnits = 1536;
inline constexpr std::uint32_t kFileWinCacheSize = 0x20000;

enum FileWinCommand : std::int32_t {
  kFileWinCommand_Open = 0,
  kFileWinCommand_Read = 2,
  kFileWinCommand_Seek = 3,
  kFileWinCommand_End = 4,
};

// The reading thread's block. The owner writes a command only after the
// done event is signalled; the thread writes its results before signalling.
struct FileWinThread {
  std::uint32_t threadId;
  win32::HANDLE thread;
  win32::HANDLE commandEvent;  // manual reset, starts not signalled
  win32::HANDLE doneEvent;     // manual reset, starts signalled
  std::int32_t command;
  std::int32_t finished;
  std::int32_t openFailed;
  win32::HANDLE file;
  // The path the thread opens (at most kFileWinPathUnits - 1 units), held
  // only by files with a thread of their own: a file read on the caller's
  // thread keeps its stream small.
  char16_t* path;
  unsigned char* readDestination;
  std::uint64_t readPosition;
  // The thread replaces it with the count read.
  std::int32_t readCount;
  std::uint64_t seekTarget;
  unsigned char* cache;  // null without the cache, or before the first top-up of a shared one
  // The file position of the first valid byte, the count of valid bytes,
  // and where in `cache` they begin: a read takes bytes off the front
  // without moving the rest; a top-up moves them back to the start.
  std::uint64_t cacheStart;
  std::uint64_t cacheValid;
  std::uint64_t cacheOffset;
  // 1 once the cache could not be made (the shared read-ahead thread makes
  // it when first needed and tries only once).
  std::int32_t cacheRefused;
  // Held by whichever thread touches the cache or the file after the open.
  win32::CRITICAL_SECTION cacheLock;
  std::int32_t cacheLockReady;
  // 1 when the shared read-ahead thread serves this file instead of a
  // thread of its own (a cached file without asynchronous reads).
  std::int32_t sharedReadAhead;
  // The tick (ms) of the owner's last read or seek: written under the cache
  // lock, read by the shared read-ahead thread also without it (through
  // FileWin_MarkUsed and FileWin_LastUse only).
  std::uint32_t lastUseTick;
};

struct FileWinState {
  win32::HANDLE file;  // direct mode
  std::int32_t threaded;
  std::int32_t useCache;
  FileWinThread reader;
};

// The plain set's stream, allocated zeroed.
struct PlainFileStream {
  std::int32_t endFlag;
  std::uint64_t position;
  std::uint64_t size;
  std::int32_t asyncRead;
  FileWinState win;
};

// 0; -1 with everything created so far released.
int FileWin_Open(PlainFileStream* stream, const char16_t* path, int useCache);
// 0; -1 when the platform close fails (direct mode).
int FileWin_Close(PlainFileStream* stream);
int FileWin_Seek(PlainFileStream* stream, std::uint64_t position);
// Bytes read (direct mode) or bytes requested (threaded mode).
std::size_t FileWin_Read(void* buffer, std::size_t elementSize, std::size_t count, PlainFileStream* stream);
int FileWin_SetPosition(win32::HANDLE file, std::uint64_t position);
// Reads bytes at position of a direct-mode stream without moving its
// position, so several readers can share the stream. The bytes read.
std::size_t FileWin_ReadAt(PlainFileStream* stream, std::uint64_t position, void* buffer, std::size_t bytes);
// 1 when no threaded command is pending (always 1 in direct mode).
int FileWin_IsIdle(const PlainFileStream* stream);

// The reading thread's procedure.
win32::DWORD FileWin_AccessThread(void* stream);

// How long a cached file must be left alone before its cache is topped up,
// so that read-ahead never delays the game's own reads.
inline constexpr win32::DWORD kFileWinReadAheadIdleMs = 100;

// Records the owner's read or seek now. The caller holds the cache lock.
void FileWin_MarkUsed(FileWinThread& reader);
// The tick of the owner's last read or seek; callable without the lock.
inline std::uint32_t FileWin_LastUse(FileWinThread& reader) {
  return std::atomic_ref<std::uint32_t>(reader.lastUseTick).load(std::memory_order_relaxed);
}

// Tops the cache up after its valid bytes. The caller holds the cache lock.
void FileWin_ReadAhead(FileWinThread& reader);
// Empties the cache, to be filled from position on. Without a cache too: one
// made later starts there. The caller holds the cache lock.
void FileWin_RestartCache(FileWinThread& reader, std::uint64_t position);
// Makes the read-ahead cache; false, logged, when there is no memory for it.
bool FileWin_AllocateCache(FileWinThread& reader);

// Hands a cached file (open, cache allocated, lock ready) to the shared
// read-ahead thread, starting it when none runs; Leave takes it back, after
// which that thread no longer touches it. Join: false when the thread
// cannot be started.
bool FileWin_ReadAheadJoin(FileWinThread* reader);
void FileWin_ReadAheadLeave(FileWinThread* reader);
// Ends the shared read-ahead thread and waits for its end; the next file
// handed over starts it again. Run when the file system ends and when the
// program ends; tests that count threads start from it.
void FileWin_ReadAheadStop();

// Reads count bytes at position into destination: what the cache holds
// there first, the rest from the file, after which the cache restarts empty
// behind it. The bytes delivered. The caller holds the cache lock.
std::uint64_t FileWin_ServeRead(FileWinThread& reader, unsigned char* destination, std::uint64_t position,
                                std::uint64_t count);

}  // namespace RuZiv
