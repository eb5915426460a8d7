// Touch: SDL's finger events as WM_TOUCH messages, and the handles through
// which the window procedure reads their contact points.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/system/clock.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace {

// A finger that is down, at its last reported place. Positions are screen coordinates in
// hundredths of a pixel, and the id is SDL's finger id cut to 32 bits.
struct Contact {
  DWORD id;
  LONG x;
  LONG y;
};

// One mutex guards all the fields, since the thread that takes SDL's events and the thread that
// reads the inputs may differ. `contacts` holds the fingers now down per window, `inputs` the
// snapshot behind each posted message until its handle is closed.
struct TouchState {
  std::mutex mutex;
  std::set<HWND> registered;
  std::map<HWND, std::vector<Contact>> contacts;
  std::map<HTOUCHINPUT, std::vector<TOUCHINPUT>> inputs;
  // Starts at 1, so that no handle handed out is null.
  std::uintptr_t nextHandle = 1;
};

TouchState& TheTouchState() {
  static auto* state = new TouchState;  // lives to the end of the process
  return *state;
}

TOUCHINPUT InputOf(const Contact& contact, DWORD flags, DWORD time) {
  TOUCHINPUT input{};
  input.x = contact.x;
  input.y = contact.y;
  input.dwID = contact.id;
  input.dwFlags = flags;
  input.dwTime = time;
  return input;
}

}  // namespace

BOOL RegisterTouchWindow(HWND window, UINT /*flags*/) {
  if (window_detail::FindRecord(window) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  TouchState& s = TheTouchState();
  std::lock_guard lock(s.mutex);
  s.registered.insert(window);
  return TRUE;
}

BOOL GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* inputs, int size) {
  if (inputs == nullptr || size != static_cast<int>(sizeof(TOUCHINPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TouchState& s = TheTouchState();
  std::lock_guard lock(s.mutex);
  auto it = s.inputs.find(input);
  if (it == s.inputs.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The smaller count wins: room for 5 with 2 contacts stored fills 2 elements and leaves the rest
  // untouched; room for 1 gets the first alone. Both succeed, and the handle stays open for
  // another read.
  const std::size_t copied = std::min<std::size_t>(count, it->second.size());
  std::copy_n(it->second.begin(), copied, inputs);
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT input) {
  TouchState& s = TheTouchState();
  std::lock_guard lock(s.mutex);
  // Nothing erased means the handle is unknown or was closed before.
  if (s.inputs.erase(input) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace window_detail {

void OnFingerEvent(const WindowRecord& record, const SDL_TouchFingerEvent& event) {
  TouchState& s = TheTouchState();
  std::lock_guard lock(s.mutex);
  if (s.registered.count(record.handle) == 0) return;
  // SDL gives finger positions as fractions of the window. With the client area starting at x 100
  // and 800 wide, 0.5 becomes 100 * 100 + 0.5 * 800 * 100 = 50000, that is pixel 500.
  const RECT client = ClientRectOf(record);
  // Screen coordinates in hundredths of a pixel.
  const Contact changed{
      static_cast<DWORD>(event.fingerId),
      client.left * 100 + static_cast<LONG>(std::lround(event.x * (client.right - client.left) * 100)),
      client.top * 100 + static_cast<LONG>(std::lround(event.y * (client.bottom - client.top) * 100))};
  std::vector<Contact>& contacts = s.contacts[record.handle];
  auto it =
      std::find_if(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == changed.id; });
  DWORD flags = TOUCHEVENTF_MOVE;
  // A movement of an unknown finger counts as its DOWN, so the window sees a contact begin before
  // it moves or ends. This happens when the window registered while the finger was already down.
  if (event.type == SDL_FINGERDOWN || it == contacts.end()) {
    if (event.type == SDL_FINGERUP) return;  // a lift of a contact never seen
    flags = TOUCHEVENTF_DOWN;
    // Inserting can move the vector's storage, so `it` must be taken anew from the result.
    if (it == contacts.end()) it = contacts.insert(contacts.end(), changed);
  } else if (event.type == SDL_FINGERUP) {
    flags = TOUCHEVENTF_UP;
  }
  *it = changed;
  const DWORD time = GetTickCount();
  std::vector<TOUCHINPUT> inputs;
  // Each message carries every finger that is down, not just the changed one: when the second of
  // two fingers lifts, the inputs are MOVE for the first and UP for the second.
  for (const Contact& contact : contacts)
    inputs.push_back(InputOf(contact, contact.id == changed.id ? flags : TOUCHEVENTF_MOVE, time));
  // Only after the snapshot is built, or the lifted finger would be missing from its own UP
  // message.
  if (flags == TOUCHEVENTF_UP) contacts.erase(it);
  const auto handle = reinterpret_cast<HTOUCHINPUT>(s.nextHandle++);
  const WPARAM count = inputs.size();
  s.inputs[handle] = std::move(inputs);
  // The snapshot is stored before the message goes out, so the receiver finds its handle. wParam
  // is the number of contacts, lParam the handle.
  PostToThread(record.threadId,
               MSG{record.handle, WM_TOUCH, count, reinterpret_cast<LPARAM>(handle), time, {0, 0}});
}

}  // namespace window_detail
}  // namespace win32
