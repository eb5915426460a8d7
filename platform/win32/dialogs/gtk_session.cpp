#include "platform/win32/dialogs/gtk_session.h"

#include <gtk/gtk.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace win32::dialog_detail {
namespace {

struct Session {
  std::once_flag once;
  std::atomic<bool> started{false};
  std::thread::id thread;
};

Session& TheSession() {
  static Session* session = new Session;  // lives to the end of the process
  return *session;
}

// One pass takes what is waiting and no more, so a flood of events cannot
// hold the game's message pump.
constexpr int kMostEventsPerPump = 64;

}  // namespace

bool EnsureGtk() {
  Session& session = TheSession();
  std::call_once(session.once, [&session] {
    if (gtk_init_check(nullptr, nullptr) == FALSE) return;
    session.thread = std::this_thread::get_id();
    session.started = true;
  });
  return session.started && session.thread == std::this_thread::get_id();
}

void PumpGtkEvents() {
  Session& session = TheSession();
  if (!session.started || session.thread != std::this_thread::get_id()) return;
  for (int i = 0; i < kMostEventsPerPump && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

}  // namespace win32::dialog_detail
