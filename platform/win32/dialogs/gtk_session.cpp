#include "platform/win32/dialogs/gtk_session.h"

#include <gtk/gtk.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/gdi/face_registry.h"
#include "platform/win32/dialogs/dialog_units.h"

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

// A dialog's texts are in its template's font, whatever the desktop's own:
// its point size, and the face that stands for it here (the Japanese
// dialog font has one; the others keep the desktop's face).
void UseDialogFonts() {
  std::string css;
  for (const DialogFont& font : KnownDialogFonts()) {
    const std::string name = "." + DialogFontClass(font.name, font.pointSize);
    css += name + ", " + name + " * { font-size: " + std::to_string(font.pointSize) + "pt; ";
    const std::u16string wide(font.name.begin(), font.name.end());
    if (const std::optional<std::u16string> face = gdi::SubstituteFamily(wide))
      css += "font-family: \"" + std::string(face->begin(), face->end()) + "\"; ";
    css += "}\n";
  }
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace

std::string DialogFontClass(std::string_view fontName, WORD pointSize) {
  std::string name = "dialog-font-";
  for (const char c : fontName) name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '-';
  return name + "-" + std::to_string(pointSize);
}

bool EnsureGtk() {
  Session& session = TheSession();
  std::call_once(session.once, [&session] {
    if (gtk_init_check(nullptr, nullptr) == FALSE) return;
    UseDialogFonts();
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
