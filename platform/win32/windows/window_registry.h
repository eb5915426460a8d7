#pragma once
// The records behind window classes and window handles, shared by the
// window, message and event stand-ins. Internal to platform/win32; every
// function expects sdl::Mutex() to be held unless it says otherwise.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/windows/window_paint.h"
#include "platform/win32/windows/window_types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_TouchFingerEvent;
struct SDL_Keysym;

namespace win32::window_detail {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windowCount = 0;
};

// What the window's device context draws with (window_paint.cpp): a
// software renderer on the SDL window, made at the first drawing, and the
// texture the last DIB was uploaded to.
struct WindowCanvas {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  std::uint32_t textureFormat = 0;
  // COLORONCOLOR (nearest) or HALFTONE (linear) for stretched copies.
  int stretchMode = 3;
  // Drawn since the window last showed its picture.
  bool dirty = false;
  // The handle of the window's device context is this member's address.
  int dcToken = 0;
  // A WM_PAINT is posted and not yet answered by BeginPaint; the area it
  // repaints, in client coordinates.
  bool paintPending = false;
  RECT paintRect{};
  // The solid fills since the client area took the size below (SolidFillsOf).
  std::vector<SolidFill> solidFills;
  int fillsClientWidth = 0;
  int fillsClientHeight = 0;
};

struct WindowRecord;

// What shows a window that is not an SDL window: a dialog or one of its
// controls, shown by GTK (platform/win32/dialogs). It follows the record's
// rectangle, style and visibility, and its native widget goes with it.
class NativeView {
 public:
  virtual ~NativeView() = default;
  virtual void Sync(const WindowRecord& record) = 0;
};

struct WindowRecord {
  HWND handle = nullptr;
  std::string classKey;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT windowRect{};
  // The window rectangle to go back to from maximised.
  RECT restoreRect{};
  WNDPROC procedure = nullptr;
  DWORD threadId = 0;
  SDL_Window* native = nullptr;
  // Set instead of `native` for dialogs and their controls.
  std::unique_ptr<NativeView> view;
  // The dialog of a control (a child window), and the control's id.
  HWND parent = nullptr;
  int controlId = 0;
  int lockFile = -1;
  // Maximised by the desktop rather than by ShowWindow.
  bool nativeMaximised = false;
  bool destroying = false;
  // Held in full screen at the desktop's mode by a swap chain
  // (native_window.h); its rectangle is not applied meanwhile.
  bool heldFullScreen = false;
  WindowCanvas canvas;
};

struct Registry {
  std::map<std::string, WindowClass> classes;  // by ClassKey
  std::map<HWND, std::unique_ptr<WindowRecord>> windows;
  std::uintptr_t nextHandle = 0x10000;
  HWND foreground = nullptr;
  HWND active = nullptr;
};

Registry& TheRegistry();

// The display mode a ChangeDisplaySettingsA put in effect on the primary
// display (display_settings.cpp); `changed` is false while the desktop's
// own mode is in effect.
struct DisplayModeInEffect {
  bool changed = false;
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  // SDL's pixel format of the mode.
  std::uint32_t format = 0;
};
DisplayModeInEffect& TheDisplayMode();
// Class names compare without ASCII case.
std::string ClassKey(std::string_view className);
// Null when the handle is not a live window of this process.
WindowRecord* FindRecord(HWND window);
// Files a new record under a new handle, which it gets and which is returned.
HWND AddRecord(std::unique_ptr<WindowRecord> record);

// The frame widths of a style (left, top including the caption, right,
// bottom) and the client rectangle in screen coordinates.
RECT FrameOf(DWORD style, DWORD exStyle);
RECT ClientRectOf(const WindowRecord& record);
// Makes the SDL window show the record: position, size, decoration,
// visibility, always-on-top; a shown, unminimised pop-up window covering
// the primary display in a changed display mode goes full screen in that
// mode, and leaves full screen when that ends.
void SyncNative(WindowRecord& record);

// Takes the lock itself. The procedure and the owning thread of a window,
// or null / 0.
WNDPROC ProcedureOf(HWND window);
DWORD OwnerThreadOf(HWND window);

// Moves a window to a new window rectangle and sends WM_MOVE and WM_SIZE as
// the client area changed since `clientBefore` (null: the client rectangle
// now); true when WM_SIZE was sent. Takes the lock itself.
bool MoveTo(HWND window, const RECT& windowRect, const RECT* clientBefore = nullptr);

// The window whose device context `dc` is, or null.
WindowRecord* FindRecordOfDc(HDC dc);
// Marks the client area (or `rect` of it) to be repainted and posts WM_PAINT
// when none is pending (window_paint.cpp).
void InvalidateClient(WindowRecord& record, const RECT* rect);
// Shows what the window's device context drew since it was last shown.
void ShowCanvas(WindowRecord& record);
// Frees what the window's device context drew with; before SDL's window goes.
void ReleaseCanvas(WindowRecord& record);

// Gives the window's SDL window the part of ClipCursor's rectangle over its
// client area, or frees it (cursor.cpp); SyncNative calls it.
void ApplyCursorClip(WindowRecord& record);

// Lock files that let FindWindowA see windows of other processes.
bool SearchAcrossProcesses();
// A descriptor holding the lock, or -1 (off, or held by another window).
int TakeClassLock(std::string_view classKey);
void ReleaseClassLock(int lockFile);
bool IsClassLockedElsewhere(std::string_view classKey);

// Turns SDL's pending window events into posted messages; only on the
// video thread. Takes the lock itself.
void TranslateNativeEvents();
// Puts a message on a thread's queue (messages.cpp).
void PostToThread(DWORD threadId, const MSG& message);
// A destroyed window's timers go with it (messages.cpp). Takes the queue
// lock itself.
void DropTimers(HWND window);
// SDL's key, mouse-button, wheel and finger events as messages to the
// window they happened in, keeping the keyboard and mouse state up to date
// (input_events.cpp, touch.cpp).
void TranslateInputEvent(const WindowRecord& record, const SDL_Event& event);
void OnFingerEvent(const WindowRecord& record, const SDL_TouchFingerEvent& event);
// SDL's text-editing and text-input events as the input method's messages
// or character messages (text_events.cpp).
void TranslateTextEvent(const WindowRecord& record, const SDL_Event& event);
// The character message that a key press makes of Backspace, Tab, Enter,
// Escape, Ctrl+C, Ctrl+V and Ctrl+X.
void PostControlCharacter(const WindowRecord& record, const SDL_Keysym& key);
// While SDL's text input is stopped (the window's input method is off): the
// character message a key makes without an input method, as SDL's key map
// gives it; letters follow Shift and Caps Lock, other keys with Shift make
// none (their shifted character depends on the layout).
void PostTypedCharacter(const WindowRecord& record, const SDL_Keysym& key);

}  // namespace win32::window_detail
