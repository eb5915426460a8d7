// Window rectangles, frames and styles.

#include <SDL.h>

#include <algorithm>

#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace window_detail {
namespace {

// Answers questions about window rectangles, frames and styles, and carries changes of them over
// to SDL. A record stores the window rectangle and styles; the client rectangle is worked out from
// them through FrameOf each time it is needed. SetWindowPos, MoveWindow and SetWindowLongA all end
// in MoveTo, which stores the rectangle, lets SyncNative bring the SDL window in line, and then
// sends WM_MOVE and WM_SIZE if the client area changed. Records are touched only under sdl::Mutex,
// which is released before messages are sent. The getters read the record, not SDL.
constexpr LONG kCaptionHeight = 23;
constexpr LONG kFixedFrame = 3;
constexpr LONG kSizingFrame = 8;
constexpr LONG kBorder = 1;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

bool HasFrame(const RECT& frame) {
  return frame.left != 0 || frame.top != 0 || frame.right != 0 || frame.bottom != 0;
}

// What a full-screen program does after changing the display mode: a
// pop-up window over the whole primary display in that mode.
bool CoversChangedDisplay(const WindowRecord& record) {
  const DisplayModeInEffect& mode = TheDisplayMode();
  const RECT& r = record.windowRect;
  // The match is exact: in a changed mode of 640 x 480, a visible pop-up at (0, 0, 640, 480)
  // counts, one that ends at 479 does not.
  return mode.changed && (record.style & (WS_POPUP | WS_VISIBLE)) == (WS_POPUP | WS_VISIBLE) &&
         (record.style & WS_MINIMIZE) == 0 && r.left == 0 && r.top == 0 && r.right == mode.width &&
         r.bottom == mode.height;
}

// SDL shows such a window in the display mode itself, as full screen.
void SyncFullScreen(SDL_Window* native, bool fullScreen) {
  // The state is read back from SDL, so a repeated call with nothing changed does not switch the
  // display again.
  const bool isFullScreen = (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullScreen) {
    if (isFullScreen) SDL_SetWindowFullscreen(native, 0);
    return;
  }
  const DisplayModeInEffect& mode = TheDisplayMode();
  SDL_DisplayMode wanted{mode.format, mode.width, mode.height, mode.refreshRate, nullptr};
  SDL_DisplayMode current{};
  // A failed query counts as a different mode, so the wanted one is set. The pixel format is not
  // compared.
  const bool sameMode = SDL_GetWindowDisplayMode(native, &current) == 0 && current.w == wanted.w &&
                        current.h == wanted.h && current.refresh_rate == wanted.refresh_rate;
  // The mode is set before entering full screen, so that SDL enters it in this mode rather than an
  // earlier one.
  if (!sameMode) SDL_SetWindowDisplayMode(native, &wanted);
  if (!isFullScreen) SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN);
}

}  // namespace

// The widest frame wins when several style bits are set. WS_CAPTION with WS_THICKFRAME gives {8,
// 31, 8, 8}, WS_CAPTION alone {3, 26, 3, 3}.
RECT FrameOf(DWORD style, DWORD /*exStyle*/) {
  LONG side = 0;
  if ((style & WS_THICKFRAME) != 0) {
    side = kSizingFrame;
  } else if ((style & WS_DLGFRAME) != 0) {
    side = kFixedFrame;
  } else if ((style & WS_BORDER) != 0) {
    side = kBorder;
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be there; testing for
  // either would give a plain border a caption.
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
  return {side, side + caption, side, side};
}

RECT ClientRectOf(const WindowRecord& record) {
  const RECT frame = FrameOf(record.style, record.exStyle);
  RECT client{record.windowRect.left + frame.left, record.windowRect.top + frame.top,
              record.windowRect.right - frame.right, record.windowRect.bottom - frame.bottom};
  // A window smaller than its frame has an empty client area, not an inverted one: 10 wide from 0
  // with a sizing frame gives left 8 and right 2, which becomes 8.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

// Called with sdl::Mutex held, after the record was changed. Each property is compared with SDL's
// and set only where it differs, so it may be called at any time, even with nothing to do.
void SyncNative(WindowRecord& record) {
  if (record.view != nullptr) record.view->Sync(record);
  if (record.native == nullptr) return;
  SDL_Window* native = record.native;
  const RECT client = ClientRectOf(record);
  const Uint32 flags = SDL_GetWindowFlags(native);

  const bool decorated = HasFrame(FrameOf(record.style, record.exStyle));
  // SDL's flag means the opposite of `decorated`, so equal values are the mismatch.
  if (decorated == ((flags & SDL_WINDOW_BORDERLESS) != 0))
    SDL_SetWindowBordered(native, decorated ? SDL_TRUE : SDL_FALSE);
  const bool resizable = (record.style & WS_THICKFRAME) != 0;
  if (resizable != ((flags & SDL_WINDOW_RESIZABLE) != 0))
    SDL_SetWindowResizable(native, resizable ? SDL_TRUE : SDL_FALSE);
  const bool onTop = (record.exStyle & WS_EX_TOPMOST) != 0;
  if (onTop != ((flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0))
    SDL_SetWindowAlwaysOnTop(native, onTop ? SDL_TRUE : SDL_FALSE);

  if (record.heldFullScreen) {
    // Both of SDL's full-screen kinds contain this flag, so a window already in either is left as
    // it is. Place, size and visibility are not synced while it is held.
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0) SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP);
    ApplyCursorClip(record);
    return;
  }
  // A full-screen window's place and size are the display mode's.
  const bool fullScreen = CoversChangedDisplay(record);
  if (!fullScreen) {
    // Full screen is left first, so that the place and size read and set below are those of an
    // ordinary window.
    SyncFullScreen(native, false);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(native, &x, &y);
    if (x != client.left || y != client.top) SDL_SetWindowPosition(native, client.left, client.top);
    SDL_GetWindowSize(native, &width, &height);
    // SDL windows are at least one pixel; a client area of 0 shows as 1.
    const int wantedWidth = std::max<LONG>(1, Width(client));
    const int wantedHeight = std::max<LONG>(1, Height(client));
    if (width != wantedWidth || height != wantedHeight) SDL_SetWindowSize(native, wantedWidth, wantedHeight);
  }

  const bool visible = (record.style & WS_VISIBLE) != 0;
  if (visible != ((flags & SDL_WINDOW_SHOWN) != 0)) {
    if (visible) {
      SDL_ShowWindow(native);
    } else {
      SDL_HideWindow(native);
    }
  }
  // Comes after the showing above: CoversChangedDisplay asks for WS_VISIBLE, so the window is
  // shown by now.
  if (fullScreen) SyncFullScreen(native, true);
  // The confinement is a rectangle of the screen, SDL's one of the window.
  ApplyCursorClip(record);
}

// Returns true only if WM_SIZE was sent; false may mean an unknown window or an unchanged size. A
// caller that has already changed the frame style passes the old client rectangle in
// `clientBefore`, as the record can no longer give it.
bool MoveTo(HWND window, const RECT& windowRect, const RECT* clientBefore) {
  RECT before{};
  RECT after{};
  WPARAM sizeKind = SIZE_RESTORED;
  {
    std::lock_guard lock(sdl::Mutex());
    WindowRecord* record = FindRecord(window);
    if (record == nullptr) return false;
    before = clientBefore != nullptr ? *clientBefore : ClientRectOf(*record);
    record->windowRect = windowRect;
    record->windowRect.right = std::max(windowRect.right, windowRect.left);
    record->windowRect.bottom = std::max(windowRect.bottom, windowRect.top);
    after = ClientRectOf(*record);
    if ((record->style & WS_MAXIMIZE) != 0) sizeKind = SIZE_MAXIMIZED;
    SyncNative(*record);
  }
  // From here on only the handle and the copied rectangles are used: the window procedure may call
  // back into these functions, or destroy the window, while it handles a message.
  if (before.left != after.left || before.top != after.top)
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
  if (Width(before) == Width(after) && Height(before) == Height(after)) return false;
  SendMessageA(window, WM_SIZE, sizeKind, MAKELPARAM(Width(after), Height(after)));
  return true;
}

}  // namespace window_detail

using window_detail::FindRecord;

// The reverse of ClientRectOf: (0, 0, 640, 480) with WS_CAPTION becomes (-3, -26, 643, 483), a
// window of 646 x 509.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL /*menu*/, DWORD exStyle) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT frame = window_detail::FrameOf(style, exStyle);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard lock(sdl::Mutex());
  const window_detail::WindowRecord* record = FindRecord(window);
  if (record == nullptr || rect == nullptr) return FALSE;
  *rect = record->windowRect;
  return TRUE;
}

// The origin is always (0, 0), so right and bottom are the width and height.
BOOL GetClientRect(HWND window, RECT* rect) {
  std::lock_guard lock(sdl::Mutex());
  const window_detail::WindowRecord* record = FindRecord(window);
  if (record == nullptr || rect == nullptr) return FALSE;
  const RECT client = window_detail::ClientRectOf(*record);
  *rect = {0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

// For a WS_CAPTION window at (100, 100), the client point (0, 0) becomes (103, 126);
// ScreenToClient takes the same offset off again.
BOOL ClientToScreen(HWND window, POINT* point) {
  std::lock_guard lock(sdl::Mutex());
  const window_detail::WindowRecord* record = FindRecord(window);
  if (record == nullptr || point == nullptr) return FALSE;
  const RECT client = window_detail::ClientRectOf(*record);
  point->x += client.left;
  point->y += client.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  std::lock_guard lock(sdl::Mutex());
  const window_detail::WindowRecord* record = FindRecord(window);
  if (record == nullptr || point == nullptr) return FALSE;
  const RECT client = window_detail::ClientRectOf(*record);
  point->x -= client.left;
  point->y -= client.top;
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  RECT target{};
  {
    std::lock_guard lock(sdl::Mutex());
    window_detail::WindowRecord* record = FindRecord(window);
    if (record == nullptr) return FALSE;
    target = record->windowRect;
    if ((flags & SWP_NOMOVE) == 0) {
      target = {x, y, x + (target.right - target.left), y + (target.bottom - target.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
      // Measured from the left edge chosen above, so moving and sizing combine. With SWP_NOMOVE, a
      // window from 100 to 740 set to a width of 800 ends at 900.
      target.right = target.left + std::max(0, width);
      target.bottom = target.top + std::max(0, height);
    }
    if ((flags & SWP_NOZORDER) == 0) {
      // Other values of `insertAfter` change nothing in the record. Neither this bit nor
      // WS_VISIBLE counts in FrameOf, so MoveTo can still work out the old client area itself.
      if (insertAfter == HWND_TOPMOST) record->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) record->exStyle &= ~WS_EX_TOPMOST;
    }
    if ((flags & SWP_SHOWWINDOW) != 0) record->style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) != 0) record->style &= ~WS_VISIBLE;
  }
  // Needed even if the rectangle is unchanged: its SyncNative is what passes visibility and the
  // topmost state on to SDL.
  window_detail::MoveTo(window, target);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
  // Checked here because MoveTo's result does not tell an unknown window from an unchanged size.
  if (!IsWindow(window)) return FALSE;
  window_detail::MoveTo(window, {x, y, x + std::max(0, width), y + std::max(0, height)});
  return TRUE;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  RECT windowRect{};
  RECT clientBefore{};
  LONG previous = 0;
  {
    std::lock_guard lock(sdl::Mutex());
    window_detail::WindowRecord* record = FindRecord(window);
    if (record == nullptr) return 0;
    DWORD* field = index == GWL_STYLE ? &record->style : (index == GWL_EXSTYLE ? &record->exStyle : nullptr);
    if (field == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    previous = static_cast<LONG>(*field);
    // Must be taken before the new style is stored, since the frame is worked out from the style.
    // Going from WS_CAPTION to no frame at (100, 100) moves the client area from (103, 126) to
    // (100, 100), which MoveTo reports.
    clientBefore = window_detail::ClientRectOf(*record);
    *field = static_cast<DWORD>(value);
    windowRect = record->windowRect;
  }
  // The window rectangle stays; the client area follows the new frame.
  window_detail::MoveTo(window, windowRect, &clientBefore);
  // A previous value of 0 is possible, so the cleared error marks success. It is set last because
  // the window procedure, run by MoveTo, may have changed it.
  SetLastError(ERROR_SUCCESS);
  return previous;
}

LONG GetWindowLongA(HWND window, int index) {
  std::lock_guard lock(sdl::Mutex());
  const window_detail::WindowRecord* record = FindRecord(window);
  if (record == nullptr) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(record->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(record->exStyle);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

int GetSystemMetrics(int index) {
  if (index != SM_CXFULLSCREEN && index != SM_CYFULLSCREEN) return 0;
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // A work area of 1920 x 1040 gives 1920 for the width and 1040 - 23 = 1017 for the height.
  if (!GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) return 0;
  if (index == SM_CXFULLSCREEN) return window_detail::Width(info.rcWork);
  return window_detail::Height(info.rcWork) - window_detail::kCaptionHeight;
}

}  // namespace win32
