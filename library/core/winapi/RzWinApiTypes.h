#pragma once
// The type of every slot of the Windows function table (RzWinApi.h), one
// alias per function, named like the function. Functions that have a
// stand-in take its type; the others (the W forms, which this platform
// lacks) are written out with the Windows signature.

#include <cstddef>

#include "platform/mmdevice/mmdevice.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/uniscribe.h"
#include "platform/imm/imm.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/system/debug_output.h"
#include "platform/win32/windows/desktop.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/dpi.h"
#include "platform/win32/files/file_time.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/files_wide.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/input/joystick.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/system/memory_status.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/system/mm_timer.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/modules/oleaut.h"
#include "platform/win32/threads/sync.h"
#include "platform/win32/system/system_info.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/system/virtual_memory.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_paint.h"
#include "platform/winsock/winsock.h"

namespace RuZiv::WinApiFn {

using win32::BOOL;
using win32::DWORD;
using win32::HANDLE;
using win32::UINT;
using win32::WCHAR;

// ws2_32.dll
using WSAStartup = decltype(&winsock::WSAStartup);
using WSACleanup = decltype(&winsock::WSACleanup);
using WSAGetLastError = decltype(&winsock::WSAGetLastError);
using WSAAsyncSelect = decltype(&winsock::WSAAsyncSelect);
using socket = decltype(&winsock::socket);
using bind = decltype(&winsock::bind);
using listen = decltype(&winsock::listen);
using accept = decltype(&winsock::accept);
using connect = decltype(&winsock::connect);
using send = decltype(&winsock::send);
using recv = decltype(&winsock::recv);
using closesocket = decltype(&winsock::closesocket);
using getsockname = decltype(&winsock::getsockname);
using htons = decltype(&winsock::htons);
using ntohs = decltype(&winsock::ntohs);

// Imm32.dll
using ImmGetContext = decltype(&imm::ImmGetContext);
using ImmReleaseContext = decltype(&imm::ImmReleaseContext);
using ImmAssociateContext = decltype(&imm::ImmAssociateContext);
using ImmGetCompositionStringW = decltype(&imm::ImmGetCompositionStringW);
using ImmSetCompositionStringW = decltype(&imm::ImmSetCompositionStringW);
using ImmNotifyIME = decltype(&imm::ImmNotifyIME);
using ImmGetOpenStatus = decltype(&imm::ImmGetOpenStatus);
using ImmSetOpenStatus = decltype(&imm::ImmSetOpenStatus);
using ImmGetCandidateListW = decltype(&imm::ImmGetCandidateListW);
using ImmSetCompositionWindow = decltype(&imm::ImmSetCompositionWindow);
// winmm.dll
using timeGetTime = decltype(&win32::timeGetTime);
using timeBeginPeriod = decltype(&win32::timeBeginPeriod);
using timeEndPeriod = decltype(&win32::timeEndPeriod);
using timeGetDevCaps = decltype(&win32::timeGetDevCaps);
using joyGetPosEx = decltype(&win32::joyGetPosEx);
using joyGetDevCapsW = decltype(&win32::joyGetDevCapsW);

// kernel32.dll: threads
using CreateThread = decltype(&win32::CreateThread);
using ExitThread = decltype(&win32::ExitThread);
using GetCurrentThread = decltype(&win32::GetCurrentThread);
using GetCurrentThreadId = decltype(&win32::GetCurrentThreadId);
using SuspendThread = decltype(&win32::SuspendThread);
using ResumeThread = decltype(&win32::ResumeThread);
using SetThreadPriority = decltype(&win32::SetThreadPriority);
using GetThreadPriority = decltype(&win32::GetThreadPriority);
using GetExitCodeThread = decltype(&win32::GetExitCodeThread);
using TlsAlloc = decltype(&win32::TlsAlloc);
using TlsFree = decltype(&win32::TlsFree);
using TlsGetValue = decltype(&win32::TlsGetValue);
using TlsSetValue = decltype(&win32::TlsSetValue);
// kernel32.dll: synchronisation
using CreateEventA = decltype(&win32::CreateEventA);
using SetEvent = decltype(&win32::SetEvent);
using ResetEvent = decltype(&win32::ResetEvent);
using CreateSemaphoreA = decltype(&win32::CreateSemaphoreA);
using ReleaseSemaphore = decltype(&win32::ReleaseSemaphore);
using WaitForSingleObject = decltype(&win32::WaitForSingleObject);
using WaitForMultipleObjects = decltype(&win32::WaitForMultipleObjects);
using InitializeCriticalSection = decltype(&win32::InitializeCriticalSection);
using DeleteCriticalSection = decltype(&win32::DeleteCriticalSection);
using EnterCriticalSection = decltype(&win32::EnterCriticalSection);
using TryEnterCriticalSection = decltype(&win32::TryEnterCriticalSection);
using LeaveCriticalSection = decltype(&win32::LeaveCriticalSection);
// kernel32.dll: handles, errors, time, system
using CloseHandle = decltype(&win32::CloseHandle);
using GetLastError = decltype(&win32::GetLastError);
using SetLastError = decltype(&win32::SetLastError);
using Sleep = decltype(&win32::Sleep);
using GetTickCount = decltype(&win32::GetTickCount);
using QueryPerformanceCounter = decltype(&win32::QueryPerformanceCounter);
using QueryPerformanceFrequency = decltype(&win32::QueryPerformanceFrequency);
using GetLocalTime = decltype(&win32::GetLocalTime);
using VirtualAlloc = decltype(&win32::VirtualAlloc);
using VirtualFree = decltype(&win32::VirtualFree);
using VirtualQuery = decltype(&win32::VirtualQuery);
using GetSystemInfo = decltype(&win32::GetSystemInfo);
using GetVersionExA = decltype(&win32::GetVersionExA);
using GetVersionExW = BOOL (*)(win32::OSVERSIONINFOW* info);
using VerifyVersionInfoA = decltype(&win32::VerifyVersionInfoA);
using VerifyVersionInfoW = BOOL (*)(win32::OSVERSIONINFOEXW* info, DWORD typeMask,
                                    win32::ULONGLONG conditionMask);
using VerSetConditionMask = decltype(&win32::VerSetConditionMask);
// kernel32.dll: files and folders
using CreateFileA = decltype(&win32::CreateFileA);
using CreateFileW = HANDLE (*)(const WCHAR* fileName, DWORD desiredAccess, DWORD shareMode,
                               win32::SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile);
using ReadFile = decltype(&win32::ReadFile);
using WriteFile = decltype(&win32::WriteFile);
using SetFilePointer = decltype(&win32::SetFilePointer);
using GetFileSize = decltype(&win32::GetFileSize);
using DeleteFileA = decltype(&win32::DeleteFileA);
using DeleteFileW = BOOL (*)(const WCHAR* fileName);
using MoveFileExA = decltype(&win32::MoveFileExA);
using MoveFileExW = BOOL (*)(const WCHAR* existingFileName, const WCHAR* newFileName, DWORD flags);
using FindFirstFileA = decltype(&win32::FindFirstFileA);
using FindFirstFileW = HANDLE (*)(const WCHAR* fileName, win32::WIN32_FIND_DATAW* findData);
using FindNextFileA = decltype(&win32::FindNextFileA);
using FindNextFileW = BOOL (*)(HANDLE findFile, win32::WIN32_FIND_DATAW* findData);
using FindClose = decltype(&win32::FindClose);
using GetCurrentDirectoryA = decltype(&win32::GetCurrentDirectoryA);
using GetCurrentDirectoryW = DWORD (*)(DWORD bufferLength, WCHAR* buffer);
using SetCurrentDirectoryA = decltype(&win32::SetCurrentDirectoryA);
using SetCurrentDirectoryW = BOOL (*)(const WCHAR* pathName);
using GetTempPathA = decltype(&win32::GetTempPathA);
using GetTempPathW = DWORD (*)(DWORD bufferLength, WCHAR* buffer);
using GetTempFileNameA = decltype(&win32::GetTempFileNameA);
using GetTempFileNameW = UINT (*)(const WCHAR* pathName, const WCHAR* prefixString, UINT unique,
                                  WCHAR* tempFileName);
// kernel32.dll: code pages
using MultiByteToWideChar = decltype(&win32::MultiByteToWideChar);
using WideCharToMultiByte = decltype(&win32::WideCharToMultiByte);
using GetOEMCP = decltype(&win32::GetOEMCP);
// kernel32.dll: the program, the debugger, memory and file times
using GetModuleHandleA = decltype(&win32::GetModuleHandleA);
using OutputDebugStringA = decltype(&win32::OutputDebugStringA);
using GlobalMemoryStatus = decltype(&win32::GlobalMemoryStatus);
using FileTimeToLocalFileTime = decltype(&win32::FileTimeToLocalFileTime);
using FileTimeToSystemTime = decltype(&win32::FileTimeToSystemTime);

// ole32.dll
using CoInitializeEx = decltype(&win32::CoInitializeEx);
using CoUninitialize = decltype(&win32::CoUninitialize);
using CoCreateInstance = decltype(&win32::CoCreateInstance);
using CoTaskMemAlloc = decltype(&win32::CoTaskMemAlloc);
using CoTaskMemFree = decltype(&win32::CoTaskMemFree);
using PropVariantClear = decltype(&mmdevice::PropVariantClear);
using CoSetProxyBlanket = decltype(&win32::CoSetProxyBlanket);

// oleaut32.dll
using SysAllocString = decltype(&win32::SysAllocString);
using SysFreeString = decltype(&win32::SysFreeString);
using VariantInit = decltype(&win32::VariantInit);
using VariantClear = decltype(&win32::VariantClear);

// User32.dll: window classes and windows
using RegisterClassExA = decltype(&win32::RegisterClassExA);
using UnregisterClassA = decltype(&win32::UnregisterClassA);
using CreateWindowExA = decltype(&win32::CreateWindowExA);
using DestroyWindow = decltype(&win32::DestroyWindow);
using ShowWindow = decltype(&win32::ShowWindow);
using UpdateWindow = decltype(&win32::UpdateWindow);
using SetWindowPos = decltype(&win32::SetWindowPos);
using MoveWindow = decltype(&win32::MoveWindow);
using GetWindowRect = decltype(&win32::GetWindowRect);
using GetClientRect = decltype(&win32::GetClientRect);
using ClientToScreen = decltype(&win32::ClientToScreen);
using ScreenToClient = decltype(&win32::ScreenToClient);
using AdjustWindowRectEx = decltype(&win32::AdjustWindowRectEx);
using SetWindowLongA = decltype(&win32::SetWindowLongA);
using GetWindowLongA = decltype(&win32::GetWindowLongA);
using SetClassLongPtrA = decltype(&win32::SetClassLongPtrA);
using SetWindowTextA = decltype(&win32::SetWindowTextA);
using FindWindowA = decltype(&win32::FindWindowA);
using LoadIconA = decltype(&win32::LoadIconA);
using BringWindowToTop = decltype(&win32::BringWindowToTop);
using SetForegroundWindow = decltype(&win32::SetForegroundWindow);
using GetForegroundWindow = decltype(&win32::GetForegroundWindow);
using SetActiveWindow = decltype(&win32::SetActiveWindow);
using GetWindowThreadProcessId = decltype(&win32::GetWindowThreadProcessId);
using AttachThreadInput = decltype(&win32::AttachThreadInput);
using WINNLSEnableIME = decltype(&win32::WINNLSEnableIME);
// Optional (touch input).
using RegisterTouchWindow = decltype(&win32::RegisterTouchWindow);
using GetTouchInputInfo = decltype(&win32::GetTouchInputInfo);
using CloseTouchInputHandle = decltype(&win32::CloseTouchInputHandle);
using GetKeyboardState = decltype(&win32::GetKeyboardState);
// User32.dll: messages
using PeekMessageA = decltype(&win32::PeekMessageA);
using TranslateMessage = decltype(&win32::TranslateMessage);
using DispatchMessageA = decltype(&win32::DispatchMessageA);
using PostMessageA = decltype(&win32::PostMessageA);
using SetTimer = decltype(&win32::SetTimer);
using KillTimer = decltype(&win32::KillTimer);
using SendMessageA = decltype(&win32::SendMessageA);
using DefWindowProcA = decltype(&win32::DefWindowProcA);
using PostQuitMessage = decltype(&win32::PostQuitMessage);
using IsDialogMessageA = decltype(&win32::IsDialogMessageA);
// User32.dll: cursor, monitors, screen and desktop
using ShowCursor = decltype(&win32::ShowCursor);
using SetCursor = decltype(&win32::SetCursor);
using LoadCursorA = decltype(&win32::LoadCursorA);
using GetCursorPos = decltype(&win32::GetCursorPos);
using SetCursorPos = decltype(&win32::SetCursorPos);
using EnumDisplayMonitors = decltype(&win32::EnumDisplayMonitors);
using GetMonitorInfoA = decltype(&win32::GetMonitorInfoA);
using MonitorFromWindow = decltype(&win32::MonitorFromWindow);
using EnumDisplayDevicesA = decltype(&win32::EnumDisplayDevicesA);
using EnumDisplaySettingsA = decltype(&win32::EnumDisplaySettingsA);
using ChangeDisplaySettingsA = decltype(&win32::ChangeDisplaySettingsA);
using GetDC = decltype(&win32::GetDC);
using ReleaseDC = decltype(&win32::ReleaseDC);
using SystemParametersInfoA = decltype(&win32::SystemParametersInfoA);
using BeginPaint = decltype(&win32::BeginPaint);
using EndPaint = decltype(&win32::EndPaint);
using FillRect = decltype(&win32::FillRect);

// gdi32.dll
using GetDeviceCaps = decltype(&win32::GetDeviceCaps);
using GetStockObject = decltype(&win32::GetStockObject);
using CreateDCA = decltype(&win32::CreateDCA);
using CreateFontW = decltype(&gdi::CreateFontW);
using GetObjectW = decltype(&gdi::GetObjectW);
using GetObjectA = decltype(&gdi::GetObjectA);
using CreateCompatibleDC = decltype(&gdi::CreateCompatibleDC);
using DeleteDC = decltype(&gdi::DeleteDC);
using SelectObject = decltype(&gdi::SelectObject);
using DeleteObject = decltype(&gdi::DeleteObject);
using CreateSolidBrush = decltype(&gdi::CreateSolidBrush);
using CreateDIBSection = decltype(&gdi::CreateDIBSection);
using SetTextColor = decltype(&gdi::SetTextColor);
using SetBkColor = decltype(&gdi::SetBkColor);
using SetBkMode = decltype(&gdi::SetBkMode);
using GetTextMetricsW = decltype(&gdi::GetTextMetricsW);
using GetTextFaceW = decltype(&gdi::GetTextFaceW);
using GetGlyphIndicesW = decltype(&gdi::GetGlyphIndicesW);
using GetGlyphOutlineW = decltype(&gdi::GetGlyphOutlineW);
using GetKerningPairsW = decltype(&gdi::GetKerningPairsW);
using GetCharacterPlacementW = decltype(&gdi::GetCharacterPlacementW);
using GetTextExtentPoint32W = decltype(&gdi::GetTextExtentPoint32W);
using TextOutW = decltype(&gdi::TextOutW);
using EnumFontFamiliesExW = decltype(&gdi::EnumFontFamiliesExW);
using AddFontResourceExW = decltype(&gdi::AddFontResourceExW);
using RemoveFontResourceExW = decltype(&gdi::RemoveFontResourceExW);
using SetDIBitsToDevice = decltype(&gdi::SetDIBitsToDevice);
using StretchDIBits = decltype(&win32::StretchDIBits);
using SetStretchBltMode = decltype(&win32::SetStretchBltMode);

// usp10.dll
using ScriptItemize = decltype(&gdi::ScriptItemize);
using ScriptShape = decltype(&gdi::ScriptShape);
using ScriptFreeCache = decltype(&gdi::ScriptFreeCache);

// shell32.dll
using DragAcceptFiles = decltype(&win32::DragAcceptFiles);

// ntdll.dll
using RtlGetVersion = decltype(&win32::RtlGetVersion);

// shcore.dll
using SetProcessDpiAwareness = decltype(&win32::SetProcessDpiAwareness);
using GetProcessDpiAwareness = decltype(&win32::GetProcessDpiAwareness);
using GetDpiForMonitor = decltype(&win32::GetDpiForMonitor);

// dwmapi.dll
using DwmEnableComposition = decltype(&win32::DwmEnableComposition);

}  // namespace RuZiv::WinApiFn
