/*
 * Wraps Windows threads and critical sections in records that the caller owns, reaching the system
 * through the g_WinApi table. A started thread parks itself in the trampoline until
 * SysThread_Resume lets it run its function. Lock entry and exit go to the inline code in
 * lock_detail, for which RecordEntryFile stores the entering source file.
 */
#include "library/core/threads/RzThread.h"

#include <cstring>

#include "library/core/threads/RzSysLockInline.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

int SysThread_Start(SysThread* thread, SysThreadFunction function, void* argument) {
  WinApi_EnsureBound();
  // Filled in before CreateThread, because the trampoline reads both fields through this pointer;
  // the record must therefore outlive the parked phase.
  thread->function = function;
  thread->argument = argument;
  win32::DWORD id = 0;
  thread->handle = g_WinApi.CreateThread(nullptr, 0, SysThread_Trampoline, thread, 0, &id);
  if (thread->handle == nullptr) return -1;
  thread->id = id;
  return 0;
}

win32::DWORD SysThread_Trampoline(void* parameter) {
  auto* thread = static_cast<SysThread*>(parameter);
  // The table is already bound here, since SysThread_Start binds it before creating the thread.
  g_WinApi.SuspendThread(g_WinApi.GetCurrentThread());
  thread->function(thread, thread->argument);
  g_WinApi.ExitThread(0);
  return 0;  // not reached
}

void SysThread_Close(SysThread* thread) {
  WinApi_EnsureBound();
  g_WinApi.CloseHandle(thread->handle);
  thread->handle = nullptr;
}

void SysThread_WaitEnd(SysThread* thread) {
  WinApi_EnsureBound();
  g_WinApi.WaitForSingleObject(thread->handle, win32::INFINITE);
}

int SysThread_IsOpen(const SysThread* thread) { return thread->handle != nullptr ? 1 : 0; }

void SysThread_SetPriority(SysThread* thread, int level) {
  static constexpr int kPriorities[] = {win32::THREAD_PRIORITY_LOWEST, win32::THREAD_PRIORITY_BELOW_NORMAL,
                                        win32::THREAD_PRIORITY_NORMAL, win32::THREAD_PRIORITY_HIGHEST};
  // Keeps the index inside the four-entry table; level 3 gives HIGHEST, so ABOVE_NORMAL is
  // skipped.
  if (level < 0 || level > 3) return;
  WinApi_EnsureBound();
  g_WinApi.SetThreadPriority(thread->handle, kPriorities[level]);
}

std::uint32_t SysThread_GetCurrentId() {
  WinApi_EnsureBound();
  return g_WinApi.GetCurrentThreadId();
}

std::uint32_t SysThread_GetId(const SysThread* thread) { return thread->id; }

void SysThread_SuspendSelf() {
  WinApi_EnsureBound();
  g_WinApi.SuspendThread(g_WinApi.GetCurrentThread());
}

int SysThread_Resume(SysThread* thread) {
  WinApi_EnsureBound();
  // ResumeThread returns the previous suspend count: 1 for a parked thread, 0 for one that has not
  // suspended itself yet.
  return g_WinApi.ResumeThread(thread->handle) != 0 ? 1 : 0;
}

void SysThread_Sleep(int milliseconds) {
  WinApi_EnsureBound();
  // A negative value cast to DWORD would become a huge wait; -1 would mean INFINITE.
  g_WinApi.Sleep(static_cast<win32::DWORD>(milliseconds < 0 ? 0 : milliseconds));
}

void SysLock_Init(SysLock* lock) {
  WinApi_EnsureBound();
  g_WinApi.InitializeCriticalSection(&lock->section);
  lock->file[0] = '\0';
  lock->fileSource = nullptr;
  lock->line = 0;
  lock->threadId = 0;
}

void SysLock_Delete(SysLock* lock) {
  WinApi_EnsureBound();
  g_WinApi.DeleteCriticalSection(&lock->section);
}

void lock_detail::RecordEntryFile(SysLock* lock, const char* file) {
  // Keeps the caller's own pointer, null included, before file is replaced below.
  lock->fileSource = file;
  if (file == nullptr) file = "";
  std::size_t length = std::strlen(file);
  // Leaves room for the terminator: a 600-character name is cut to 511, with the zero at
  // file[511].
  if (length > sizeof(lock->file) - 1) length = sizeof(lock->file) - 1;
  std::memcpy(lock->file, file, length);
  lock->file[length] = '\0';
}

int SysLock_Enter(SysLock* lock, const char* file, int line) {
  return lock_detail::EnterLock(lock, file, line);
}

void SysLock_Leave(SysLock* lock) { lock_detail::LeaveLock(lock); }

}  // namespace RuZiv
