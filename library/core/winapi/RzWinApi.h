#pragma once
// The Windows functions the layer calls, bound by name at run time into one
// table. A DLL or function that the system lacks leaves its slot null;
// code that uses an optional function tests its slot first. The table also
// records whether the UTF-16 ("W") functions work; the wrappers of
// RzWinApi_Wrappers.h take the 8-bit ("A") forms with converted strings
// when they do not.

#include <atomic>

#include "library/core/winapi/RzWinApiList.h"
#include "library/core/winapi/RzWinApiTypes.h"

namespace RuZiv {

struct WinApiTable {
  // 1 once WinApi_BindAll has completed. Set after the slots are filled, so
  // a thread that sees 1 sees the slots.
  std::atomic<int> bound{0};
  // 1 when the W functions work.
  int wideApi = 0;

#define RZ_WINAPI_MODULE_FIELD(member, fileName) win32::HMODULE member##Module = nullptr;
#define RZ_WINAPI_FUNCTION_FIELD(name) WinApiFn::name name = nullptr;
  RZ_WINAPI_TABLE(RZ_WINAPI_MODULE_FIELD, RZ_WINAPI_FUNCTION_FIELD)
#undef RZ_WINAPI_MODULE_FIELD
#undef RZ_WINAPI_FUNCTION_FIELD
};

extern WinApiTable g_WinApi;

// Binds the table once; a call while bound does nothing. Always 0: missing
// DLLs and functions are not an error here.
int WinApi_BindAll();
// Frees every loaded DLL, clears the table and the bound flag. 0. Only while
// no other thread of the layer runs: those read the slots without looking at
// the flag (the loader's threads from their very start, before they first
// suspend), and would find them null until the table is bound again.
int WinApi_UnbindAll();
// What every function of the layer that uses the table does first: bind it
// when unbound and, after binding, make the process system-DPI-aware when
// SetProcessDpiAwareness exists.
void WinApi_EnsureBound();

}  // namespace RuZiv
