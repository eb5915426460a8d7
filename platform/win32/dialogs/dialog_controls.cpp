// The edit control, static text and buttons of the dialog stand-in.

#include "platform/win32/dialogs/dialog_controls.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/win32/dialogs/dialog_views.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/windows/messages.h"

namespace win32 {
namespace dialog_detail {
namespace {

std::string ProgramText(const char* utf8) {
  return utf8 != nullptr ? ConvertTextForDisplay(CP_UTF8, 932, utf8) : std::string();
}

// A wrapped label asks for no more width than its control has: otherwise
// it asks for its whole text on one line and the dialog grows to hold it.
void WrapAtTheControlsWidth(GtkLabel* label) {
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_max_width_chars(label, 1);
}

// The messages every control with a text understands.
template <class View>
LRESULT TextMessage(View& view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      view.SetText(ShownText(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(view.Text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(view.Text().size());
    default:
      return 0;
  }
}

// A multi-line edit control: a text view in a scrolled window.
class EditView : public WidgetView {
 public:
  // `characterWidth`: the average character width of the dialog's font, the
  // unit of the horizontal line scroll (a program reads it as four
  // horizontal dialog units).
  EditView(const DialogItemTemplate& item, GtkWidget* scroller, int characterWidth)
      : WidgetView(scroller),
        text_(GTK_TEXT_VIEW(gtk_text_view_new())),
        characterWidth_(std::max(1, characterWidth)) {
    const bool readOnly = (item.style & ES_READONLY) != 0;
    gtk_text_view_set_editable(text_, readOnly ? FALSE : TRUE);
    gtk_text_view_set_cursor_visible(text_, readOnly ? FALSE : TRUE);
    gtk_text_view_set_wrap_mode(text_,
                                (item.style & ES_AUTOHSCROLL) != 0 ? GTK_WRAP_NONE : GTK_WRAP_WORD_CHAR);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller),
                                   (item.style & WS_HSCROLL) != 0 ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC,
                                   (item.style & WS_VSCROLL) != 0 ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
    if ((item.exStyle & WS_EX_STATICEDGE) != 0)
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), GTK_WIDGET(text_));
    g_signal_connect(text_, "draw", G_CALLBACK(OnDraw), this);
    topMark_ = gtk_text_buffer_create_mark(Buffer(), nullptr, &Start(), TRUE);
    SetText(ShownText(item.text));
  }

  void SetText(const std::string& utf8) {
    gtk_text_buffer_set_text(Buffer(), utf8.data(), static_cast<gint>(utf8.size()));
    // A new text starts at its top left, as Windows' edit control does.
    topLine_ = 0;
    ScrollTo(0, 0);
  }

  std::string Text() {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(Buffer(), &end);
    gchar* utf8 = gtk_text_buffer_get_text(Buffer(), &Start(), &end, TRUE);
    std::string text = ProgramText(utf8);
    g_free(utf8);
    return text;
  }

  void SetRedraw(bool on) {
    redrawOff_ = !on;
    if (on) gtk_widget_queue_draw(GTK_WIDGET(text_));
  }

  // Lines are clamped so that the last page stays full; characters by the
  // average character width of the dialog's font, within the text's width.
  void LineScroll(int characters, int lines) {
    const int lineCount = gtk_text_buffer_get_line_count(Buffer());
    const int lastTop = std::max(0, lineCount - VisibleLines());
    const int top = std::clamp(topLine_ + lines, 0, lastTop);
    ScrollTo(top, HorizontalPixels() + characters * characterWidth_);
  }

  int FirstVisibleLine() const { return topLine_; }
  int HorizontalPixels() const {
    return static_cast<int>(gtk_adjustment_get_value(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(text_))));
  }

 private:
  static gboolean OnDraw(GtkWidget* /*widget*/, cairo_t* /*cairo*/, gpointer view) {
    return static_cast<EditView*>(view)->redrawOff_ ? TRUE : FALSE;
  }

  GtkTextBuffer* Buffer() const { return gtk_text_view_get_buffer(text_); }
  GtkTextIter& Start() {
    gtk_text_buffer_get_start_iter(Buffer(), &iter_);
    return iter_;
  }

  int LineHeight() const {
    PangoContext* context = gtk_widget_get_pango_context(GTK_WIDGET(text_));
    PangoFontMetrics* metrics = pango_context_get_metrics(context, nullptr, nullptr);
    const int height =
        PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return std::max(1, height);
  }

  int VisibleLines() const {
    const int height = gtk_widget_get_allocated_height(widget());
    return std::max(1, height / LineHeight());
  }

  // Puts line `top` at the top once the text's lines are measured, and the
  // view `x` pixels from the left (GTK keeps it within the text's width).
  void ScrollTo(int top, int x) {
    topLine_ = top;
    GtkTextIter line;
    gtk_text_buffer_get_iter_at_line(Buffer(), &line, top);
    gtk_text_buffer_move_mark(Buffer(), topMark_, &line);
    gtk_text_view_scroll_to_mark(text_, topMark_, 0.0, TRUE, 0.0, 0.0);
    gtk_adjustment_set_value(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(text_)), std::max(0, x));
  }

  GtkTextView* text_;
  int characterWidth_;
  GtkTextMark* topMark_ = nullptr;
  GtkTextIter iter_{};
  int topLine_ = 0;
  bool redrawOff_ = false;
};

// A static text; SS_SUNKEN puts it in a sunken frame. Its words wrap at
// the control's width, as a left or centred static's do on Windows, and what
// does not fit the control's height is cut off as there: the label lies in
// a view without scroll bars, so its height never becomes the dialog's.
class StaticView : public WidgetView {
 public:
  StaticView(const DialogItemTemplate& item, GtkWidget* frame)
      : WidgetView(frame), label_(GTK_LABEL(gtk_label_new(nullptr))) {
    gtk_frame_set_shadow_type(GTK_FRAME(frame),
                              (item.style & SS_SUNKEN) != 0 ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    const bool centred = (item.style & SS_CENTER) != 0;
    gtk_label_set_xalign(label_, centred ? 0.5f : 0.0f);
    gtk_label_set_justify(label_, centred ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
    WrapAtTheControlsWidth(label_);
    GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
    gtk_container_add(GTK_CONTAINER(clip), GTK_WIDGET(label_));
    gtk_container_add(GTK_CONTAINER(frame), clip);
    SetText(ShownText(item.text));
  }
  void SetText(const std::string& utf8) { gtk_label_set_text(label_, utf8.c_str()); }
  std::string Text() const { return ProgramText(gtk_label_get_text(label_)); }

 private:
  GtkLabel* label_;
};

// A push button; a click posts WM_COMMAND to its dialog.
class ButtonView : public WidgetView {
 public:
  ButtonView(const DialogItemTemplate& item, HWND dialog, HWND control)
      : WidgetView(gtk_button_new_with_label(ShownText(item.text).c_str())),
        dialog_(dialog),
        control_(control),
        id_(item.id) {
    g_signal_connect(widget(), "clicked", G_CALLBACK(OnClicked), this);
  }
  void SetText(const std::string& utf8) { gtk_button_set_label(GTK_BUTTON(widget()), utf8.c_str()); }
  std::string Text() const { return ProgramText(gtk_button_get_label(GTK_BUTTON(widget()))); }
  void Click() { gtk_button_clicked(GTK_BUTTON(widget())); }

 private:
  static void OnClicked(GtkButton* /*button*/, gpointer view) {
    const auto* self = static_cast<const ButtonView*>(view);
    PostMessageA(self->dialog_, WM_COMMAND, MAKEWPARAM(self->id_, BN_CLICKED),
                 reinterpret_cast<LPARAM>(self->control_));
  }

  HWND dialog_;
  HWND control_;
  int id_;
};

// A group box: a frame whose label is the text.
class GroupBoxView : public WidgetView {
 public:
  explicit GroupBoxView(const DialogItemTemplate& item)
      : WidgetView(gtk_frame_new(ShownText(item.text).c_str())) {}
  void SetText(const std::string& utf8) { gtk_frame_set_label(GTK_FRAME(widget()), utf8.c_str()); }
  std::string Text() const {
    const char* label = gtk_frame_get_label(GTK_FRAME(widget()));
    return ProgramText(label);
  }
};

// An automatic radio button. A GTK radio group always has one button on,
// while a Windows radio button keeps its own state: each button is paired
// with a hidden button of its own group that is on while it is off, and the
// Windows group is walked by our code.
class RadioView : public WidgetView {
 public:
  RadioView(const DialogItemTemplate& item, HWND dialog, HWND control)
      : WidgetView(gtk_radio_button_new_with_label(nullptr, ShownText(item.text).c_str())),
        off_(gtk_radio_button_new(nullptr)),
        dialog_(dialog),
        control_(control),
        id_(item.id) {
    g_object_ref_sink(off_);
    gtk_radio_button_join_group(GTK_RADIO_BUTTON(off_), GTK_RADIO_BUTTON(widget()));
    SetChecked(false);
    if ((item.style & BS_MULTILINE) != 0) gtk_label_set_line_wrap(Label(), FALSE);
    g_signal_connect(widget(), "clicked", G_CALLBACK(OnClicked), this);
  }
  ~RadioView() override {
    gtk_widget_destroy(off_);
    g_object_unref(off_);
  }
  RadioView(const RadioView&) = delete;
  RadioView& operator=(const RadioView&) = delete;

  void SetText(const std::string& utf8) { gtk_label_set_text(Label(), utf8.c_str()); }
  std::string Text() const { return ProgramText(gtk_label_get_text(Label())); }
  bool Checked() const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget())) != FALSE; }
  void SetChecked(bool checked) {
    settingCheck_ = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checked ? widget() : off_), TRUE);
    settingCheck_ = false;
  }
  void Click() { gtk_button_clicked(GTK_BUTTON(widget())); }

 private:
  GtkLabel* Label() const { return GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget()))); }

  static void OnClicked(GtkButton* /*button*/, gpointer view) {
    auto* self = static_cast<RadioView*>(view);
    if (self->settingCheck_) return;
    CheckInGroup(self->dialog_, self->control_);
    PostMessageA(self->dialog_, WM_COMMAND, MAKEWPARAM(self->id_, BN_CLICKED),
                 reinterpret_cast<LPARAM>(self->control_));
  }

  // Checks `control` and unchecks the other automatic radio buttons of its
  // group: the dialog's controls in template order (the order of their
  // handles) from the last WS_GROUP at or before it to the next WS_GROUP.
  static void CheckInGroup(HWND dialog, HWND control) {
    std::lock_guard lock(sdl::Mutex());
    std::vector<window_detail::WindowRecord*> group;
    bool reached = false;
    for (auto& [handle, record] : window_detail::TheRegistry().windows) {
      if (record->parent != dialog) continue;
      const bool startsGroup = (record->style & WS_GROUP) != 0;
      if (startsGroup && reached) break;
      if (startsGroup) group.clear();
      group.push_back(record.get());
      reached = reached || handle == control;
    }
    for (window_detail::WindowRecord* record : group) {
      if (auto* radio = dynamic_cast<RadioView*>(record->view.get()))
        radio->SetChecked(record->handle == control);
    }
  }

  GtkWidget* off_;
  HWND dialog_;
  HWND control_;
  int id_;
  bool settingCheck_ = false;
};

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EditView* view = ViewOf<EditView>(window);
  if (view == nullptr) return 0;
  switch (message) {
    case WM_SETREDRAW:
      view->SetRedraw(wParam != 0);
      return 0;
    case EM_LINESCROLL:
      view->LineScroll(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam));
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return view->FirstVisibleLine();
    default:
      return TextMessage(*view, message, wParam, lParam);
  }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticView* view = ViewOf<StaticView>(window);
  return view != nullptr ? TextMessage(*view, message, wParam, lParam) : 0;
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonView* view = ViewOf<ButtonView>(window);
  if (view == nullptr) return 0;
  if (message == BM_CLICK) {
    // A disabled button takes no click.
    if (IsWindowEnabled(window)) view->Click();
    return 0;
  }
  return TextMessage(*view, message, wParam, lParam);
}

LRESULT GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GroupBoxView* view = ViewOf<GroupBoxView>(window);
  return view != nullptr ? TextMessage(*view, message, wParam, lParam) : 0;
}

LRESULT RadioProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RadioView* view = ViewOf<RadioView>(window);
  if (view == nullptr) return 0;
  switch (message) {
    case BM_CLICK:
      if (IsWindowEnabled(window)) view->Click();
      return 0;
    case BM_GETCHECK:
      return view->Checked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      view->SetChecked(wParam == BST_CHECKED);
      return 0;
    default:
      return TextMessage(*view, message, wParam, lParam);
  }
}

}  // namespace

ControlParts MakeControl(const DialogItemTemplate& item, HWND dialog, HWND control, BaseUnits units) {
  const std::string_view name(item.className);
  if (name == kEditClass)
    return {std::make_unique<EditView>(item, gtk_scrolled_window_new(nullptr, nullptr), units.x), EditProc};
  if (name == kStaticClass) return {std::make_unique<StaticView>(item, gtk_frame_new(nullptr)), StaticProc};
  if (name != kButtonClass) return {nullptr, nullptr};
  switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return {std::make_unique<ButtonView>(item, dialog, control), ButtonProc};
    case BS_GROUPBOX:
      return {std::make_unique<GroupBoxView>(item), GroupBoxProc};
    case BS_AUTORADIOBUTTON:
      return {std::make_unique<RadioView>(item, dialog, control), RadioProc};
    default:
      return {nullptr, nullptr};
  }
}

bool IsKnownControl(const DialogItemTemplate& item) {
  if (item.className == nullptr) return false;
  const std::string_view name(item.className);
  if (name == kEditClass || name == kStaticClass) return true;
  if (name != kButtonClass) return false;
  const DWORD type = item.style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX ||
         type == BS_AUTORADIOBUTTON;
}

}  // namespace dialog_detail

UINT IsDlgButtonChecked(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  return button != nullptr ? static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return FALSE;
  SendMessageA(button, BM_SETCHECK, check, 0);
  return TRUE;
}

int GetScrollPos(HWND window, int bar) {
  const auto* view = dialog_detail::ViewOf<dialog_detail::EditView>(window);
  if (view == nullptr) return 0;
  return bar == SB_HORZ ? view->HorizontalPixels() : view->FirstVisibleLine();
}

}  // namespace win32
