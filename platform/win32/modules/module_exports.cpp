// Which stand-in functions each "DLL" exports, under the Windows names.
// A DLL or function missing here is missing for run-time binding. Add a
// stand-in here when code binds it by name.

#include "platform/win32/modules/module_exports.h"

#include "platform/acm/msacm.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/directx/dxgi/dxgi.h"
#include "platform/dsound/dsound.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/uniscribe.h"
#include "platform/imm/imm.h"
#include "platform/mediafoundation/mfapi.h"
#include "platform/midi_player/midi_player.h"
#include "platform/mmdevice/mmdevice.h"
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
#include "platform/xinput/xinput.h"

namespace win32 {

#define EXPORT(name) \
  ModuleExport { #name, ToFarProc(&name) }
// The qualifier matters because names such as socket, bind and send may also be declared globally
// by the host's C library, and an unqualified &bind could pick that one. The exported string stays
// bare: WINSOCK_EXPORT(bind) gives {"bind", ToFarProc(&winsock::bind)}, since programs ask
// ws2_32.dll for "bind". Some C libraries define htons and ntohs as function-like macros as well;
// these do not expand here, because no opening parenthesis follows the name.
#define WINSOCK_EXPORT(name) \
  ModuleExport { #name, ToFarProc(&winsock::name) }
#define NAMESPACE_EXPORT(space, name) \
  ModuleExport { #name, ToFarProc(&space::name) }

namespace {

// XInput answers under each of the names the input layer tries.
std::vector<ModuleExport> XInputExports() {
  // The table calls this once for each of xinput1_4.dll, xinput1_3.dll and xinput9_1_0.dll. Each
  // gets its own vector, but the addresses in them are equal, so a caller that tries the names in
  // turn ends up with the same two functions whichever it finds first. An entry added here appears
  // under all three names, so they cannot come to differ. The calls happen while the table is
  // being built, so this must not call BuiltInModules itself: entering a static's initialisation
  // again on the same thread is undefined behaviour.
  return {NAMESPACE_EXPORT(xinput, XInputGetState), NAMESPACE_EXPORT(xinput, XInputSetState)};
}

}  // namespace

const std::vector<BuiltInModule>& BuiltInModules() {
  // An entry is a file name, its exports and, for GuruGuruSMF4.dll alone, an attach and a detach
  // function; the other entries omit these two. Functions must stand under the DLL that has them
  // on Windows, since callers look a name up in one module: GetDC belongs to user32.dll,
  // GetDeviceCaps to gdi32.dll. The A and W forms are separate exports, listed one by one.
  // kernel32.dll has CreateFileA but no CreateFileW, so binding the latter finds nothing, while
  // the MIDI player lists both GGS4AddDlsA and GGS4AddDlsW. Separate A and W exports need separate
  // lines here.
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
           EXPORT(MoveFileExA),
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
           // the program, the debugger, memory and file times
           EXPORT(GetModuleHandleA),
           EXPORT(OutputDebugStringA),
           EXPORT(GlobalMemoryStatus),
           EXPORT(GlobalMemoryStatusEx),
           EXPORT(FileTimeToLocalFileTime),
           EXPORT(FileTimeToSystemTime),
       }},
      {"user32.dll",
       {
           // window classes and windows
           EXPORT(RegisterClassExA),
           EXPORT(UnregisterClassA),
           EXPORT(CreateWindowExA),
           EXPORT(DestroyWindow),
           EXPORT(ShowWindow),
           EXPORT(UpdateWindow),
           EXPORT(SetWindowPos),
           EXPORT(MoveWindow),
           EXPORT(GetWindowRect),
           EXPORT(GetClientRect),
           EXPORT(ClientToScreen),
           EXPORT(ScreenToClient),
           EXPORT(AdjustWindowRectEx),
           EXPORT(SetWindowLongA),
           EXPORT(GetWindowLongA),
           EXPORT(SetClassLongPtrA),
           EXPORT(SetWindowTextA),
           EXPORT(FindWindowA),
           EXPORT(LoadIconA),
           EXPORT(BringWindowToTop),
           EXPORT(SetForegroundWindow),
           EXPORT(GetForegroundWindow),
           EXPORT(SetActiveWindow),
           EXPORT(GetWindowThreadProcessId),
           EXPORT(AttachThreadInput),
           EXPORT(WINNLSEnableIME),
           // keyboard and touch
           EXPORT(GetKeyboardState),
           EXPORT(RegisterTouchWindow),
           EXPORT(GetTouchInputInfo),
           EXPORT(CloseTouchInputHandle),
           // messages
           EXPORT(PeekMessageA),
           EXPORT(TranslateMessage),
           EXPORT(DispatchMessageA),
           EXPORT(PostMessageA),
           EXPORT(SetTimer),
           EXPORT(KillTimer),
           EXPORT(SendMessageA),
           EXPORT(DefWindowProcA),
           EXPORT(PostQuitMessage),
           EXPORT(IsDialogMessageA),
           // cursor
           EXPORT(ShowCursor),
           EXPORT(SetCursor),
           EXPORT(LoadCursorA),
           EXPORT(GetCursorPos),
           EXPORT(SetCursorPos),
           // monitors, screen and desktop
           EXPORT(EnumDisplayMonitors),
           EXPORT(GetMonitorInfoA),
           EXPORT(MonitorFromWindow),
           EXPORT(EnumDisplayDevicesA),
           EXPORT(EnumDisplaySettingsA),
           EXPORT(ChangeDisplaySettingsA),
           EXPORT(GetDC),
           EXPORT(ReleaseDC),
           EXPORT(SystemParametersInfoA),
           // painting
           EXPORT(BeginPaint),
           EXPORT(EndPaint),
           EXPORT(InvalidateRect),
           EXPORT(FillRect),
       }},
      {"gdi32.dll",
       {
           EXPORT(GetDeviceCaps),
           EXPORT(GetStockObject),
           EXPORT(CreateDCA),
           // fonts and text, and the device contexts and DIBs they draw in
           NAMESPACE_EXPORT(gdi, CreateFontW),
           NAMESPACE_EXPORT(gdi, GetObjectW),
           NAMESPACE_EXPORT(gdi, GetObjectA),
           NAMESPACE_EXPORT(gdi, CreateCompatibleDC),
           NAMESPACE_EXPORT(gdi, DeleteDC),
           NAMESPACE_EXPORT(gdi, SelectObject),
           NAMESPACE_EXPORT(gdi, DeleteObject),
           NAMESPACE_EXPORT(gdi, CreateSolidBrush),
           NAMESPACE_EXPORT(gdi, CreateDIBSection),
           NAMESPACE_EXPORT(gdi, SetTextColor),
           NAMESPACE_EXPORT(gdi, SetBkColor),
           NAMESPACE_EXPORT(gdi, SetBkMode),
           NAMESPACE_EXPORT(gdi, GetTextMetricsW),
           NAMESPACE_EXPORT(gdi, GetTextFaceW),
           NAMESPACE_EXPORT(gdi, GetGlyphIndicesW),
           NAMESPACE_EXPORT(gdi, GetGlyphOutlineW),
           NAMESPACE_EXPORT(gdi, GetKerningPairsW),
           NAMESPACE_EXPORT(gdi, GetCharacterPlacementW),
           NAMESPACE_EXPORT(gdi, GetTextExtentPoint32W),
           NAMESPACE_EXPORT(gdi, TextOutW),
           NAMESPACE_EXPORT(gdi, EnumFontFamiliesExW),
           NAMESPACE_EXPORT(gdi, AddFontResourceExW),
           NAMESPACE_EXPORT(gdi, RemoveFontResourceExW),
           NAMESPACE_EXPORT(gdi, SetDIBitsToDevice),
           EXPORT(StretchDIBits),
           EXPORT(SetStretchBltMode),
       }},
      {"usp10.dll", {NAMESPACE_EXPORT(gdi, ScriptItemize), NAMESPACE_EXPORT(gdi, ScriptShape), NAMESPACE_EXPORT(gdi, ScriptFreeCache)}},
      {"imm32.dll",
       {NAMESPACE_EXPORT(imm, ImmGetContext), NAMESPACE_EXPORT(imm, ImmReleaseContext), NAMESPACE_EXPORT(imm, ImmAssociateContext), NAMESPACE_EXPORT(imm, ImmGetCompositionStringW), NAMESPACE_EXPORT(imm, ImmSetCompositionStringW), NAMESPACE_EXPORT(imm, ImmNotifyIME), NAMESPACE_EXPORT(imm, ImmGetOpenStatus), NAMESPACE_EXPORT(imm, ImmSetOpenStatus), NAMESPACE_EXPORT(imm, ImmGetCandidateListW), NAMESPACE_EXPORT(imm, ImmSetCompositionWindow)}},
      {"shell32.dll", {EXPORT(DragAcceptFiles)}},
      {"dwmapi.dll", {EXPORT(DwmEnableComposition)}},
      {"ws2_32.dll",
       {WINSOCK_EXPORT(WSAStartup), WINSOCK_EXPORT(WSACleanup), WINSOCK_EXPORT(WSAGetLastError),
        WINSOCK_EXPORT(WSAAsyncSelect), WINSOCK_EXPORT(socket), WINSOCK_EXPORT(bind), WINSOCK_EXPORT(listen),
        WINSOCK_EXPORT(accept), WINSOCK_EXPORT(connect), WINSOCK_EXPORT(send), WINSOCK_EXPORT(recv),
        WINSOCK_EXPORT(closesocket), WINSOCK_EXPORT(getsockname), WINSOCK_EXPORT(htons),
        WINSOCK_EXPORT(ntohs)}},
      {"winmm.dll",
       {EXPORT(timeGetTime), EXPORT(timeGetDevCaps), EXPORT(timeBeginPeriod), EXPORT(timeEndPeriod),
        EXPORT(joyGetDevCapsW), EXPORT(joyGetPosEx)}},
      {"ole32.dll",
       {EXPORT(CoInitializeEx), EXPORT(CoUninitialize), EXPORT(CoCreateInstance),
        EXPORT(CoRegisterClassObject), EXPORT(CoRevokeClassObject), EXPORT(CoTaskMemAlloc),
        EXPORT(CoTaskMemFree), NAMESPACE_EXPORT(mmdevice, PropVariantClear), EXPORT(CoSetProxyBlanket)}},
      {"oleaut32.dll",
       {EXPORT(SysAllocString), EXPORT(SysFreeString), EXPORT(SysStringLen), EXPORT(VariantInit),
        EXPORT(VariantClear)}},
      {"xinput1_4.dll", XInputExports()},
      {"xinput1_3.dll", XInputExports()},
      {"xinput9_1_0.dll", XInputExports()},
      {"ntdll.dll", {EXPORT(RtlGetVersion)}},
      {"shcore.dll",
       {EXPORT(SetProcessDpiAwareness), EXPORT(GetProcessDpiAwareness), EXPORT(GetDpiForMonitor)}},
      {"d3d11.dll", {NAMESPACE_EXPORT(d3d11, D3D11CreateDevice)}},
      {"dxgi.dll", {NAMESPACE_EXPORT(dxgi, CreateDXGIFactory), NAMESPACE_EXPORT(dxgi, CreateDXGIFactory1)}},
      {"d3d9.dll", {NAMESPACE_EXPORT(d3d9, Direct3DCreate9), NAMESPACE_EXPORT(d3d9, Direct3DCreate9Ex)}},
      {"msacm32.dll",
       {NAMESPACE_EXPORT(acm, acmFormatSuggest), NAMESPACE_EXPORT(acm, acmStreamOpen),
        NAMESPACE_EXPORT(acm, acmStreamClose), NAMESPACE_EXPORT(acm, acmMetrics),
        NAMESPACE_EXPORT(acm, acmStreamPrepareHeader), NAMESPACE_EXPORT(acm, acmStreamConvert),
        NAMESPACE_EXPORT(acm, acmStreamUnprepareHeader), NAMESPACE_EXPORT(acm, acmStreamSize)}},
      {"dsound.dll", {NAMESPACE_EXPORT(dsound, DirectSoundEnumerateW)}},
      {"mfplat.dll",
       {NAMESPACE_EXPORT(mf, MFStartup), NAMESPACE_EXPORT(mf, MFShutdown), NAMESPACE_EXPORT(mf, MFCreateMediaType),
        NAMESPACE_EXPORT(mf, MFCreateAttributes), NAMESPACE_EXPORT(mf, MFCreateAsyncResult),
        NAMESPACE_EXPORT(mf, MFInvokeCallback), NAMESPACE_EXPORT(mf, MFCreateWaveFormatExFromMFMediaType)}},
      {"mfreadwrite.dll",
       {NAMESPACE_EXPORT(mf, MFCreateSourceReaderFromURL), NAMESPACE_EXPORT(mf, MFCreateSourceReaderFromByteStream)}},
      // The outside MIDI player, which loads only where a soundfont is found.
      {"GuruGuruSMF4.dll",
       {NAMESPACE_EXPORT(midi_player, GGS4OpenDevice), NAMESPACE_EXPORT(midi_player, GGS4CloseDevice),
        NAMESPACE_EXPORT(midi_player, GGS4AddDlsW), NAMESPACE_EXPORT(midi_player, GGS4AddDlsA),
        NAMESPACE_EXPORT(midi_player, GGS4Play), NAMESPACE_EXPORT(midi_player, GGS4Stop),
        NAMESPACE_EXPORT(midi_player, GGS4Pause), NAMESPACE_EXPORT(midi_player, GGS4Restart),
        NAMESPACE_EXPORT(midi_player, GGS4SetMasterTempo), NAMESPACE_EXPORT(midi_player, GGS4SetMasterVolume),
        NAMESPACE_EXPORT(midi_player, GGS4SetMasterPitch), NAMESPACE_EXPORT(midi_player, GGS4GetPlayerStatus),
        NAMESPACE_EXPORT(midi_player, GGS4AddListFromFileW), NAMESPACE_EXPORT(midi_player, GGS4AddListFromFileA),
        NAMESPACE_EXPORT(midi_player, GGS4AddListFromMemory), NAMESPACE_EXPORT(midi_player, GGS4DeleteListItem),
        NAMESPACE_EXPORT(midi_player, GGS4ClearList), NAMESPACE_EXPORT(midi_player, GGS4EnumList),
        NAMESPACE_EXPORT(midi_player, GGS4GetSmfInformation)},
       &midi_player::ProcessAttach, &midi_player::ProcessDetach},
  };
  // Hands out the one table by reference. As it is constant, its vectors never grow, and pointers
  // to entries stay good until the program's statics are destroyed. That is the limit: unlike the
  // class table in com.cpp, which is allocated and never freed, this vector is destroyed at exit,
  // so destructors of statics that may run later must not read it. The names are string literals
  // and the addresses are functions, so copies of either remain usable after that. The macros are
  // undefined below because names like EXPORT are common and would otherwise leak into whatever
  // follows.
  return modules;
}

#undef EXPORT
#undef WINSOCK_EXPORT
#undef NAMESPACE_EXPORT

}  // namespace win32
