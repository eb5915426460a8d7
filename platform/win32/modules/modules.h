#pragma once
// Loading "DLLs" and finding their functions by name. There are no DLLs
// here: each module name stands for a table of the stand-in functions that
// the real DLL of that name exports (module_exports.cpp). A module or a
// function that is not in the tables is missing, and is reported exactly as
// Windows reports a missing DLL or export, so code that binds functions at
// run time takes its fallbacks.

#include "platform/win32/types.h"

namespace win32 {

// The generic shape of an exported function; cast it to the function's real
// type before calling.
using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// Names are compared without ASCII case and a missing ".dll" is added, as
// Windows does; loading a loaded module again returns the same handle and
// counts one more reference. Null with ERROR_MOD_NOT_FOUND when missing, and
// with ERROR_DLL_INIT_FAILED when the module's start-up refuses to load (a
// stand-in whose Linux backing is not there); the first load runs that
// start-up and the last FreeLibrary its end.
HMODULE LoadLibraryA(const char* fileName);
// The same for a UTF-16 name. Module names are ASCII; a unit outside ASCII
// matches no module.
HMODULE LoadLibraryW(const WCHAR* fileName);
// Null names the running program, whose handle is its instance; a name
// finds a module that is loaded now (without adding a reference). Null with
// ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandleA(const char* moduleName);
// Drops one reference; FALSE with ERROR_INVALID_HANDLE for a handle that is
// not a loaded module.
BOOL FreeLibrary(HMODULE module);
// The export of that exact name (case matters, as on Windows); null with
// ERROR_PROC_NOT_FOUND when the module lacks it, with ERROR_INVALID_HANDLE
// when the module is not loaded.
FARPROC GetProcAddress(HMODULE module, const char* procName);

template <typename Function>
FARPROC ToFarProc(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

// For tests: change what the modules export. A null address removes the
// export; a module named here that did not exist is created. Changes apply
// to later GetProcAddress calls, even on modules loaded before.
void SetModuleExport(const char* fileName, const char* procName, FARPROC address);
// Makes a module missing: later LoadLibraryA calls fail with ERROR_MOD_NOT_FOUND.
void RemoveModule(const char* fileName);
// Back to the built-in tables (loaded modules stay loaded).
void RestoreModuleExports();
// For tests: the observer hears the name of every later GetProcAddress on a
// loaded module, found or not, in call order; null stops it.
void ObserveProcLookups(void (*observer)(const char* procName));

}  // namespace win32
