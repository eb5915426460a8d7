// Dialogs from templates, their windows and their messages.

#include "platform/win32/dialogs/dialog.h"

#include <gtk/gtk.h>

#include <string_view>
#include <thread>
#include <vector>

#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/dialogs/dialog_units.h"
#include "platform/win32/dialogs/dialog_views.h"
#include "platform/win32/dialogs/gtk_session.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace win32 {
namespace dialog_detail {

// The view holds a reference of its own, so widget_ stays a valid pointer even after GTK has taken
// the widget out of its container.
WidgetView::WidgetView(GtkWidget* widget) : widget_(widget) { g_object_ref_sink(widget_); }

WidgetView::~WidgetView() {
  // Destroying makes GTK and the container let go of the widget; the view's own reference goes
  // last, because the pointer is still needed for the destroy call.
  gtk_widget_destroy(widget_);
  g_object_unref(widget_);
}

void WidgetView::SetSize(int width, int height) { gtk_widget_set_size_request(widget_, width, height); }

// Goes one way, from the record's style bits to the widget: code that changes a style must sync
// afterwards for it to be seen.
void WidgetView::Sync(const window_detail::WindowRecord& record) {
  gtk_widget_set_visible(widget_, (record.style & WS_VISIBLE) != 0 ? TRUE : FALSE);
  gtk_widget_set_sensitive(widget_, (record.style & WS_DISABLED) != 0 ? FALSE : TRUE);
}

// The fixed container stands for the client area and takes the controls at pixel positions. It is
// shown right away, since whether anything is seen depends on the window around it.
DialogView::DialogView(GtkWidget* window, DLGPROC procedure, BaseUnits units)
    : WidgetView(window), procedure_(procedure), layout_(gtk_fixed_new()), units_(units) {
  gtk_container_add(GTK_CONTAINER(window), layout_);
  gtk_widget_show(layout_);
}

void DialogView::Sync(const window_detail::WindowRecord& record) {
  const RECT client = window_detail::ClientRectOf(record);
  // Child rectangles are in screen coordinates, so they must follow when the client area moves. An
  // origin going from (100, 100) to (130, 90) shifts each child by +30 and -10. The widgets need
  // no move, being placed relative to the layout. The first sync has no earlier origin to compare
  // with and only notes the present one.
  if (placed_ && (client.left != clientOrigin_.x || client.top != clientOrigin_.y)) {
    const LONG dx = client.left - clientOrigin_.x;
    const LONG dy = client.top - clientOrigin_.y;
    for (auto& [handle, child] : window_detail::TheRegistry().windows) {
      if (child->parent != record.handle) continue;
      child->windowRect = {child->windowRect.left + dx, child->windowRect.top + dy,
                           child->windowRect.right + dx, child->windowRect.bottom + dy};
    }
  }
  clientOrigin_ = {client.left, client.top};
  placed_ = true;
  GtkWindow* window = GTK_WINDOW(widget());
  gtk_window_set_title(window, ShownText(record.title.c_str()).c_str());
  gtk_widget_set_size_request(layout_, client.right - client.left, client.bottom - client.top);
  // The client area's size, not the one the texts would like (a wrapped
  // text asks for more height than its control has).
  gtk_window_resize(window, client.right - client.left, client.bottom - client.top);
  gtk_window_move(window, client.left, client.top);
  gtk_widget_set_visible(widget(), (record.style & WS_VISIBLE) != 0 ? TRUE : FALSE);
}

std::string ShownText(const char* cp932) {
  return cp932 != nullptr ? ConvertTextForDisplay(932, CP_UTF8, cp932) : std::string();
}

// `size` counts the terminator: "Hello" with a size of 4 copies "Hel", ends it with a zero and
// returns 3. Without a buffer or any room nothing is written and the answer is 0.
LRESULT CopyTextOut(const std::string& cp932, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(cp932.size(), size - 1);
  cp932.copy(out, length);
  out[length] = '\0';
  return static_cast<LRESULT>(length);
}

}  // namespace dialog_detail

namespace {

using dialog_detail::DialogView;
using window_detail::FindRecord;
using window_detail::WindowRecord;

// The class name Windows gives dialogs.
constexpr const char* kDialogClassKey = "#32770";

// The window last given to SetFocus. It may have been destroyed since, so GetFocus checks it
// before handing it out.
HWND g_focus = nullptr;

// What a dialog does with a message its procedure leaves (FALSE): the
// caption's text is the record's title, as for any window; closing asks
// for Cancel.
LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Held through the whole switch, and GetDlgItem below takes the same mutex again, so it has to
  // be a recursive one.
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(dialog);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      // Posted, not sent, so the procedure gets it from the pump later, outside this lock. A
      // dialog without a Cancel button still gets the command, with 0 in lParam.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char*>(lParam);
      record->title = text != nullptr ? text : "";
      window_detail::SyncNative(*record);
      return TRUE;
    }
    case WM_GETTEXT:
      return dialog_detail::CopyTextOut(record->title, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(record->title.size());
    default:
      return 0;
  }
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const DialogView* view = dialog_detail::ViewOf<DialogView>(dialog);
  if (view == nullptr) return 0;
  if (view->procedure() != nullptr) {
    // The procedure is called without taking the lock here. Whatever it answers other than FALSE
    // becomes the result of the message, so a TRUE for WM_GETTEXT would keep the default from
    // copying the title.
    const INT_PTR handled = view->procedure()(dialog, message, wParam, lParam);
    if (handled != FALSE) return handled;
  }
  return DefaultDialogHandling(dialog, message, wParam, lParam);
}

gboolean OnDeleteEvent(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer dialog) {
  // The close box asks; the dialog procedure decides.
  PostMessageA(static_cast<HWND>(dialog), WM_CLOSE, 0, 0);
  // TRUE stops GTK from destroying the window on its own; the widget must live until its view
  // goes.
  return TRUE;
}

// Checks the font and all items before anything is built, so a bad template is turned down without
// leaving a half-made dialog behind.
bool IsUsable(const DialogTemplate* dialogTemplate) {
  if (dialogTemplate == nullptr ||
      !dialog_detail::IsKnownDialogFont(dialogTemplate->fontName, dialogTemplate->pointSize))
    return false;
  for (const DialogItemTemplate& item : dialogTemplate->items) {
    if (!dialog_detail::IsKnownControl(item)) return false;
  }
  return true;
}

POINT OwnerClientOrigin(HWND owner) {
  POINT origin{0, 0};
  if (owner != nullptr) ClientToScreen(owner, &origin);
  return origin;
}

// Position and size are mapped each on its own, as Windows places the
// items of a dialog template.
RECT PixelsAt(POINT origin, dialog_detail::BaseUnits units, short x, short y, short cx, short cy) {
  // The size travels in the right and bottom fields, so those come back as a width and a height,
  // not as edges. With an origin of 100, a mapped x of 12 and a mapped width of 60, the right edge
  // is 172.
  const RECT pixels = dialog_detail::DialogUnitsToPixels({x, y, cx, cy}, units);
  const LONG left = origin.x + pixels.left;
  const LONG top = origin.y + pixels.top;
  return {left, top, left + pixels.right, top + pixels.bottom};
}

HWND AddDialog(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure) {
  auto record = std::make_unique<WindowRecord>();
  record->classKey = kDialogClassKey;
  record->title = dialogTemplate.title != nullptr ? dialogTemplate.title : "";
  // Kept hidden while it is being built; CreateDialogIndirectParamA looks at the template's own
  // style to decide whether to show it after WM_INITDIALOG.
  record->style = dialogTemplate.style & ~WS_VISIBLE;
  record->exStyle =
      dialogTemplate.exStyle | ((dialogTemplate.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0);
  const dialog_detail::BaseUnits units =
      dialog_detail::MeasureDialogFont(dialogTemplate.fontName, dialogTemplate.pointSize);
  RECT windowRect = PixelsAt(OwnerClientOrigin(owner), units, dialogTemplate.x, dialogTemplate.y,
                             dialogTemplate.cx, dialogTemplate.cy);
  // The template gives the client area; this grows the rectangle by the frame and caption. It
  // needs the styles set above, as they decide how thick those are.
  AdjustWindowRectEx(&windowRect, record->style, FALSE, record->exStyle);
  record->windowRect = windowRect;
  record->restoreRect = windowRect;
  record->procedure = DialogWindowProc;
  record->threadId = GetCurrentThreadId();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_style_context_add_class(
      gtk_widget_get_style_context(window),
      dialog_detail::DialogFontClass(dialogTemplate.fontName, dialogTemplate.pointSize).c_str());
  record->view = std::make_unique<DialogView>(window, procedure, units);

  std::lock_guard lock(sdl::Mutex());
  const HWND dialog = window_detail::AddRecord(std::move(record));
  // Connected only now because the signal carries the handle, which exists once the record is
  // added.
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), dialog);
  return dialog;
}

void AddControl(HWND dialog, const DialogItemTemplate& item) {
  std::lock_guard lock(sdl::Mutex());
  // The dialog must exist already and have a DialogView: neither pointer is tested.
  WindowRecord* dialogRecord = FindRecord(dialog);
  auto* dialogView = dynamic_cast<DialogView*>(dialogRecord->view.get());
  const RECT client = window_detail::ClientRectOf(*dialogRecord);
  auto record = std::make_unique<WindowRecord>();
  record->classKey = window_detail::ClassKey(item.className);
  record->title = item.text != nullptr ? item.text : "";
  record->style = item.style | WS_CHILD;
  record->exStyle = item.exStyle;
  record->windowRect =
      PixelsAt({client.left, client.top}, dialogView->units(), item.x, item.y, item.cx, item.cy);
  record->restoreRect = record->windowRect;
  record->threadId = dialogRecord->threadId;
  record->parent = dialog;
  record->controlId = item.id;
  // Copied out, because the record is moved into the registry on the next line and `record` is
  // empty from then on.
  const RECT placed = record->windowRect;
  // The record goes in before it has a procedure or a view, since MakeControl needs the control's
  // handle. The lock is held until both are filled in, so no other thread that takes it finds the
  // unfinished record.
  const HWND control = window_detail::AddRecord(std::move(record));
  dialog_detail::ControlParts parts = dialog_detail::MakeControl(item, dialog, control, dialogView->units());
  GtkWidget* widget = parts.view->widget();
  parts.view->SetSize(placed.right - placed.left, placed.bottom - placed.top);
  // The layout counts from the client area's corner while the record holds screen pixels: a
  // control at 212 in a client area starting at 200 is put at 12.
  gtk_fixed_put(GTK_FIXED(dialogView->layout()), widget, placed.left - client.left, placed.top - client.top);
  // The parts inside the control show with it; the control itself by its
  // style.
  gtk_widget_show_all(widget);
  WindowRecord* controlRecord = FindRecord(control);
  controlRecord->procedure = parts.procedure;
  controlRecord->view = std::move(parts.view);
  // Has to come after gtk_widget_show_all, which would otherwise show a control whose style lacks
  // WS_VISIBLE.
  controlRecord->view->Sync(*controlRecord);
}

// The pump of a modal dialog: its messages and the thread's others, until
// EndDialog marks it. Idle turns sleep a little, as GTK's events and the
// posted messages both arrive through PeekMessageA.
INT_PTR RunModal(HWND dialog) {
  constexpr auto kIdleWait = std::chrono::milliseconds(5);
  for (;;) {
    // Looked up anew on each turn, as a message handled in the last one may have destroyed the
    // dialog; the loop then ends with -1.
    const DialogView* view = dialog_detail::ViewOf<DialogView>(dialog);
    if (view == nullptr) return -1;
    // Tested before the next message is taken, so whatever is still queued after EndDialog is left
    // for the program's own loop.
    if (view->ended()) return view->result();
    MSG message;
    // The null window takes messages for all the thread's windows, so the others keep working
    // while the dialog is up.
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(kIdleWait);
      continue;
    }
    if (message.message == WM_QUIT) {
      // The quit belongs to the program's own loop, after the dialog.
      PostQuitMessage(static_cast<int>(message.wParam));
      return -1;
    }
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

}  // namespace

HWND CreateDialogIndirectParamA(HINSTANCE /*instance*/, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParameter) {
  if (!IsUsable(dialogTemplate) || (owner != nullptr && !IsWindow(owner))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Must come before AddDialog, which already makes widgets and measures the font.
  if (!dialog_detail::EnsureGtk()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  const HWND dialog = AddDialog(*dialogTemplate, owner, procedure);
  for (const DialogItemTemplate& item : dialogTemplate->items) AddControl(dialog, item);
  {
    std::lock_guard lock(sdl::Mutex());
    window_detail::SyncNative(*FindRecord(dialog));
  }
  // Sent once all controls are there, so the procedure can reach them with GetDlgItem, and after
  // the lock above is released. Its answer is not used.
  SendMessageA(dialog, WM_INITDIALOG, 0, initParameter);
  if ((dialogTemplate->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(sdl::Mutex());
  // Matches direct children only. Should two controls share an id, the first one met in the
  // registry's order is returned.
  for (const auto& [handle, record] : window_detail::TheRegistry().windows) {
    if (record->parent == dialog && record->controlId == id) return handle;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  std::lock_guard lock(sdl::Mutex());
  // 0 stands for an unknown window, so it cannot be told from a control whose id is 0.
  const WindowRecord* record = FindRecord(control);
  return record != nullptr ? record->controlId : 0;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParameter) {
  const HWND dialog = CreateDialogIndirectParamA(instance, dialogTemplate, owner, procedure, initParameter);
  if (dialog == nullptr) return -1;
  // EndDialog during WM_INITDIALOG ends it before it is ever shown.
  const DialogView* view = dialog_detail::ViewOf<DialogView>(dialog);
  if (view != nullptr && !view->ended()) ShowWindow(dialog, SW_SHOW);
  // The result is kept in the dialog's view, so it is read before DestroyWindow. -1 also comes
  // back when the dialog was destroyed or WM_QUIT arrived during the loop.
  const INT_PTR result = RunModal(dialog);
  DestroyWindow(dialog);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(dialog);
  auto* view = record != nullptr ? dynamic_cast<DialogView*>(record->view.get()) : nullptr;
  if (view == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only marks the view; nothing is destroyed here, so the procedure may go on using the dialog
  // until it returns to RunModal.
  view->End(result);
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  // Read before the style changes, since the answer is about the state before the call.
  const BOOL wasDisabled = (record->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  record->style = enable != FALSE ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
  window_detail::SyncNative(*record);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  // Needs the dialog itself, not one of its controls: the base units are kept in the DialogView.
  const DialogView* view = dialog_detail::ViewOf<DialogView>(dialog);
  if (rect == nullptr || view == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = dialog_detail::DialogUnitsToPixels(*rect, view->units());
  return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, MSG* message) {
  // A message without a window belongs to the thread and is left to the caller.
  if (dialog == nullptr || message == nullptr || message->hwnd == nullptr) return FALSE;
  bool ours = message->hwnd == dialog;
  if (!ours) {
    // The lock covers only the lookup and is released before the dispatch, so the window's
    // procedure does not run under it.
    std::lock_guard lock(sdl::Mutex());
    const WindowRecord* record = FindRecord(message->hwnd);
    ours = record != nullptr && record->parent == dialog;
  }
  if (!ours) return FALSE;
  DispatchMessageA(message);
  return TRUE;
}

HWND SetFocus(HWND window) {
  // A handle that is no window changes nothing, while null is accepted and clears the remembered
  // focus.
  if (window != nullptr && !IsWindow(window)) return nullptr;
  const HWND previous = g_focus;
  g_focus = window;
  // A window without a widget view is only remembered. A dialog is brought to the front as a
  // whole, whereas a control takes the focus inside its window.
  if (auto* view = dialog_detail::ViewOf<dialog_detail::WidgetView>(window)) {
    if (GTK_IS_WINDOW(view->widget())) {
      gtk_window_present(GTK_WINDOW(view->widget()));
    } else {
      gtk_widget_grab_focus(view->widget());
    }
  }
  return previous;
}

HWND GetFocus() { return IsWindow(g_focus) ? g_focus : nullptr; }

}  // namespace win32
