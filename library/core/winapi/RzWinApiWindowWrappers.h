#pragma once
// The window functions that take strings, for the layer's UTF-16 text.
// Only the A forms of the window functions exist on this platform (the
// table binds no W forms of them), so each converts its strings into the
// narrow code page and calls the A function; a string that cannot be
// converted for lack of memory makes it fail without calling Windows.

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

win32::ATOM WinApi_RegisterClassEx(const win32::WNDCLASSEXA* windowClass, const char16_t* className);
win32::BOOL WinApi_UnregisterClass(const char16_t* className, win32::HINSTANCE instance);
win32::HWND WinApi_CreateWindowEx(win32::DWORD exStyle, const char16_t* className, const char16_t* windowName,
                                  win32::DWORD style, int x, int y, int width, int height, win32::HWND parent,
                                  win32::HMENU menu, win32::HINSTANCE instance, void* parameter);
win32::HWND WinApi_FindWindow(const char16_t* className, const char16_t* windowName);
win32::BOOL WinApi_SetWindowText(win32::HWND window, const char16_t* text);
win32::HMODULE WinApi_GetModuleHandle(const char16_t* moduleName);

}  // namespace RuZiv
