/*
 * Each function here takes the same path: it binds the function table with WinApi_EnsureBound,
 * converts each string in a NarrowArgument local, tests failed(), and then calls through g_WinApi.
 * The locals stay in scope until the call returns, so the pointers from get() are still owned
 * while Windows reads them. A failed conversion returns the value the Windows function itself uses
 * for failure: 0, FALSE or null.
 */
#include "library/core/winapi/RzWinApiWindowWrappers.h"

#include "library/core/winapi/RzWinApiNarrowArgument.h"

namespace RuZiv {

win32::ATOM WinApi_RegisterClassEx(const win32::WNDCLASSEXA* windowClass, const char16_t* className) {
  WinApi_EnsureBound();
  NarrowArgument name(className);
  if (name.failed() || windowClass == nullptr) return 0;
  // The caller's record is const, so a copy receives the converted class name. Any lpszClassName
  // the caller set is ignored in favour of className, while the remaining fields, lpszMenuName
  // included, pass through as they are.
  win32::WNDCLASSEXA narrow = *windowClass;
  narrow.lpszClassName = name.get();
  return g_WinApi.RegisterClassExA(&narrow);
}

win32::BOOL WinApi_UnregisterClass(const char16_t* className, win32::HINSTANCE instance) {
  WinApi_EnsureBound();
  NarrowArgument name(className);
  if (name.failed()) return win32::FALSE;
  return g_WinApi.UnregisterClassA(name.get(), instance);
}

win32::HWND WinApi_CreateWindowEx(win32::DWORD exStyle, const char16_t* className, const char16_t* windowName,
                                  win32::DWORD style, int x, int y, int width, int height, win32::HWND parent,
                                  win32::HMENU menu, win32::HINSTANCE instance, void* parameter) {
  WinApi_EnsureBound();
  NarrowArgument name(className);
  NarrowArgument title(windowName);
  if (name.failed() || title.failed()) return nullptr;
  return g_WinApi.CreateWindowExA(exStyle, name.get(), title.get(), style, x, y, width, height, parent, menu,
                                  instance, parameter);
}

win32::HWND WinApi_FindWindow(const char16_t* className, const char16_t* windowName) {
  WinApi_EnsureBound();
  NarrowArgument name(className);
  NarrowArgument title(windowName);
  if (name.failed() || title.failed()) return nullptr;
  return g_WinApi.FindWindowA(name.get(), title.get());
}

win32::BOOL WinApi_SetWindowText(win32::HWND window, const char16_t* text) {
  WinApi_EnsureBound();
  NarrowArgument narrow(text);
  if (narrow.failed()) return win32::FALSE;
  return g_WinApi.SetWindowTextA(window, narrow.get());
}

win32::HMODULE WinApi_GetModuleHandle(const char16_t* moduleName) {
  WinApi_EnsureBound();
  NarrowArgument name(moduleName);
  if (name.failed()) return nullptr;
  return g_WinApi.GetModuleHandleA(name.get());
}

}  // namespace RuZiv
