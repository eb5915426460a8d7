#include "platform/win32/dialogs/gtk_session.h"

#include <gtk/gtk.h>

#include <atomic>
#include <mutex>
#include <string>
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

// A dialog's texts are in its template's point size (the class
// DialogFontClass gives its window), whatever the desktop's own font.
void UseDialogFontSizes() {
  std::string css;
  for (const int points : {8, 9}) {
    const std::string name = "." + DialogFontClass(static_cast<WORD>(points));
    css += name + ", " + name + " * { font-size: " + std::to_string(points) + "pt; }\n";
  }
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace

std::string DialogFontClass(WORD pointSize) { return "dialog-font-" + std::to_string(pointSize); }

bool EnsureGtk() {
  Session& session = TheSession();
  std::call_once(session.once, [&session] {
    if (gtk_init_check(nullptr, nullptr) == FALSE) return;
    UseDialogFontSizes();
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
