#pragma once
// The layer's thin thread and lock records. Every module has its own
// SysLock and passes its source file and the line of each entry, which the
// lock keeps for diagnostics.

#include <cstdint>

#include "platform/win32/threads/sync.h"
#include "platform/win32/types.h"

namespace RuZiv {

struct SysThread;
using SysThreadFunction = void (*)(SysThread* thread, void* argument);

struct SysThread {
  SysThreadFunction function;
  void* argument;
  win32::HANDLE handle;
  std::uint32_t id;
};

// Starts a thread that first suspends itself and, once resumed, runs
// function(thread, argument). 0, or -1 when no thread was created.
int SysThread_Start(SysThread* thread, SysThreadFunction function, void* argument);
// The thread procedure behind SysThread_Start.
win32::DWORD SysThread_Trampoline(void* thread);
void SysThread_Close(SysThread* thread);
// Waits until the thread has ended, its exit included.
void SysThread_WaitEnd(SysThread* thread);
int SysThread_IsOpen(const SysThread* thread);
// Levels 0 (lowest), 1 (below normal), 2 (normal) and 3 (highest); other
// levels do nothing.
void SysThread_SetPriority(SysThread* thread, int level);
std::uint32_t SysThread_GetCurrentId();
std::uint32_t SysThread_GetId(const SysThread* thread);
void SysThread_SuspendSelf();
// 1 when ResumeThread's result was non-zero: the thread had been suspended
// (and is now resumed), or the handle was bad; else 0.
int SysThread_Resume(SysThread* thread);
// 0 gives up the rest of the time slice.
void SysThread_Sleep(int milliseconds);

struct SysLock {
  win32::CRITICAL_SECTION section;
  // The last entry: source file (at most 511 characters), line and thread.
  char file[512];
  std::int32_t line;
  std::int32_t threadId;
  // Where `file` was copied from. Callers pass their source file's name, a
  // text that never changes, so an entry from the same place as the last
  // one need not copy it again (the heap enters locks on every allocation).
  const char* fileSource;
};

void SysLock_Init(SysLock* lock);
void SysLock_Delete(SysLock* lock);
// Re-entry by the holding thread is allowed; 0.
int SysLock_Enter(SysLock* lock, const char* file, int line);
void SysLock_Leave(SysLock* lock);

}  // namespace RuZiv
