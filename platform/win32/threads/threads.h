#pragma once
// Threads on POSIX threads, with the Windows functions' semantics.
//
// Suspending: a thread may suspend itself (SuspendThread on its own handle
// or on GetCurrentThread()), and any thread may resume it. Like Windows,
// each thread has a suspend count: SuspendThread raises it and returns the
// count before, ResumeThread lowers it and returns the count before, and
// the thread runs again when it reaches 0. A resume that comes before the
// target has suspended itself finds the count 0, returns 0 and does
// nothing, exactly as on Windows; callers that must know use that result.
// Suspending another running thread is not supported (POSIX threads cannot
// be stopped at an arbitrary point) and fails with ERROR_NOT_SUPPORTED; a
// thread created with CREATE_SUSPENDED starts with the count 1.
//
// Priorities are stored and reported back. Those above normal also ask the
// system to favour the thread (a lower nice value), where the process may;
// a refusal is silent and the call still succeeds. Those below normal do
// not change scheduling.
// The stack size given to CreateThread is ignored (the system default is
// used), as Windows takes it only as the initially committed part.

#include <cstddef>

#include "platform/win32/types.h"

namespace win32 {

struct SECURITY_ATTRIBUTES;  // accepted and ignored

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The handle is a registered kernel object: WaitForSingleObject on it
// returns once the thread has ended; close it with CloseHandle (the thread
// runs on when its handle is closed).
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, std::size_t stackSize, LPTHREAD_START_ROUTINE startAddress,
                    void* parameter, DWORD creationFlags, DWORD* threadId);
// Ends the calling thread at once; destructors of its stack frames run.
[[noreturn]] void ExitThread(DWORD exitCode);
// A pseudo handle that stands for the calling thread in the functions below.
HANDLE GetCurrentThread();
// A number unique to the thread among the threads of the process, never 0
// and never 0xFFFFFFFF.
DWORD GetCurrentThreadId();
// The process's number; a process forked from this one has another.
DWORD GetCurrentProcessId();
// The suspend count before the call, or 0xFFFFFFFF on failure.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE until the thread has ended, then its exit code.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Thread-local storage slots. A new slot reads 0 in every thread.
inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
void* TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);

}  // namespace win32
