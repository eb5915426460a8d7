/*
 * Keeps posted messages, timers and a quit flag for each thread, in one map behind one mutex.
 * PeekMessageA first lets native and GTK events post their messages, then looks for a posted
 * message, a due timer and the quit flag, in that order. DispatchMessageA passes the result to a
 * timer's procedure or the window's, while SendMessageA skips the queues. Messages for a window,
 * and its timers, are filed under the thread that owns it, whichever thread makes the call.
 */
#include "platform/win32/windows/messages.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win32/dialogs/gtk_session.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_paint.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace {

struct WindowTimer {
  HWND window;
  UINT_PTR id;
  DWORD period;
  // When the next WM_TIMER is due, on the tick count.
  DWORD due;
  TIMERPROC procedure;
};

struct ThreadQueue {
  std::deque<MSG> posted;
  std::vector<WindowTimer> timers;
  // A flag and not a queued message, so WM_QUIT waits behind posted messages and due timers.
  // Posting it twice keeps one quit with the later code.
  bool quitPosted = false;
  int quitCode = 0;
};

constexpr UINT kMinimumTimerPeriod = 10;

struct Queues {
  std::mutex mutex;
  std::map<DWORD, ThreadQueue> byThread;
};

Queues& TheQueues() {
  static Queues* queues = new Queues;  // lives to the end of the process
  return *queues;
}

bool InRange(UINT message, UINT first, UINT last) {
  // Both ends are included. Only 0 and 0 together mean no filter; 0 to 5 is an ordinary range.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG result{window, message, wParam, lParam, GetTickCount(), {0, 0}};
  // This takes the video lock, so a message must not be made while the queues' mutex is held.
  GetCursorPos(&result.pt);
  return result;
}

}  // namespace

namespace window_detail {

void PostToThread(DWORD threadId, const MSG& message) {
  Queues& queues = TheQueues();
  std::lock_guard lock(queues.mutex);
  // The index creates the queue when the thread has none yet, so a message can wait for a thread
  // that has not peeked.
  queues.byThread[threadId].posted.push_back(message);
}

// Searches every thread's queue, so it does not need to ask who owns the window.
void DropTimers(HWND window) {
  Queues& queues = TheQueues();
  std::lock_guard lock(queues.mutex);
  for (auto& [thread, queue] : queues.byThread) {
    std::erase_if(queue.timers, [window](const WindowTimer& timer) { return timer.window == window; });
  }
}

}  // namespace window_detail

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD thread = GetCurrentThreadId();
  if (window != nullptr) {
    thread = window_detail::OwnerThreadOf(window);
    // No owner thread means no such window: nothing is queued.
    if (thread == 0) return FALSE;
  }
  window_detail::PostToThread(thread, MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC procedure = window_detail::ProcedureOf(window);
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Done before the queues' mutex is taken: translated events are posted through that mutex, and
  // locking it twice on one thread would deadlock.
  if (sdl::IsVideoThread()) window_detail::TranslateNativeEvents();
  dialog_detail::PumpGtkEvents();
  // Holds a copy of the timer, still usable after the lock is released, when the list may change.
  std::optional<WindowTimer> due;
  {
    Queues& queues = TheQueues();
    std::lock_guard lock(queues.mutex);
    ThreadQueue& queue = queues.byThread[GetCurrentThreadId()];
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
      // Messages that do not match stay in place, so a filtered peek does not disturb the order of
      // the rest.
      if (window != nullptr && it->hwnd != window) continue;
      if (!InRange(it->message, first, last)) continue;
      *message = *it;
      // Without PM_REMOVE the message stays, and the next peek with the same filter finds it
      // again.
      if ((remove & PM_REMOVE) != 0) queue.posted.erase(it);
      return TRUE;
    }
    const DWORD now = GetTickCount();
    for (WindowTimer& timer : queue.timers) {
      if (window != nullptr && timer.window != window) continue;
      // The signed difference stays right when the 32-bit tick count wraps. With now 5 and due
      // 0xFFFFFFFB it is 10, so the timer is due; with now 100 and due 150 it is -50, so it is
      // not.
      if (!InRange(WM_TIMER, first, last) || static_cast<std::int32_t>(now - timer.due) < 0) continue;
      due = timer;
      // The next period starts now, not at the old due time, so missed ticks are not made up: a
      // 100 ms timer due at 1000 but taken at 1350 is next due at 1450. A timer only looked at
      // stays due.
      if ((remove & PM_REMOVE) != 0) timer.due = now + timer.period;
      break;
    }
    if (!due) {
      // WM_QUIT belongs to no window, so a peek for one window's messages leaves the flag set.
      if (queue.quitPosted && window == nullptr && InRange(WM_QUIT, first, last)) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), {0, 0}};
        if ((remove & PM_REMOVE) != 0) queue.quitPosted = false;
        return TRUE;
      }
      return FALSE;
    }
  }
  // Made outside the queues' lock: the message's cursor position is read
  // under the video lock, which the translation of native events holds
  // while it posts to the queues.
  *message = MakeMessage(due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->procedure));
  return TRUE;
}

BOOL TranslateMessage(const MSG* /*message*/) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    // PeekMessageA put the timer's procedure in lParam; a timer without one has 0 there and goes
    // to the window procedure.
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace {

// The system menu's size commands, as the system carries them out.
void OnSystemCommand(HWND window, WPARAM command) {
  // The low four bits are not part of the command: 0xF032 is handled as SC_MAXIMIZE, 0xF030.
  switch (command & 0xFFF0) {
    case SC_MAXIMIZE:
      ShowWindow(window, SW_MAXIMIZE);
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow(window);
  if (message == WM_SYSCOMMAND) OnSystemCommand(window, wParam);
  // A window that does not paint itself is taken as painted.
  if (message == WM_PAINT) ValidateRect(window, nullptr);
  // A touch handle the procedure did not close goes here, as on Windows.
  if (message == WM_TOUCH) CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
  return 0;
}

void PostQuitMessage(int exitCode) {
  Queues& queues = TheQueues();
  std::lock_guard lock(queues.mutex);
  ThreadQueue& queue = queues.byThread[GetCurrentThreadId()];
  queue.quitPosted = true;
  queue.quitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  // The timer goes into the owner's queue, so the owner's PeekMessageA makes its messages even
  // when another thread sets it.
  const DWORD thread = window_detail::OwnerThreadOf(window);
  if (window == nullptr || thread == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A period of 0 or 5 becomes 10, so a timer just taken is not due again at once.
  const DWORD period = elapse < kMinimumTimerPeriod ? kMinimumTimerPeriod : elapse;
  const WindowTimer timer{window, id, period, GetTickCount() + period, procedure};
  Queues& queues = TheQueues();
  std::lock_guard lock(queues.mutex);
  std::vector<WindowTimer>& timers = queues.byThread[thread].timers;
  for (WindowTimer& existing : timers) {
    if (existing.window == window && existing.id == id) {
      // Setting the same window and id again also restarts the wait, with a full new period from
      // now.
      existing = timer;
      return id;
    }
  }
  timers.push_back(timer);
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  Queues& queues = TheQueues();
  std::lock_guard lock(queues.mutex);
  // An id is unique only within its window, so both are compared, across all threads' queues.
  for (auto& [thread, queue] : queues.byThread) {
    std::vector<WindowTimer>& timers = queue.timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->window == window && it->id == id) {
        timers.erase(it);
        // Returns at once, since the erase invalidates the iterator; SetTimer keeps at most one
        // timer for a window and id in a queue.
        return TRUE;
      }
    }
  }
  return FALSE;
}

}  // namespace win32
