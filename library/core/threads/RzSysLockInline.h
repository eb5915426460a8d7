#pragma once
// A SysLock's entry and leave as inline code, for the memory front end,
// which takes its lock on every allocation and free: as calls, entering
// cost a stack frame and the saving of four registers each time, about a
// tenth of an allocation. SysLock_Enter and SysLock_Leave are these.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv::lock_detail {

// Copies the entry's source file name into the lock (out of line: nearly
// every entry comes from the same place as the last).
void RecordEntryFile(SysLock* lock, const char* file);

// The binding is tested here, where it is one load, rather than through a
// call.
inline void EnsureBoundForLock() {
  if (g_WinApi.bound.load(std::memory_order_acquire) == 0) WinApi_EnsureBound();
}

[[gnu::always_inline]] inline int EnterLock(SysLock* lock, const char* file, int line) {
  EnsureBoundForLock();
  const std::uint32_t threadId = g_WinApi.GetCurrentThreadId();
  g_WinApi.EnterCriticalSection(&lock->section);
  if (file != lock->fileSource) RecordEntryFile(lock, file);
  // Line and thread side by side, with one store: every store still
  // pending at the next entry holds up its locked instruction.
  static_assert(offsetof(SysLock, threadId) == offsetof(SysLock, line) + sizeof(std::int32_t));
  static_assert(std::endian::native == std::endian::little);
  const std::uint64_t lineAndThread = static_cast<std::uint32_t>(line) | (std::uint64_t{threadId} << 32);
  std::memcpy(reinterpret_cast<char*>(lock) + offsetof(SysLock, line), &lineAndThread, sizeof lineAndThread);
  return 0;
}

[[gnu::always_inline]] inline void LeaveLock(SysLock* lock) {
  EnsureBoundForLock();
  g_WinApi.LeaveCriticalSection(&lock->section);
}

}  // namespace RuZiv::lock_detail
