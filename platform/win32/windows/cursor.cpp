/*
 * Holds the cursor's display count, image, position and confinement in one state guarded by the
 * SDL mutex, and pushes changes on to SDL. Visibility is worked out from the count and the image
 * together, so both setters end in the same update. Confinement is kept in screen coordinates and
 * translated for each registered window when it is applied.
 */
#include "platform/win32/windows/cursor.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace {

HCURSOR ArrowCursor() {
  // The address of this static serves as a unique, non-null handle; nothing reads the value behind
  // it.
  static int token;
  return reinterpret_cast<HCURSOR>(&token);
}

struct CursorState {
  int displayCount = 0;
  HCURSOR current = ArrowCursor();
  // Where SetCursorPos put the pointer when SDL could not move it.
  std::optional<POINT> keptPosition;
  // ClipCursor's rectangle in screen coordinates, while one is set.
  std::optional<RECT> clip;
};

CursorState& State() {
  static CursorState state;
  return state;
}

bool Drawn(const CursorState& state) { return state.displayCount >= 0 && state.current != nullptr; }

void ApplyToSdl(const CursorState& state) {
  if (sdl::EnsureVideo()) SDL_ShowCursor(Drawn(state) ? SDL_ENABLE : SDL_DISABLE);
}

void ApplyClipToAllWindows() {
  for (auto& [handle, record] : window_detail::TheRegistry().windows) window_detail::ApplyCursorClip(*record);
}

}  // namespace

namespace window_detail {

// Takes no lock itself; the callers here hold the SDL mutex. A record without a native window is
// skipped.
void ApplyCursorClip(WindowRecord& record) {
  if (record.native == nullptr) return;
  const std::optional<RECT>& clip = State().clip;
  if (!clip) {
    SDL_SetWindowMouseRect(record.native, nullptr);
    return;
  }
  const RECT client = ClientRectOf(record);
  // Intersects the two screen rectangles. A clip of (0, 0, 500, 400) over a client area of (100,
  // 50, 900, 650) leaves (100, 50, 500, 400), which becomes x 0, y 0, width 400, height 350 within
  // the window.
  const RECT over{std::max(clip->left, client.left), std::max(clip->top, client.top),
                  std::min(clip->right, client.right), std::min(clip->bottom, client.bottom)};
  // Without overlap the width or height would be zero or negative, so the window's old confinement
  // is removed instead.
  if (over.right <= over.left || over.bottom <= over.top) {
    SDL_SetWindowMouseRect(record.native, nullptr);
    return;
  }
  const SDL_Rect inWindow{over.left - client.left, over.top - client.top, over.right - over.left,
                          over.bottom - over.top};
  SDL_SetWindowMouseRect(record.native, &inWindow);
}

}  // namespace window_detail

int ShowCursor(BOOL show) {
  std::lock_guard lock(sdl::Mutex());
  CursorState& state = State();
  // Calls must balance: two hides from 0 give -2, and the cursor is drawn again after two shows.
  state.displayCount += show ? 1 : -1;
  ApplyToSdl(state);
  return state.displayCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(sdl::Mutex());
  CursorState& state = State();
  const HCURSOR previous = state.current;
  state.current = cursor;
  ApplyToSdl(state);
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard lock(sdl::Mutex());
  return State().current;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  // Windows passes numbered resources as pointer values below 0x10000, so the name is compared as
  // a number and never read as a string.
  if (instance == nullptr && reinterpret_cast<std::uintptr_t>(name) < 0x10000 && name != nullptr)
    return ArrowCursor();
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(sdl::Mutex());
  const CursorState& state = State();
  // A kept position wins over SDL's, since SDL's pointer did not follow the last move. Without
  // video or a kept position the result is (0, 0).
  if (state.keptPosition) {
    *point = *state.keptPosition;
    return TRUE;
  }
  int x = 0;
  int y = 0;
  if (sdl::EnsureVideo()) SDL_GetGlobalMouseState(&x, &y);
  *point = {x, y};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard lock(sdl::Mutex());
  CursorState& state = State();
  if (sdl::EnsureVideo() && SDL_WarpMouseGlobal(x, y) == 0) {
    // SDL's own position is right again, so the kept one must go or it would hide later mouse
    // movement.
    state.keptPosition.reset();
  } else {
    state.keptPosition = POINT{x, y};
  }
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  std::lock_guard lock(sdl::Mutex());
  CursorState& state = State();
  if (rect != nullptr) {
    state.clip = *rect;
  } else {
    state.clip.reset();
  }
  ApplyClipToAllWindows();
  return TRUE;
}

bool IsCursorDrawn() {
  std::lock_guard lock(sdl::Mutex());
  return Drawn(State());
}

void ResetCursorState() {
  std::lock_guard lock(sdl::Mutex());
  // The state is reset before it is applied, so the clip is already empty when the windows are
  // updated and their confinement is lifted.
  State() = CursorState{};
  ApplyToSdl(State());
  ApplyClipToAllWindows();
}

}  // namespace win32
