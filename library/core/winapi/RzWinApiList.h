#pragma once
// The Windows functions of the run-time binding table, DLL by DLL in the
// order in which they are bound. RZ_WINAPI_MODULE(member, "file name")
// starts a DLL and names the table member that keeps its module handle;
// each RZ_WINAPI_FUNCTION(name) that follows binds the DLL's export `name`
// into the table slot `name`, of type WinApiFn::name (RzWinApiTypes.h).
// Functions with 8-bit and UTF-16 forms are listed in both forms.
//
// Expand with: RZ_WINAPI_TABLE(MODULE_MACRO, FUNCTION_MACRO)

#define RZ_WINAPI_TABLE(RZ_WINAPI_MODULE, RZ_WINAPI_FUNCTION) \
  RZ_WINAPI_MODULE(ws2_32, "ws2_32.dll")                      \
  RZ_WINAPI_FUNCTION(WSAStartup)                              \
  RZ_WINAPI_FUNCTION(WSACleanup)                              \
  RZ_WINAPI_FUNCTION(WSAGetLastError)                         \
  RZ_WINAPI_FUNCTION(WSAAsyncSelect)                          \
  RZ_WINAPI_FUNCTION(socket)                                  \
  RZ_WINAPI_FUNCTION(bind)                                    \
  RZ_WINAPI_FUNCTION(listen)                                  \
  RZ_WINAPI_FUNCTION(accept)                                  \
  RZ_WINAPI_FUNCTION(connect)                                 \
  RZ_WINAPI_FUNCTION(send)                                    \
  RZ_WINAPI_FUNCTION(recv)                                    \
  RZ_WINAPI_FUNCTION(closesocket)                             \
  RZ_WINAPI_FUNCTION(getsockname)                             \
  RZ_WINAPI_FUNCTION(htons)                                   \
  RZ_WINAPI_FUNCTION(ntohs)                                   \
  RZ_WINAPI_MODULE(imm32, "Imm32.dll")                        \
  RZ_WINAPI_FUNCTION(ImmGetContext)                           \
  RZ_WINAPI_FUNCTION(ImmReleaseContext)                       \
  RZ_WINAPI_FUNCTION(ImmAssociateContext)                     \
  RZ_WINAPI_FUNCTION(ImmGetCompositionStringW)                \
  RZ_WINAPI_FUNCTION(ImmSetCompositionStringW)                \
  RZ_WINAPI_FUNCTION(ImmNotifyIME)                            \
  RZ_WINAPI_FUNCTION(ImmGetOpenStatus)                        \
  RZ_WINAPI_FUNCTION(ImmSetOpenStatus)                        \
  RZ_WINAPI_FUNCTION(ImmGetCandidateListW)                    \
  RZ_WINAPI_FUNCTION(ImmSetCompositionWindow)                 \
  RZ_WINAPI_MODULE(winmm, "winmm.dll")                        \
  RZ_WINAPI_FUNCTION(timeGetTime)                             \
  RZ_WINAPI_FUNCTION(timeBeginPeriod)                         \
  RZ_WINAPI_FUNCTION(timeEndPeriod)                           \
  RZ_WINAPI_FUNCTION(timeGetDevCaps)                          \
  RZ_WINAPI_FUNCTION(joyGetPosEx)                             \
  RZ_WINAPI_FUNCTION(joyGetDevCapsW)                          \
  RZ_WINAPI_MODULE(kernel32, "kernel32.dll")                  \
  RZ_WINAPI_FUNCTION(CreateThread)                            \
  RZ_WINAPI_FUNCTION(ExitThread)                              \
  RZ_WINAPI_FUNCTION(GetCurrentThread)                        \
  RZ_WINAPI_FUNCTION(GetCurrentThreadId)                      \
  RZ_WINAPI_FUNCTION(SuspendThread)                           \
  RZ_WINAPI_FUNCTION(ResumeThread)                            \
  RZ_WINAPI_FUNCTION(SetThreadPriority)                       \
  RZ_WINAPI_FUNCTION(GetThreadPriority)                       \
  RZ_WINAPI_FUNCTION(GetExitCodeThread)                       \
  RZ_WINAPI_FUNCTION(TlsAlloc)                                \
  RZ_WINAPI_FUNCTION(TlsFree)                                 \
  RZ_WINAPI_FUNCTION(TlsGetValue)                             \
  RZ_WINAPI_FUNCTION(TlsSetValue)                             \
  RZ_WINAPI_FUNCTION(CreateEventA)                            \
  RZ_WINAPI_FUNCTION(SetEvent)                                \
  RZ_WINAPI_FUNCTION(ResetEvent)                              \
  RZ_WINAPI_FUNCTION(CreateSemaphoreA)                        \
  RZ_WINAPI_FUNCTION(ReleaseSemaphore)                        \
  RZ_WINAPI_FUNCTION(WaitForSingleObject)                     \
  RZ_WINAPI_FUNCTION(WaitForMultipleObjects)                  \
  RZ_WINAPI_FUNCTION(InitializeCriticalSection)               \
  RZ_WINAPI_FUNCTION(DeleteCriticalSection)                   \
  RZ_WINAPI_FUNCTION(EnterCriticalSection)                    \
  RZ_WINAPI_FUNCTION(TryEnterCriticalSection)                 \
  RZ_WINAPI_FUNCTION(LeaveCriticalSection)                    \
  RZ_WINAPI_FUNCTION(CloseHandle)                             \
  RZ_WINAPI_FUNCTION(GetLastError)                            \
  RZ_WINAPI_FUNCTION(SetLastError)                            \
  RZ_WINAPI_FUNCTION(Sleep)                                   \
  RZ_WINAPI_FUNCTION(GetTickCount)                            \
  RZ_WINAPI_FUNCTION(QueryPerformanceCounter)                 \
  RZ_WINAPI_FUNCTION(QueryPerformanceFrequency)               \
  RZ_WINAPI_FUNCTION(GetLocalTime)                            \
  RZ_WINAPI_FUNCTION(VirtualAlloc)                            \
  RZ_WINAPI_FUNCTION(VirtualFree)                             \
  RZ_WINAPI_FUNCTION(VirtualQuery)                            \
  RZ_WINAPI_FUNCTION(GetSystemInfo)                           \
  RZ_WINAPI_FUNCTION(GetVersionExA)                           \
  RZ_WINAPI_FUNCTION(GetVersionExW)                           \
  RZ_WINAPI_FUNCTION(VerifyVersionInfoA)                      \
  RZ_WINAPI_FUNCTION(VerifyVersionInfoW)                      \
  RZ_WINAPI_FUNCTION(VerSetConditionMask)                     \
  RZ_WINAPI_FUNCTION(CreateFileA)                             \
  RZ_WINAPI_FUNCTION(CreateFileW)                             \
  RZ_WINAPI_FUNCTION(ReadFile)                                \
  RZ_WINAPI_FUNCTION(WriteFile)                               \
  RZ_WINAPI_FUNCTION(SetFilePointer)                          \
  RZ_WINAPI_FUNCTION(GetFileSize)                             \
  RZ_WINAPI_FUNCTION(DeleteFileA)                             \
  RZ_WINAPI_FUNCTION(DeleteFileW)                             \
  RZ_WINAPI_FUNCTION(MoveFileExA)                             \
  RZ_WINAPI_FUNCTION(MoveFileExW)                             \
  RZ_WINAPI_FUNCTION(FindFirstFileA)                          \
  RZ_WINAPI_FUNCTION(FindFirstFileW)                          \
  RZ_WINAPI_FUNCTION(FindNextFileA)                           \
  RZ_WINAPI_FUNCTION(FindNextFileW)                           \
  RZ_WINAPI_FUNCTION(FindClose)                               \
  RZ_WINAPI_FUNCTION(GetCurrentDirectoryA)                    \
  RZ_WINAPI_FUNCTION(GetCurrentDirectoryW)                    \
  RZ_WINAPI_FUNCTION(SetCurrentDirectoryA)                    \
  RZ_WINAPI_FUNCTION(SetCurrentDirectoryW)                    \
  RZ_WINAPI_FUNCTION(GetTempPathA)                            \
  RZ_WINAPI_FUNCTION(GetTempPathW)                            \
  RZ_WINAPI_FUNCTION(GetTempFileNameA)                        \
  RZ_WINAPI_FUNCTION(GetTempFileNameW)                        \
  RZ_WINAPI_FUNCTION(MultiByteToWideChar)                     \
  RZ_WINAPI_FUNCTION(WideCharToMultiByte)                     \
  RZ_WINAPI_FUNCTION(GetOEMCP)                                \
  RZ_WINAPI_FUNCTION(GetModuleHandleA)                        \
  RZ_WINAPI_FUNCTION(OutputDebugStringA)                      \
  RZ_WINAPI_FUNCTION(GlobalMemoryStatus)                      \
  RZ_WINAPI_FUNCTION(FileTimeToLocalFileTime)                 \
  RZ_WINAPI_FUNCTION(FileTimeToSystemTime)                    \
  RZ_WINAPI_MODULE(ole32, "ole32.dll")                        \
  RZ_WINAPI_FUNCTION(CoInitializeEx)                          \
  RZ_WINAPI_FUNCTION(CoUninitialize)                          \
  RZ_WINAPI_FUNCTION(CoCreateInstance)                        \
  RZ_WINAPI_FUNCTION(CoTaskMemAlloc)                          \
  RZ_WINAPI_FUNCTION(CoTaskMemFree)                           \
  RZ_WINAPI_FUNCTION(PropVariantClear)                        \
  RZ_WINAPI_FUNCTION(CoSetProxyBlanket)                       \
  RZ_WINAPI_MODULE(oleaut32, "oleaut32.dll")                  \
  RZ_WINAPI_FUNCTION(SysAllocString)                          \
  RZ_WINAPI_FUNCTION(SysFreeString)                           \
  RZ_WINAPI_FUNCTION(VariantInit)                             \
  RZ_WINAPI_FUNCTION(VariantClear)                            \
  RZ_WINAPI_MODULE(comctl32, "comctl32.dll")                  \
  RZ_WINAPI_MODULE(ole32Second, "Ole32.dll")                  \
  RZ_WINAPI_MODULE(user32, "User32.dll")                      \
  RZ_WINAPI_FUNCTION(RegisterClassExA)                        \
  RZ_WINAPI_FUNCTION(UnregisterClassA)                        \
  RZ_WINAPI_FUNCTION(CreateWindowExA)                         \
  RZ_WINAPI_FUNCTION(DestroyWindow)                           \
  RZ_WINAPI_FUNCTION(ShowWindow)                              \
  RZ_WINAPI_FUNCTION(UpdateWindow)                            \
  RZ_WINAPI_FUNCTION(SetWindowPos)                            \
  RZ_WINAPI_FUNCTION(MoveWindow)                              \
  RZ_WINAPI_FUNCTION(GetWindowRect)                           \
  RZ_WINAPI_FUNCTION(GetClientRect)                           \
  RZ_WINAPI_FUNCTION(ClientToScreen)                          \
  RZ_WINAPI_FUNCTION(ScreenToClient)                          \
  RZ_WINAPI_FUNCTION(AdjustWindowRectEx)                      \
  RZ_WINAPI_FUNCTION(SetWindowLongA)                          \
  RZ_WINAPI_FUNCTION(GetWindowLongA)                          \
  RZ_WINAPI_FUNCTION(SetClassLongPtrA)                        \
  RZ_WINAPI_FUNCTION(SetWindowTextA)                          \
  RZ_WINAPI_FUNCTION(FindWindowA)                             \
  RZ_WINAPI_FUNCTION(LoadIconA)                               \
  RZ_WINAPI_FUNCTION(BringWindowToTop)                        \
  RZ_WINAPI_FUNCTION(SetForegroundWindow)                     \
  RZ_WINAPI_FUNCTION(GetForegroundWindow)                     \
  RZ_WINAPI_FUNCTION(SetActiveWindow)                         \
  RZ_WINAPI_FUNCTION(GetWindowThreadProcessId)                \
  RZ_WINAPI_FUNCTION(AttachThreadInput)                       \
  RZ_WINAPI_FUNCTION(WINNLSEnableIME)                         \
  RZ_WINAPI_FUNCTION(RegisterTouchWindow)                     \
  RZ_WINAPI_FUNCTION(GetTouchInputInfo)                       \
  RZ_WINAPI_FUNCTION(CloseTouchInputHandle)                   \
  RZ_WINAPI_FUNCTION(GetKeyboardState)                        \
  RZ_WINAPI_FUNCTION(PeekMessageA)                            \
  RZ_WINAPI_FUNCTION(TranslateMessage)                        \
  RZ_WINAPI_FUNCTION(DispatchMessageA)                        \
  RZ_WINAPI_FUNCTION(PostMessageA)                            \
  RZ_WINAPI_FUNCTION(SetTimer)                                \
  RZ_WINAPI_FUNCTION(KillTimer)                               \
  RZ_WINAPI_FUNCTION(SendMessageA)                            \
  RZ_WINAPI_FUNCTION(DefWindowProcA)                          \
  RZ_WINAPI_FUNCTION(PostQuitMessage)                         \
  RZ_WINAPI_FUNCTION(IsDialogMessageA)                        \
  RZ_WINAPI_FUNCTION(ShowCursor)                              \
  RZ_WINAPI_FUNCTION(SetCursor)                               \
  RZ_WINAPI_FUNCTION(LoadCursorA)                             \
  RZ_WINAPI_FUNCTION(GetCursorPos)                            \
  RZ_WINAPI_FUNCTION(SetCursorPos)                            \
  RZ_WINAPI_FUNCTION(EnumDisplayMonitors)                     \
  RZ_WINAPI_FUNCTION(GetMonitorInfoA)                         \
  RZ_WINAPI_FUNCTION(MonitorFromWindow)                       \
  RZ_WINAPI_FUNCTION(EnumDisplayDevicesA)                     \
  RZ_WINAPI_FUNCTION(EnumDisplaySettingsA)                    \
  RZ_WINAPI_FUNCTION(ChangeDisplaySettingsA)                  \
  RZ_WINAPI_FUNCTION(GetDC)                                   \
  RZ_WINAPI_FUNCTION(ReleaseDC)                               \
  RZ_WINAPI_FUNCTION(SystemParametersInfoA)                   \
  RZ_WINAPI_FUNCTION(BeginPaint)                              \
  RZ_WINAPI_FUNCTION(EndPaint)                                \
  RZ_WINAPI_FUNCTION(FillRect)                                \
  RZ_WINAPI_MODULE(gdi32, "gdi32.dll")                        \
  RZ_WINAPI_FUNCTION(GetDeviceCaps)                           \
  RZ_WINAPI_FUNCTION(GetStockObject)                          \
  RZ_WINAPI_FUNCTION(CreateDCA)                               \
  RZ_WINAPI_FUNCTION(CreateFontW)                             \
  RZ_WINAPI_FUNCTION(GetObjectW)                              \
  RZ_WINAPI_FUNCTION(GetObjectA)                              \
  RZ_WINAPI_FUNCTION(CreateCompatibleDC)                      \
  RZ_WINAPI_FUNCTION(DeleteDC)                                \
  RZ_WINAPI_FUNCTION(SelectObject)                            \
  RZ_WINAPI_FUNCTION(DeleteObject)                            \
  RZ_WINAPI_FUNCTION(CreateSolidBrush)                        \
  RZ_WINAPI_FUNCTION(CreateDIBSection)                        \
  RZ_WINAPI_FUNCTION(SetTextColor)                            \
  RZ_WINAPI_FUNCTION(SetBkColor)                              \
  RZ_WINAPI_FUNCTION(SetBkMode)                               \
  RZ_WINAPI_FUNCTION(GetTextMetricsW)                         \
  RZ_WINAPI_FUNCTION(GetTextFaceW)                            \
  RZ_WINAPI_FUNCTION(GetGlyphIndicesW)                        \
  RZ_WINAPI_FUNCTION(GetGlyphOutlineW)                        \
  RZ_WINAPI_FUNCTION(GetKerningPairsW)                        \
  RZ_WINAPI_FUNCTION(GetCharacterPlacementW)                  \
  RZ_WINAPI_FUNCTION(GetTextExtentPoint32W)                   \
  RZ_WINAPI_FUNCTION(TextOutW)                                \
  RZ_WINAPI_FUNCTION(EnumFontFamiliesExW)                     \
  RZ_WINAPI_FUNCTION(AddFontResourceExW)                      \
  RZ_WINAPI_FUNCTION(RemoveFontResourceExW)                   \
  RZ_WINAPI_FUNCTION(SetDIBitsToDevice)                       \
  RZ_WINAPI_FUNCTION(StretchDIBits)                           \
  RZ_WINAPI_FUNCTION(SetStretchBltMode)                       \
  RZ_WINAPI_MODULE(advapi32, "advapi32.dll")                  \
  RZ_WINAPI_MODULE(shell32, "shell32.dll")                    \
  RZ_WINAPI_FUNCTION(DragAcceptFiles)                         \
  RZ_WINAPI_MODULE(ntdll, "ntdll.dll")                        \
  RZ_WINAPI_FUNCTION(RtlGetVersion)                           \
  RZ_WINAPI_MODULE(mfplat, "Mfplat.dll")                      \
  RZ_WINAPI_MODULE(mfreadwrite, "Mfreadwrite.dll")            \
  RZ_WINAPI_MODULE(propsys, "Propsys.dll")                    \
  RZ_WINAPI_MODULE(usp10, "usp10.dll")                        \
  RZ_WINAPI_FUNCTION(ScriptItemize)                           \
  RZ_WINAPI_FUNCTION(ScriptShape)                             \
  RZ_WINAPI_FUNCTION(ScriptFreeCache)                         \
  RZ_WINAPI_MODULE(shcore, "shcore.dll")                      \
  RZ_WINAPI_FUNCTION(SetProcessDpiAwareness)                  \
  RZ_WINAPI_FUNCTION(GetProcessDpiAwareness)                  \
  RZ_WINAPI_FUNCTION(GetDpiForMonitor)                        \
  RZ_WINAPI_MODULE(dwmapi, "dwmapi.dll")                      \
  RZ_WINAPI_FUNCTION(DwmEnableComposition)
