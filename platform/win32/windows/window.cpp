// Window classes, creation and destruction, visibility, titles, icons and
// activation.

#include "platform/win32/windows/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/imm/imm.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace window_detail {

// Never deleted, so no static destructor can take the records away from code still running at
// exit. The maps have no lock of their own: hold sdl::Mutex() while using them.
Registry& TheRegistry() {
  static Registry* registry = new Registry;  // lives to the end of the process
  return *registry;
}

// Makes class names compare without regard to case: "GameWnd" and "GAMEWND" share one key. Only a
// to z are changed, whatever the locale.
std::string ClassKey(std::string_view className) {
  std::string key(className);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The registry owns the record and DestroyWindow erases it, so the pointer is good only while the
// caller holds sdl::Mutex(). A miss sets the last error, which lets callers simply return their
// failure value.
WindowRecord* FindRecord(HWND window) {
  auto& windows = TheRegistry().windows;
  const auto found = windows.find(window);
  if (found == windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

HWND AddRecord(std::unique_ptr<WindowRecord> record) {
  Registry& registry = TheRegistry();
  const auto handle = reinterpret_cast<HWND>(registry.nextHandle);
  // The counter only moves forward here, so a destroyed window's handle is not handed to a later
  // window.
  registry.nextHandle += 4;
  record->handle = handle;
  registry.windows[handle] = std::move(record);
  return handle;
}

// Gives out the function pointer rather than the record, so the caller can go on using it after
// the lock is released.
WNDPROC ProcedureOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr ? record->procedure : nullptr;
}

// Zero stands for an unknown window; FindRecord has then set the last error.
DWORD OwnerThreadOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr ? record->threadId : 0;
}

}  // namespace window_detail

namespace {

using window_detail::ClassKey;
using window_detail::FindRecord;
using window_detail::Registry;
using window_detail::TheRegistry;
using window_detail::WindowRecord;

// A class name given as an atom (a number below 0x10000) is not supported.
bool IsClassName(const char* name) { return reinterpret_cast<std::uintptr_t>(name) >= 0x10000; }

// Null becomes an empty string, so an optional window name can be passed straight in.
std::string Utf8FromCp932(const char* text) {
  return text != nullptr ? ConvertTextForDisplay(932, CP_UTF8, text) : std::string();
}

// The window rectangle of a maximised window on its monitor's work area:
// client area and caption fill the work area, the side frames lie outside.
RECT MaximisedRect(const WindowRecord& record) {
  // cbSize has to be filled in beforehand, or GetMonitorInfoA refuses the record and the work area
  // stays empty.
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  const RECT& r = record.windowRect;
  // The centre of the present rectangle picks the monitor, so a window is maximised on the display
  // that holds its middle.
  GetMonitorInfoA(
      MonitorFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, MONITOR_DEFAULTTONEAREST), &info);
  const RECT frame = window_detail::FrameOf(record.style, record.exStyle);
  // The top frame is border plus caption, and the bottom one gives the border. With frames of 8 at
  // the sides and bottom and 31 on top, the caption is 23 and the rectangle starts 8 above the
  // work area, which puts the caption exactly at its upper edge.
  const LONG caption = frame.top - frame.bottom;
  return {info.rcWork.left - frame.left, info.rcWork.top - (frame.top - caption),
          info.rcWork.right + frame.right, info.rcWork.bottom + frame.bottom};
}

// Returns a copy of the handles so that the caller can destroy the windows one by one; walking the
// map itself would break as entries are erased.
std::vector<HWND> ChildrenOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  std::vector<HWND> children;
  for (const auto& [handle, record] : TheRegistry().windows) {
    if (record->parent == window) children.push_back(handle);
  }
  return children;
}

// Dialogs and their controls keep their text in the GTK widget and take
// it through their procedure, as Windows' SetWindowText and GetWindowText
// send WM_SETTEXT and WM_GETTEXT.
bool HasView(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr && record->view != nullptr;
}

// Only the address counts: a non-null value that is the same at every call. No icon data lies
// behind it, so it must not be dereferenced as one.
HICON ApplicationIcon() {
  static int token;
  return reinterpret_cast<HICON>(&token);
}

// While Direct3D 11 or Direct3D 9 is available its device may present into
// the window through OpenGL, which needs an OpenGL-capable window from the
// start; SDL drivers without OpenGL (the dummy one) make it without.
SDL_Window* CreateNativeWindow(const char* title, const RECT& client, Uint32 flags) {
  // An empty client area still gets a native window of 1 x 1, so the SDL size can differ from the
  // record's.
  const int width = std::max<LONG>(1, client.right - client.left);
  const int height = std::max<LONG>(1, client.bottom - client.top);
  if (directx::IsAvailable(directx::Interface::Direct3D11) || directx::IsAvailable(directx::Interface::Direct3D9)) {
    SDL_Window* native = SDL_CreateWindow(title, client.left, client.top, width, height, flags | SDL_WINDOW_OPENGL);
    if (native != nullptr) return native;
  }
  return SDL_CreateWindow(title, client.left, client.top, width, height, flags);
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  // The size is tested before the other fields are read, as they can be relied on only when the
  // caller's structure has this layout.
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
      windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
      !IsClassName(windowClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(sdl::Mutex());
  auto& classes = TheRegistry().classes;
  const std::string key = ClassKey(windowClass->lpszClassName);
  if (classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  window_detail::WindowClass& entry = classes[key];
  entry.name = windowClass->lpszClassName;
  entry.style = windowClass->style;
  entry.procedure = windowClass->lpfnWndProc;
  entry.instance = windowClass->hInstance;
  entry.icon = windowClass->hIcon;
  entry.cursor = windowClass->hCursor;
  entry.background = windowClass->hbrBackground;
  static ATOM nextAtom = 0xC000;
  // The atom only signals success by being non-zero. It is not stored, and CreateWindowExA refuses
  // atoms in place of a name.
  return nextAtom++;
}

BOOL UnregisterClassA(const char* className, HINSTANCE /*instance*/) {
  if (className == nullptr || !IsClassName(className)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  std::lock_guard lock(sdl::Mutex());
  auto& classes = TheRegistry().classes;
  const auto found = classes.find(ClassKey(className));
  if (found == classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows refer to their class by key. Were the class erased under them, SetClassLongPtrA and
  // GetClassLongPtrA would insert a blank entry in its place.
  if (found->second.windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  classes.erase(found);
  return TRUE;
}

// Works in two phases: the record and its SDL window are built and registered under the lock, then
// WM_CREATE is sent without it. The calling thread becomes the owner, the only one that
// DestroyWindow accepts later.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU /*menu*/, HINSTANCE /*instance*/,
                     void* /*parameter*/) {
  // Only top-level windows are made here; a parent or WS_CHILD is refused.
  if (parent != nullptr || (style & WS_CHILD) != 0 || className == nullptr || !IsClassName(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND handle = nullptr;
  {
    std::lock_guard lock(sdl::Mutex());
    Registry& registry = TheRegistry();
    const std::string key = ClassKey(className);
    const auto windowClass = registry.classes.find(key);
    if (windowClass == registry.classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (!sdl::EnsureVideo()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->classKey = key;
    record->title = windowName != nullptr ? windowName : "";
    record->style = style;
    record->exStyle = exStyle;
    // Negative sizes count as zero: x = 100 with width = -5 gives a right edge of 100.
    record->windowRect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // Saved before a maximised style replaces windowRect below, so that a later restore has the
    // requested place to return to.
    record->restoreRect = record->windowRect;
    record->procedure = windowClass->second.procedure;
    record->threadId = GetCurrentThreadId();
    if ((style & WS_MAXIMIZE) != 0) record->windowRect = MaximisedRect(*record);

    const RECT client = window_detail::ClientRectOf(*record);
    // The flags are right from the start: not every SDL driver can change
    // them afterwards.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    const RECT frame = window_detail::FrameOf(style, exStyle);
    // A style without any frame at the left and top maps to SDL's borderless window.
    if (frame.left == 0 && frame.top == 0) flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if ((exStyle & WS_EX_TOOLWINDOW) != 0) flags |= SDL_WINDOW_SKIP_TASKBAR;
    record->native = CreateNativeWindow(Utf8FromCp932(windowName).c_str(), client, flags);
    if (record->native == nullptr) {
      // Nothing has been registered or counted so far, so dropping the record is all the undoing a
      // failure needs.
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    window_detail::SyncNative(*record);
    // The class lock is how FindWindowA in another process learns that a window of this class
    // exists.
    if (window_detail::SearchAcrossProcesses()) record->lockFile = window_detail::TakeClassLock(key);

    // Counted only once creation can no longer fail; DestroyWindow takes it back, and
    // UnregisterClassA refuses while it is above zero.
    ++windowClass->second.windowCount;
    handle = window_detail::AddRecord(std::move(record));
  }
  // The window must be registered by now, as the message is delivered by handle, and the lock must
  // be free, as it is never held while a window procedure runs. Both parameters are zero, so the
  // procedure gets no creation data. An answer of -1 rejects the window, which then goes through
  // the full destruction, WM_DESTROY included.
  if (SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

// Runs in three phases: the record is marked under the lock, the messages go out without it, and
// the resources are released under it again.
BOOL DestroyWindow(HWND window) {
  {
    std::lock_guard lock(sdl::Mutex());
    WindowRecord* record = FindRecord(window);
    if (record == nullptr) return FALSE;
    // Only the thread that created the window may destroy it.
    if (record->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A nested call, for example from the window's own WM_DESTROY handler, ends here with success,
    // so the messages and the release below are not run twice.
    if (record->destroying) return TRUE;
    record->destroying = true;
  }
  SendMessageA(window, WM_DESTROY, 0, 0);
  // A dialog's controls go after its WM_DESTROY, as on Windows.
  for (HWND child : ChildrenOf(window)) DestroyWindow(child);
  // Sent after the children are gone but before the record is erased, as the procedure is found
  // through the record.
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  window_detail::DropTimers(window);

  std::lock_guard lock(sdl::Mutex());
  Registry& registry = TheRegistry();
  // The lock was free while the procedures ran, so the record is looked up afresh instead of
  // keeping the earlier pointer. If it has gone meanwhile, the work counts as done.
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return TRUE;
  // The canvas is released while the SDL window still exists.
  window_detail::ReleaseCanvas(*record);
  SDL_DestroyWindow(record->native);
  window_detail::ReleaseClassLock(record->lockFile);
  const auto windowClass = registry.classes.find(record->classKey);
  if (windowClass != registry.classes.end()) --windowClass->second.windowCount;
  // Without these two resets GetForegroundWindow and SetActiveWindow would go on returning the
  // dead handle.
  if (registry.foreground == window) registry.foreground = nullptr;
  if (registry.active == window) registry.active = nullptr;
  // This frees the record, so the pointer above must not be used after it.
  registry.windows.erase(window);
  return TRUE;
}

// Asks the map directly, because FindRecord would set the last error for a handle that is merely
// being tested.
BOOL IsWindow(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  return TheRegistry().windows.count(window) != 0 ? TRUE : FALSE;
}

// Updates the style bits under the lock while collecting the target rectangle and the kind of size
// change, then moves the window and sends messages with the lock released. The result is whether
// the window was visible before, not whether the call succeeded; an unknown window also gives
// FALSE.
BOOL ShowWindow(HWND window, int command) {
  RECT target{};
  BOOL wasVisible = FALSE;
  WPARAM sizeKind = SIZE_RESTORED;
  bool changeKind = false;
  {
    std::lock_guard lock(sdl::Mutex());
    WindowRecord* record = FindRecord(window);
    if (record == nullptr) return FALSE;
    wasVisible = (record->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    const bool wasMaximised = (record->style & WS_MAXIMIZE) != 0;
    const bool wasMinimised = (record->style & WS_MINIMIZE) != 0;
    target = record->windowRect;
    switch (command) {
      case SW_HIDE:
        record->style &= ~WS_VISIBLE;
        break;
      case SW_MAXIMIZE:
        record->style |= WS_VISIBLE;
        record->style &= ~WS_MINIMIZE;
        // Saved only on the way into the maximised state. Maximising twice would otherwise
        // overwrite the normal place with the maximised rectangle.
        if (!wasMaximised) record->restoreRect = record->windowRect;
        record->style |= WS_MAXIMIZE;
        target = MaximisedRect(*record);
        sizeKind = SIZE_MAXIMIZED;
        // Maximising a window that already shows maximised is no change of kind, so no WM_SIZE is
        // forced below.
        changeKind = !wasMaximised || wasMinimised;
        if (wasMinimised) SDL_RestoreWindow(record->native);
        break;
      case SW_MINIMIZE:
        // WS_MAXIMIZE is left as it is, so that restoring can tell which state to go back to. The
        // target also stays the current rectangle: minimising does not alter the recorded place.
        record->style |= WS_VISIBLE | WS_MINIMIZE;
        sizeKind = SIZE_MINIMIZED;
        changeKind = !wasMinimised;
        SDL_MinimizeWindow(record->native);
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        record->style |= WS_VISIBLE;
        // Restoring undoes one state at a time. A window minimised from the maximised state comes
        // back maximised, and only a second SW_RESTORE returns it to restoreRect.
        if (wasMinimised) {
          record->style &= ~WS_MINIMIZE;
          SDL_RestoreWindow(record->native);
          sizeKind = wasMaximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
          changeKind = true;
        } else if (wasMaximised) {
          record->style &= ~WS_MAXIMIZE;
          record->nativeMaximised = false;
          target = record->restoreRect;
          changeKind = true;
        }
        break;
      default:  // SW_SHOW and the rest
        record->style |= WS_VISIBLE;
        break;
    }
    window_detail::SyncNative(*record);
  }
  const bool sizeSent = window_detail::MoveTo(window, target);
  // A change of kind must be announced even when the move itself sent no size message, as when a
  // minimised window returns to the same rectangle. A minimised window reports a client size of 0
  // x 0.
  if (changeKind && !sizeSent) {
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, sizeKind,
                 sizeKind == SIZE_MINIMIZED ? 0 : MAKELPARAM(client.right, client.bottom));
  }
  return wasVisible;
}

// Paints nothing and sends no message; it only tells whether the window exists.
BOOL UpdateWindow(HWND window) { return IsWindow(window); }

BOOL IsWindowVisible(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZE) != 0 ? TRUE : FALSE; }

BOOL IsIconic(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE) != 0 ? TRUE : FALSE; }

// The value is kept in the class, not the window, so every window of that class shares it. The SDL
// window is not touched here.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return 0;
  window_detail::WindowClass& windowClass = TheRegistry().classes[record->classKey];
  // One pointer can serve both fields because HCURSOR and HICON are the same type.
  HICON* field =
      index == GCLP_HICON ? &windowClass.icon : (index == GCLP_HCURSOR ? &windowClass.cursor : nullptr);
  if (field == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto previous = reinterpret_cast<ULONG_PTR>(*field);
  *field = reinterpret_cast<HICON>(value);
  // A zero result is ambiguous: either nothing was set before, or the call failed and set the last
  // error.
  return previous;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return 0;
  const window_detail::WindowClass& windowClass = TheRegistry().classes[record->classKey];
  if (index == GCLP_HICON) return reinterpret_cast<ULONG_PTR>(windowClass.icon);
  if (index == GCLP_HCURSOR) return reinterpret_cast<ULONG_PTR>(windowClass.cursor);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL SetWindowTextA(HWND window, const char* text) {
  // Handled before the lock is taken, since the message runs a window procedure.
  if (HasView(window)) return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  // The record keeps the caller's CP932 bytes, which GetWindowTextA returns and FindWindowA
  // compares; only SDL receives UTF-8.
  record->title = text != nullptr ? text : "";
  SDL_SetWindowTitle(record->native, Utf8FromCp932(record->title.c_str()).c_str());
  return TRUE;
}

int GetWindowTextA(HWND window, char* text, int size) {
  if (HasView(window)) {
    if (text == nullptr || size <= 0) return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
  }
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  if (record == nullptr || text == nullptr || size <= 0) return 0;
  // One byte is reserved for the terminator: a title of 10 bytes and a size of 8 copy 7 bytes and
  // return 7. The length counts bytes, not characters.
  const int length = std::min(static_cast<int>(record->title.size()), size - 1);
  std::memcpy(text, record->title.data(), static_cast<std::size_t>(length));
  text[length] = '\0';
  return length;
}

// Searches this process's windows first; a null class or title matches anything. Another process
// is considered only for a class that no window here has.
HWND FindWindowA(const char* className, const char* windowName) {
  const bool byClass = className != nullptr && IsClassName(className);
  const std::string key = byClass ? ClassKey(className) : std::string();
  {
    std::lock_guard lock(sdl::Mutex());
    bool classSeen = false;
    for (const auto& [handle, record] : TheRegistry().windows) {
      // A window on its way out still has a record while its last messages run, but it must no
      // longer be found.
      if (record->destroying) continue;
      if (byClass && record->classKey != key) continue;
      // Noted before the title is compared: a local window of this class with a different title
      // leads to null, not to a search in other processes.
      classSeen = true;
      if (windowName != nullptr && record->title != windowName) continue;
      return handle;
    }
    // Another process's window is known only by its class.
    if (byClass && !classSeen && window_detail::SearchAcrossProcesses() &&
        window_detail::IsClassLockedElsewhere(key))
      return kForeignWindow;
  }
  return nullptr;
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  // The name is compared as a pointer, not as text, so only the predefined constant itself
  // matches.
  if (instance == nullptr && name == IDI_APPLICATION) return ApplicationIcon();
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

BOOL BringWindowToTop(HWND window) { return SetForegroundWindow(window); }

BOOL SetForegroundWindow(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  // A hidden window is recorded as foreground and active too; only a visible one is also raised in
  // SDL. GetForegroundWindow reports this record, not what the desktop shows.
  TheRegistry().foreground = window;
  TheRegistry().active = window;
  if ((record->style & WS_VISIBLE) != 0) SDL_RaiseWindow(record->native);
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard lock(sdl::Mutex());
  return TheRegistry().foreground;
}

// Changes only the registry's note of the active window; SDL is not asked to move the focus. Null
// means either an unknown window or that none was active before.
HWND SetActiveWindow(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  if (FindRecord(window) == nullptr) return nullptr;
  HWND previous = TheRegistry().active;
  TheRegistry().active = window;
  return previous;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  if (record == nullptr) return 0;
  // The registry holds only windows created in this process, so its own id is right for any record
  // found.
  if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
  return record->threadId;
}

// Checks the two thread ids and reports success without joining any input state.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL /*doAttach*/) {
  if (attach == 0 || attachTo == 0 || attach == attachTo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL WINNLSEnableIME(HWND window, BOOL enable) {
  std::lock_guard lock(sdl::Mutex());
  if (FindRecord(window) == nullptr) return FALSE;
  return imm::EnableForWindow(window, enable);
}

// The choice is kept only as a bit of the extended style; SDL is not told here.
void DragAcceptFiles(HWND window, BOOL accept) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return;
  if (accept) {
    record->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    record->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

bool DescribeNativeWindow(HWND window, NativeWindowView* view) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  if (record == nullptr || view == nullptr) return false;
  SDL_GetWindowPosition(record->native, &view->x, &view->y);
  SDL_GetWindowSize(record->native, &view->width, &view->height);
  const Uint32 flags = SDL_GetWindowFlags(record->native);
  view->shown = (flags & SDL_WINDOW_SHOWN) != 0;
  view->decorated = (flags & SDL_WINDOW_BORDERLESS) == 0;
  view->resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
  view->alwaysOnTop = (flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit plus one more. Masking
  // with the wider value and comparing with the narrower one is true only for real mode-changing
  // full screen, so a window held by SetHeldFullScreen reads as false.
  view->fullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
  SDL_DisplayMode mode{};
  const bool hasMode = SDL_GetWindowDisplayMode(record->native, &mode) == 0;
  view->modeWidth = hasMode ? mode.w : 0;
  view->modeHeight = hasMode ? mode.h : 0;
  // SDL gives null when the mouse is not confined to a part of the window; the rectangle is then
  // reported as zeros.
  const SDL_Rect* mouse = SDL_GetWindowMouseRect(record->native);
  view->mouseConfined = mouse != nullptr;
  view->mouseX = mouse != nullptr ? mouse->x : 0;
  view->mouseY = mouse != nullptr ? mouse->y : 0;
  view->mouseWidth = mouse != nullptr ? mouse->w : 0;
  view->mouseHeight = mouse != nullptr ? mouse->h : 0;
  return true;
}

// The registry keeps ownership: the pointer ends with DestroyWindow and must not be destroyed by
// the caller.
SDL_Window* NativeWindowOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr ? record->native : nullptr;
}

bool IsOpenGlWindow(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  // Asks SDL for the actual flag, since CreateNativeWindow may have fallen back to a window
  // without OpenGL.
  return record != nullptr && record->native != nullptr && (SDL_GetWindowFlags(record->native) & SDL_WINDOW_OPENGL) != 0;
}

bool SetHeldFullScreen(HWND window, bool fullScreen) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr || record->native == nullptr) return false;
  // Repeating the current state succeeds without another SDL call.
  if (record->heldFullScreen == fullScreen) return true;
  record->heldFullScreen = fullScreen;
  if (!fullScreen) {
    if (SDL_SetWindowFullscreen(record->native, 0) != 0) return false;
    // The window's own moves and sizes wait while full screen is held, so the record may have
    // changed meanwhile. With the flag already cleared, this brings the SDL window back in line
    // with it.
    window_detail::SyncNative(*record);
    return true;
  }
  if (SDL_SetWindowFullscreen(record->native, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    // Taking the flag back keeps IsHeldFullScreen truthful and lets the next call try again
    // instead of stopping at the early return.
    record->heldFullScreen = false;
    return false;
  }
  return true;
}

bool IsHeldFullScreen(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr && record->heldFullScreen;
}

}  // namespace win32
