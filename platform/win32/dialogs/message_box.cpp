/*
 * Converts caption and text to UTF-8 first, so both the GTK dialog and the stderr fallback use the
 * same strings.
 */
#include "platform/win32/dialogs/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/win32/dialogs/dialog_views.h"
#include "platform/win32/dialogs/gtk_session.h"

namespace win32 {

int MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT /*type*/) {
  const std::string shownText = dialog_detail::ShownText(text);
  const std::string shownCaption = dialog_detail::ShownText(caption);
  if (!dialog_detail::EnsureGtk()) {
    std::fprintf(stderr, "[%s]\n%s\n", shownCaption.c_str(), shownText.c_str());
    return IDOK;
  }
  // The text is passed through "%s" because this parameter is a printf format: a "100%" in a
  // message would otherwise be read as a conversion.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                          shownText.c_str());
  gtk_window_set_title(GTK_WINDOW(box), shownCaption.c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return IDOK;
}

}  // namespace win32
