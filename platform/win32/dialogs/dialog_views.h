#pragma once
// The GTK widgets behind dialogs and their controls, as the window records'
// views. Internal to platform/win32; the functions expect sdl::Mutex() held
// unless they say otherwise.

#include <memory>
#include <string>

#include "platform/win32/dialogs/dialog.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

typedef struct _GtkWidget GtkWidget;

namespace win32::dialog_detail {

// Holds a reference on its widget and destroys it with the record.
class WidgetView : public window_detail::NativeView {
 public:
  explicit WidgetView(GtkWidget* widget);
  ~WidgetView() override;
  WidgetView(const WidgetView&) = delete;
  WidgetView& operator=(const WidgetView&) = delete;

  GtkWidget* widget() const { return widget_; }
  // Controls follow only the record's visibility; they do not move.
  void Sync(const window_detail::WindowRecord& record) override;

 private:
  GtkWidget* widget_;
};

// The dialog's GTK window with a fixed layout of its controls.
class DialogView : public WidgetView {
 public:
  // `window` is a new top-level GtkWindow.
  DialogView(GtkWidget* window, DLGPROC procedure);

  DLGPROC procedure() const { return procedure_; }
  GtkWidget* layout() const { return layout_; }
  // Places and sizes the window by the record's client area and shows or
  // hides it; the controls' window rectangles move with it.
  void Sync(const window_detail::WindowRecord& record) override;

 private:
  DLGPROC procedure_;
  GtkWidget* layout_;
  POINT clientOrigin_{};
  bool placed_ = false;
};

// The record's view as that kind, or null. Takes the lock itself.
template <class View>
View* ViewOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  window_detail::WindowRecord* record = window_detail::FindRecord(window);
  return record != nullptr ? dynamic_cast<View*>(record->view.get()) : nullptr;
}

// A control of a template item (a known class), with the procedure that
// serves its messages.
struct ControlParts {
  std::unique_ptr<WidgetView> view;
  WNDPROC procedure;
};
// Null view for an unknown class. `control` and `dialog` are the handles the
// control will have and belongs to.
ControlParts MakeControl(const DialogItemTemplate& item, HWND dialog, HWND control);

// Text across the boundary: CP932 in the program, UTF-8 in GTK.
std::string ShownText(const char* cp932);
// Copies CP932 text into a caller's buffer as WM_GETTEXT does: at most
// `size` - 1 bytes and a terminator; the bytes copied.
LRESULT CopyTextOut(const std::string& cp932, WPARAM size, LPARAM buffer);

}  // namespace win32::dialog_detail
