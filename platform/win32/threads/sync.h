#pragma once
// Events, semaphores, the wait functions and critical sections, with the
// Windows functions' semantics, on POSIX threads.
//
// Waits with a time-out measure it on the platform clock (clock.h): under a
// test's fake clock a wait times out only once the test has moved the clock
// past its end. Named objects are not supported: a name fails with
// ERROR_NOT_SUPPORTED.

#include "platform/win32/types.h"

namespace win32 {

struct SECURITY_ATTRIBUTES;  // accepted and ignored

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
inline constexpr DWORD ERROR_TOO_MANY_POSTS = 298;

// Manual-reset events stay signalled until ResetEvent; auto-reset events
// are reset by the one wait they satisfy.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES* security, LONG initialCount, LONG maximumCount,
                        const char* name);
// Fails with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// Events, semaphores and threads (signalled once ended). WAIT_OBJECT_0 (+ the
// index of the object that satisfied the wait), WAIT_TIMEOUT, or WAIT_FAILED
// with the last error set (ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A recursive lock in a caller-owned record, as on Windows. The record only
// points to the lock, so it may be copied or cleared like the Windows one
// (which is as wrong here as there while the lock is initialised).
struct CRITICAL_SECTION {
  void* lock;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

}  // namespace win32
