/*
 * Fills and clears the process-wide table of Windows functions by expanding one macro list twice,
 * once to bind and once to unbind. Callers go through WinApi_EnsureBound, which binds on first use
 * and again after an unbind. The bound flag is what they test, so it changes last in both
 * directions.
 */
#include "library/core/winapi/RzWinApi.h"

#include <array>

#include "platform/win32/modules/modules.h"

namespace RuZiv {

WinApiTable g_WinApi;

namespace {

// The W functions work when GetCurrentDirectoryW writes into the buffer.
int TestWideApi() {
  std::array<char16_t, 1024> buffer{};
  // A marker that a directory path does not begin with; if it survives, the slot was null or the
  // call wrote nothing.
  buffer[0] = 0xFFFF;
  if (g_WinApi.GetCurrentDirectoryW != nullptr) {
    g_WinApi.GetCurrentDirectoryW(static_cast<win32::DWORD>(buffer.size()), buffer.data());
  }
  return buffer[0] != 0xFFFF ? 1 : 0;
}

}  // namespace

int WinApi_BindAll() {
  if (g_WinApi.bound.load(std::memory_order_acquire) != 0) return 0;

  // Lookups run against the DLL most recently named; a DLL that did not
  // load leaves its functions null.
  win32::HMODULE module = nullptr;
// A handle already held is reused, so no second load reference is taken that the single
// FreeLibrary would leave behind.
#define RZ_WINAPI_BIND_MODULE(member, fileName)                                                    \
  if (g_WinApi.member##Module == nullptr) g_WinApi.member##Module = win32::LoadLibraryA(fileName); \
  module = g_WinApi.member##Module;
#define RZ_WINAPI_BIND_FUNCTION(name) \
  g_WinApi.name =                     \
      module != nullptr ? reinterpret_cast<WinApiFn::name>(win32::GetProcAddress(module, #name)) : nullptr;
  RZ_WINAPI_TABLE(RZ_WINAPI_BIND_MODULE, RZ_WINAPI_BIND_FUNCTION)
#undef RZ_WINAPI_BIND_MODULE
#undef RZ_WINAPI_BIND_FUNCTION

  g_WinApi.wideApi = TestWideApi();
  g_WinApi.bound.store(1, std::memory_order_release);
  return 0;
}

int WinApi_UnbindAll() {
  if (g_WinApi.bound.load(std::memory_order_acquire) == 0) return 0;
// The list names ole32.dll under two members; each holds its own load reference and releases it
// here.
#define RZ_WINAPI_UNBIND_MODULE(member, fileName)                                      \
  if (g_WinApi.member##Module != nullptr) win32::FreeLibrary(g_WinApi.member##Module); \
  g_WinApi.member##Module = nullptr;
#define RZ_WINAPI_UNBIND_FUNCTION(name) g_WinApi.name = nullptr;
  RZ_WINAPI_TABLE(RZ_WINAPI_UNBIND_MODULE, RZ_WINAPI_UNBIND_FUNCTION)
#undef RZ_WINAPI_UNBIND_MODULE
#undef RZ_WINAPI_UNBIND_FUNCTION
  g_WinApi.wideApi = 0;
  g_WinApi.bound.store(0, std::memory_order_release);
  return 0;
}

void WinApi_EnsureBound() {
  if (g_WinApi.bound.load(std::memory_order_acquire) != 0) return;
  WinApi_BindAll();
  // Reached only by a call that found the table unbound; later calls return above.
  if (g_WinApi.SetProcessDpiAwareness != nullptr)
    g_WinApi.SetProcessDpiAwareness(win32::PROCESS_SYSTEM_DPI_AWARE);
}

}  // namespace RuZiv
