// Which stand-in functions each "DLL" exports, under the Windows names.
// A DLL or function missing here is missing for run-time binding. Add a
// stand-in here when code binds it by name.

#include "platform/win32/module_exports.h"

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/com.h"
#include "platform/win32/dpi.h"
#include "platform/win32/files.h"
#include "platform/win32/mm_timer.h"
#include "platform/win32/sync.h"
#include "platform/win32/system_info.h"
#include "platform/win32/threads.h"
#include "platform/win32/virtual_memory.h"

namespace win32 {

// Makes the exported name and the address from one token, so the two cannot drift apart:
// EXPORT(Sleep) gives {"Sleep", ToFarProc(&Sleep)}. The table keeps no signature, so code that
// binds a function by name must cast the address back to the function's exact type. A changed
// signature still compiles here but breaks such callers.
#define EXPORT(name) \
  ModuleExport { #name, ToFarProc(&name) }

// The table is a function-local static: the first call builds it, and C++ makes other threads that
// arrive meanwhile wait until it is complete. After that it is constant, so reading it needs no
// lock.
const std::vector<BuiltInModule>& BuiltInModules() {
  // Each entry pairs a file name with its exports, and a function stands under the DLL that has it
  // on Windows: RtlGetVersion under ntdll.dll, the DPI awareness pair under shcore.dll. Names
  // carry the A suffix where Windows has one, as in CreateFileA, because run-time binding asks for
  // the real export and not for the macro CreateFile.
  static const std::vector<BuiltInModule> modules = {
      {"kernel32.dll",
       {
           // threads
           EXPORT(CreateThread),
           EXPORT(ExitThread),
           EXPORT(GetCurrentThread),
           EXPORT(GetCurrentThreadId),
           EXPORT(SuspendThread),
           EXPORT(ResumeThread),
           EXPORT(SetThreadPriority),
           EXPORT(GetThreadPriority),
           EXPORT(GetExitCodeThread),
           EXPORT(TlsAlloc),
           EXPORT(TlsFree),
           EXPORT(TlsGetValue),
           EXPORT(TlsSetValue),
           // synchronisation
           EXPORT(CreateEventA),
           EXPORT(SetEvent),
           EXPORT(ResetEvent),
           EXPORT(CreateSemaphoreA),
           EXPORT(ReleaseSemaphore),
           EXPORT(WaitForSingleObject),
           EXPORT(WaitForMultipleObjects),
           EXPORT(InitializeCriticalSection),
           EXPORT(DeleteCriticalSection),
           EXPORT(EnterCriticalSection),
           EXPORT(TryEnterCriticalSection),
           EXPORT(LeaveCriticalSection),
           // handles and errors
           EXPORT(CloseHandle),
           EXPORT(GetLastError),
           EXPORT(SetLastError),
           // time
           EXPORT(Sleep),
           EXPORT(GetTickCount),
           EXPORT(QueryPerformanceCounter),
           EXPORT(QueryPerformanceFrequency),
           EXPORT(GetLocalTime),
           // memory
           EXPORT(VirtualAlloc),
           EXPORT(VirtualFree),
           EXPORT(VirtualQuery),
           // system
           EXPORT(GetSystemInfo),
           EXPORT(GetVersionExA),
           EXPORT(VerifyVersionInfoA),
           EXPORT(VerSetConditionMask),
           // files and folders
           EXPORT(CreateFileA),
           EXPORT(ReadFile),
           EXPORT(WriteFile),
           EXPORT(SetFilePointer),
           EXPORT(GetFileSize),
           EXPORT(FlushFileBuffers),
           EXPORT(DeleteFileA),
           EXPORT(MoveFileA),
           EXPORT(CopyFileA),
           EXPORT(CreateDirectoryA),
           EXPORT(RemoveDirectoryA),
           EXPORT(GetFileAttributesA),
           EXPORT(FindFirstFileA),
           EXPORT(FindNextFileA),
           EXPORT(FindClose),
           EXPORT(GetCurrentDirectoryA),
           EXPORT(SetCurrentDirectoryA),
           EXPORT(GetModuleFileNameA),
           EXPORT(GetTempPathA),
           EXPORT(GetTempFileNameA),
           // code pages
           EXPORT(MultiByteToWideChar),
           EXPORT(WideCharToMultiByte),
           EXPORT(GetACP),
           EXPORT(GetOEMCP),
       }},
      {"winmm.dll",
       {EXPORT(timeGetTime), EXPORT(timeGetDevCaps), EXPORT(timeBeginPeriod), EXPORT(timeEndPeriod)}},
      {"ole32.dll",
       {EXPORT(CoInitializeEx), EXPORT(CoUninitialize), EXPORT(CoCreateInstance),
        EXPORT(CoRegisterClassObject), EXPORT(CoRevokeClassObject), EXPORT(CoTaskMemAlloc),
        EXPORT(CoTaskMemFree)}},
      {"ntdll.dll", {EXPORT(RtlGetVersion)}},
      {"shcore.dll", {EXPORT(SetProcessDpiAwareness), EXPORT(GetProcessDpiAwareness)}},
  };
  // A reference to the one table, not a copy, so pointers to its entries stay good between calls.
  // The names in it are string literals and need no freeing.
  return modules;
}

#undef EXPORT

}  // namespace win32
