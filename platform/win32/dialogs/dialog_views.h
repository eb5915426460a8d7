#pragma once
// The GTK widgets behind dialogs and their controls, as the window records'
// views. Internal to platform/win32; the functions expect sdl::Mutex() held
// unless they say otherwise.

#include <memory>
#include <string>

#include "platform/win32/dialogs/dialog.h"
#include "platform/win32/dialogs/dialog_units.h"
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
  // Sizes the control's widget to its window rectangle.
  virtual void SetSize(int width, int height);
  // Controls follow only the record's visibility and WS_DISABLED; they do
  // not move.
  void Sync(const window_detail::WindowRecord& record) override;

 private:
  GtkWidget* widget_;
};

// The dialog's GTK window with a fixed layout of its controls.
class DialogView : public WidgetView {
 public:
  // `window` is a new top-level GtkWindow; `units` the base units of the
  // template's font.
  DialogView(GtkWidget* window, DLGPROC procedure, BaseUnits units);

  DLGPROC procedure() const { return procedure_; }
  GtkWidget* layout() const { return layout_; }
  BaseUnits units() const { return units_; }
  // EndDialog's mark and result, for the modal pump.
  bool ended() const { return ended_; }
  INT_PTR result() const { return result_; }
  void End(INT_PTR result) {
    ended_ = true;
    result_ = result;
  }
  // Places and sizes the window by the record's client area and shows or
  // hides it; the controls' window rectangles move with it.
  void Sync(const window_detail::WindowRecord& record) override;

 private:
  DLGPROC procedure_;
  GtkWidget* layout_;
  BaseUnits units_;
  bool ended_ = false;
  INT_PTR result_ = 0;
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
// Whether a template item is of a class (and a button of a type) the
// stand-in makes.
bool IsKnownControl(const DialogItemTemplate& item);
// Null view for an unknown class. `control` and `dialog` are the handles the
// control will have and belongs to; `units` the base units of the dialog's
// font, in which the control's text is shown.
ControlParts MakeControl(const DialogItemTemplate& item, HWND dialog, HWND control, BaseUnits units);

// Text across the boundary: CP932 in the program, UTF-8 in GTK.
std::string ShownText(const char* cp932);
// Copies CP932 text into a caller's buffer as WM_GETTEXT does: at most
// `size` - 1 bytes and a terminator; the bytes copied.
LRESULT CopyTextOut(const std::string& cp932, WPARAM size, LPARAM buffer);

}  // namespace win32::dialog_detail
