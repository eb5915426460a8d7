// SDL's window events as window messages.

#include <SDL.h>

#include "platform/win32/system/clock.h"
#include "platform/win32/input/sdl_pads.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32::window_detail {
namespace {

// Drains SDL's event queue, turns what it holds into messages posted to the threads owning the
// windows, and brings the window records and the registry's foreground and active window up to
// date. TranslateNativeEvents is the way in: it holds sdl::Mutex throughout, takes window events
// first, then keys and text, mouse and finger events. Window events change the record before the
// message about the change is posted; input events are passed to their translators with the record
// of the window they belong to.
void Post(const WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  PostToThread(record.threadId, MSG{record.handle, message, wParam, lParam, GetTickCount(), {0, 0}});
}

// The null check also keeps an id of 0, which SDL gives for no window, from matching a record
// without an SDL window. The result points into the registry, so it is used only under sdl::Mutex.
WindowRecord* RecordOfNative(Uint32 windowId) {
  for (auto& [handle, record] : TheRegistry().windows) {
    if (record->native != nullptr && SDL_GetWindowID(record->native) == windowId) return record.get();
  }
  return nullptr;
}

// Width goes in the low word and height in the high one: 640 x 480 gives 0x01E00280.
LPARAM ClientSize(const WindowRecord& record) {
  const RECT client = ClientRectOf(record);
  return MAKELPARAM(client.right - client.left, client.bottom - client.top);
}

// Moves and size changes that the program made itself come back from SDL
// as events too; only changes made outside it are reported.
void OnMoved(WindowRecord& record, int x, int y) {
  const RECT client = ClientRectOf(record);
  if (x == client.left && y == client.top) return;
  const LONG dx = x - client.left;
  const LONG dy = y - client.top;
  // Both corners shift by the same amount, so the size stays. With a client area at (103, 126) and
  // an event for (113, 126), dx is 10 and a window left edge of 100 becomes 110.
  record.windowRect = {record.windowRect.left + dx, record.windowRect.top + dy, record.windowRect.right + dx,
                       record.windowRect.bottom + dy};
  Post(record, WM_MOVE, 0, MAKELPARAM(x, y));
}

void OnResized(WindowRecord& record, int width, int height) {
  const RECT client = ClientRectOf(record);
  const LONG oldWidth = client.right - client.left;
  const LONG oldHeight = client.bottom - client.top;
  // SDL shows an empty client area as one pixel.
  if (width == (oldWidth > 0 ? oldWidth : 1) && height == (oldHeight > 0 ? oldHeight : 1)) return;
  // The frame does not change here, so the client area's growth is the window's too: from 640 to
  // 800 wide moves the right edge by 160.
  record.windowRect.right += width - oldWidth;
  record.windowRect.bottom += height - oldHeight;
  Post(record, WM_SIZE, (record.style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED : SIZE_RESTORED,
       MAKELPARAM(width, height));
}

void Translate(const SDL_WindowEvent& event) {
  WindowRecord* record = RecordOfNative(event.windowID);
  if (record == nullptr || record->destroying) return;
  Registry& registry = TheRegistry();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Post(*record, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      registry.foreground = registry.active = record->handle;
      Post(*record, WM_ACTIVATEAPP, TRUE, 0);
      Post(*record, WM_ACTIVATE, WA_ACTIVE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Cleared only if still this window: when another one's focus gain was handled first, this
      // loss must not wipe it out.
      if (registry.foreground == record->handle) registry.foreground = nullptr;
      if (registry.active == record->handle) registry.active = nullptr;
      Post(*record, WM_ACTIVATE, WA_INACTIVE, 0);
      Post(*record, WM_ACTIVATEAPP, FALSE, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // What was covered, or never shown, must be painted again.
      InvalidateClient(*record, nullptr);
      break;
    case SDL_WINDOWEVENT_MOVED:
      OnMoved(*record, event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      OnResized(*record, event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // With the bit already set the record knows of the state, and a second WM_SIZE would be a
      // repeat.
      if ((record->style & WS_MINIMIZE) != 0) break;
      record->style |= WS_MINIMIZE;
      Post(*record, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      if ((record->style & WS_MAXIMIZE) != 0) break;
      // Only the state is recorded here; a new size reaches windowRect through OnResized.
      record->restoreRect = record->windowRect;
      record->style |= WS_MAXIMIZE;
      record->nativeMaximised = true;
      Post(*record, WM_SIZE, SIZE_MAXIMIZED, ClientSize(*record));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Minimising is undone first and leaves WS_MAXIMIZE alone, so a window minimised while
      // maximised comes back as SIZE_MAXIMIZED.
      if ((record->style & WS_MINIMIZE) != 0) {
        record->style &= ~WS_MINIMIZE;
        Post(*record, WM_SIZE, (record->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED : SIZE_RESTORED,
             ClientSize(*record));
      } else if (record->nativeMaximised) {
        // Only a maximisation that came from outside is undone from outside.
        record->style &= ~WS_MAXIMIZE;
        record->nativeMaximised = false;
        Post(*record, WM_SIZE, SIZE_RESTORED, ClientSize(*record));
      }
      break;
    default:
      break;
  }
}

// The window an input event belongs to: the one it names, else the active
// one (events put into SDL's queue by hand may name none).
const WindowRecord* RecordOfInput(Uint32 windowId) {
  const WindowRecord* record = RecordOfNative(windowId);
  if (record == nullptr) record = FindRecord(TheRegistry().active);
  if (record == nullptr || record->destroying) return nullptr;
  return record;
}

Uint32 WindowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    default:
      // Only finger events get here, as the ranges taken below hold no other types.
      return event.tfinger.windowID;
  }
}

// Takes SDL's pending events of one kind range off its queue.
template <typename Handler>
void TakeEvents(Uint32 first, Uint32 last, Handler handle) {
  SDL_Event events[32];
  int count = 0;
  // 40 waiting events come as 32, then 8; the next call returns 0 and ends the loop, as an error
  // (-1) would.
  while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, first, last)) > 0) {
    for (int i = 0; i < count; ++i) handle(events[i]);
  }
}

}  // namespace

void TranslateNativeEvents() {
  std::lock_guard lock(sdl::Mutex());
  SDL_PumpEvents();
  // The range covers all kinds before the keys; those that are not window events are dropped.
  // Handled first, focus changes already count when input falls back to the active window.
  TakeEvents(SDL_FIRSTEVENT, SDL_SYSWMEVENT, [](const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) Translate(event.window);
  });
  const auto input = [](const SDL_Event& event) {
    const WindowRecord* record = RecordOfInput(WindowIdOf(event));
    if (record == nullptr) return;
    if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION)
      OnFingerEvent(*record, event.tfinger);
    else if (event.type == SDL_TEXTEDITING || event.type == SDL_TEXTINPUT)
      TranslateTextEvent(*record, event);
    else
      TranslateInputEvent(*record, event);
  };
  // Keys and text in one range, so that they keep their order.
  TakeEvents(SDL_KEYDOWN, SDL_TEXTINPUT, input);
  TakeEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL, input);
  TakeEvents(SDL_FINGERDOWN, SDL_FINGERMOTION, input);
  sdl_pads::Update();
}

}  // namespace win32::window_detail
