// Dialogs on GTK under a virtual X server: the controls of a template at
// their pixel places, texts in and out of the widgets, the button's
// WM_COMMAND through the message pump, scrolling of the edit control; radio
// buttons and their groups, hidden and disabled controls, the modal form.

#include "platform/win32/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/face_registry.h"
#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"
#include "tests/platform/win32/dialogs/font_units_reference.h"
#include "tests/support/deadline.h"

namespace {

constexpr int kLogView = 11;
constexpr int kHint = 12;
constexpr int kButton = 13;

// Places and sizes are in dialog units, not pixels: x and width in quarters of the font's
// horizontal unit, y and height in eighths of its vertical one. The layout test walks this same
// table to work out the pixels it expects.
constexpr win32::DialogItemTemplate kItems[] = {
    {kLogView, win32::kEditClass, "", 0, 0, 132, 270,
     win32::ES_MULTILINE | win32::ES_AUTOVSCROLL | win32::ES_AUTOHSCROLL | win32::ES_READONLY |
         win32::WS_HSCROLL | win32::WS_VSCROLL | win32::WS_VISIBLE,
     win32::WS_EX_STATICEDGE},
    {kHint, win32::kStaticClass, "ヒント", 0, 273, 94, 17, win32::SS_SUNKEN | win32::WS_VISIBLE, 0},
    {kButton, win32::kButtonClass, "保存", 94, 274, 37, 18,
     win32::BS_PUSHBUTTON | win32::WS_TABSTOP | win32::WS_VISIBLE, 0},
};

// The client area is 132 by 295 dialog units, in a font of 8 points. WS_VISIBLE is left out, so
// the dialog stays hidden until a test shows it.
const win32::DialogTemplate kTemplate{
    "窓", 0,
    0,    132,
    295,  win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU | win32::DS_MODALFRAME,
    0,    "MS Shell Dlg",
    8,    kItems};

struct Received {
  win32::UINT message;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};
// Global because a dialog procedure is a plain function with no place for a test's own data. The
// fixtures empty it in SetUp, so that one test does not see another's messages.
std::vector<Received> g_received;

win32::INT_PTR Recording(win32::HWND /*dialog*/, win32::UINT message, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
  g_received.push_back({message, wParam, lParam});
  // FALSE says the message was not handled, which leaves the dialog its default treatment; the
  // caption text and the turning of WM_CLOSE into a cancel both depend on it.
  return win32::FALSE;
}

// The message pump as the layer runs it: messages of the dialog go to it.
void Pump(win32::HWND dialog) {
  win32::MSG message;
  while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    // A message that IsDialogMessageA has taken is already processed; dispatching it as well would
    // deliver it twice.
    if (!win32::IsDialogMessageA(dialog, &message)) win32::DispatchMessageA(&message);
  }
}

// Windows' MulDiv for positive values: rounded half up.
int MulDiv(int value, int numerator, int denominator) {
  // Adding half the denominator before the division does the rounding: 37 units at 6 pixels per 4
  // give (222 + 2) / 4 = 56, for an exact 55.5.
  return (value * numerator + denominator / 2) / denominator;
}

std::string TextOf(win32::HWND window) {
  const int length = static_cast<int>(win32::SendMessageA(window, win32::WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  // The buffer has one byte more than the reported length, for the terminator. The length may be
  // an upper bound, so the text is cut to the count really copied, which leaves the terminator
  // out.
  text.resize(static_cast<std::size_t>(win32::GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    // The 77 is the creation parameter, which has to come back as the lParam of WM_INITDIALOG. The
    // record is emptied before this call and not after it, so that this message is still there for
    // the test body.
    dialog_ = win32::CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, Recording, 77);
    // A missing display skips the test; a null handle for another reason falls through to the
    // assertion and fails it.
    if (dialog_ == nullptr && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
      GTEST_SKIP() << "no display: run through xvfb-run";
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when there is no dialog, and after the
    // test that destroys the dialog itself and sets the handle to null.
    if (dialog_ != nullptr) win32::DestroyWindow(dialog_);
  }

  // Shown and laid out by GTK.
  void ShowAndSettle() {
    win32::ShowWindow(dialog_, win32::SW_SHOW);
    // Layout takes several turns of the event loop, so this pumps 20 times with pauses of 10 ms,
    // at least 200 ms in all.
    for (int i = 0; i < 20; ++i) {
      Pump(dialog_);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  win32::HWND dialog_ = nullptr;
};

TEST_F(DialogTest, TheTemplateInDialogUnitsLandsOnThePixelsOfTheDialogFont) {
  // "MS Shell Dlg" has no face of its own here: the desktop's shows it.
  const test_support::FontUnits units = test_support::DialogFontUnitsOf("", 8);
  win32::RECT client{};
  ASSERT_TRUE(win32::GetClientRect(dialog_, &client));
  EXPECT_EQ(client.right, MulDiv(132, units.x, 4));
  EXPECT_EQ(client.bottom, MulDiv(295, units.y, 8));
  // Creation sends the procedure WM_INITDIALOG and nothing else.
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, win32::WM_INITDIALOG);
  EXPECT_EQ(g_received[0].lParam, 77);
  EXPECT_FALSE(win32::IsWindowVisible(dialog_));
  // The procedure leaves the caption's text to the dialog.
  EXPECT_EQ(TextOf(dialog_), "窓");

  win32::POINT origin{0, 0};
  // Window rectangles are in screen coordinates; subtracting the client area's origin makes them
  // comparable with the template's places.
  win32::ClientToScreen(dialog_, &origin);
  for (const win32::DialogItemTemplate& item : kItems) {
    SCOPED_TRACE(item.id);
    const win32::HWND control = win32::GetDlgItem(dialog_, item.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(win32::GetDlgCtrlID(control), item.id);
    // Position and size each on its own, as Windows places template items.
    const int left = MulDiv(item.x, units.x, 4);
    const int top = MulDiv(item.y, units.y, 8);
    win32::RECT rect{};
    win32::GetWindowRect(control, &rect);
    EXPECT_EQ(rect.left - origin.x, left);
    EXPECT_EQ(rect.top - origin.y, top);
    // The width is rounded apart from the left edge, and the two are then added. With 7 pixels per
    // 4 units the button's 94 and 37 become 165 and 65, together 230, while rounding their sum of
    // 131 would give 229.
    EXPECT_EQ(rect.right - origin.x, left + MulDiv(item.cx, units.x, 4));
    EXPECT_EQ(rect.bottom - origin.y, top + MulDiv(item.cy, units.y, 8));
  }
  EXPECT_EQ(win32::GetDlgItem(dialog_, 999), nullptr);
  // Multiples of 4 across and of 8 down map to whole units, so no rounding enters here whatever
  // the font measures.
  win32::RECT mapped{4, 8, 8, 16};
  ASSERT_TRUE(win32::MapDialogRect(dialog_, &mapped));
  EXPECT_EQ(mapped.left, units.x);
  EXPECT_EQ(mapped.top, units.y);
  EXPECT_EQ(mapped.right, 2 * units.x);
  EXPECT_EQ(mapped.bottom, 2 * units.y);
}

TEST_F(DialogTest, MovingTheDialogTakesItsControlsAlong) {
  win32::RECT before{};
  win32::GetWindowRect(win32::GetDlgItem(dialog_, kButton), &before);
  win32::POINT origin{0, 0};
  win32::ClientToScreen(dialog_, &origin);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing, so the dialog moves
  // without being resized.
  win32::SetWindowPos(dialog_, nullptr, 300, 200, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
  win32::POINT moved{0, 0};
  win32::ClientToScreen(dialog_, &moved);
  // Had the dialog stayed where it was, the comparisons below would hold without proving anything.
  ASSERT_NE(moved.x, origin.x);
  win32::RECT rect{};
  win32::GetWindowRect(win32::GetDlgItem(dialog_, kButton), &rect);
  EXPECT_EQ(rect.left - moved.x, before.left - origin.x);
  EXPECT_EQ(rect.top - moved.y, before.top - origin.y);
}

TEST_F(DialogTest, TextsGoIntoTheWidgetsAndComeBackAsTheyWere) {
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kHint)), "ヒント");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kButton)), "保存");
  // Line ends of two characters, a backslash and Japanese text must all come back byte for byte,
  // though they pass through a widget on the way.
  const std::string text = "一行目\r\nline 2 \\ end\r\n三行目";
  EXPECT_TRUE(win32::SetWindowTextA(log, text.c_str()));
  EXPECT_EQ(TextOf(log), text);
  // A buffer too small takes what fits and its terminator.
  char small[5];
  // The result leaves out the terminator: a buffer of 5 bytes holds 4 bytes of text and the zero.
  EXPECT_EQ(win32::SendMessageA(log, win32::WM_GETTEXT, sizeof small, reinterpret_cast<win32::LPARAM>(small)),
            4);
  EXPECT_EQ(std::string(small), text.substr(0, 4));
  win32::SetWindowTextA(win32::GetDlgItem(dialog_, kHint), "新しい");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kHint)), "新しい");
}

TEST_F(DialogTest, ATextCutInsideADoubleByteCharacterIsShownWithoutHarm) {
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  // Dropping the first byte of the character leaves a tail without its lead byte, as a cut at a
  // fixed length can do.
  const std::string cut = std::string("行").substr(1) + "abc";
  win32::SendMessageA(log, win32::WM_SETTEXT, 0, reinterpret_cast<win32::LPARAM>(cut.c_str()));
  const std::string shown = TextOf(log);
  ASSERT_GE(shown.size(), 3u);
  // What the broken byte turns into is left open; the intact text after it must survive.
  EXPECT_EQ(shown.substr(shown.size() - 3), "abc");
}

TEST_F(DialogTest, AClickedButtonPostsItsCommandWhichThePumpHandsToTheDialog) {
  const win32::HWND button = win32::GetDlgItem(dialog_, kButton);
  g_received.clear();
  win32::SendMessageA(button, win32::BM_CLICK, 0, 0);
  EXPECT_TRUE(g_received.empty());  // posted, not sent
  Pump(dialog_);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, win32::WM_COMMAND);
  // The low word carries the control's id and the high word the notification code, as WM_COMMAND
  // has it for controls.
  EXPECT_EQ(g_received[0].wParam, win32::MAKEWPARAM(kButton, win32::BN_CLICKED));
  EXPECT_EQ(g_received[0].lParam, reinterpret_cast<win32::LPARAM>(button));
}

TEST_F(DialogTest, LineScrollingKeepsTheLastPageFullAndANewTextStartsAtTheTop) {
  ShowAndSettle();
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  std::string text;
  // The 300 extra letters make the lines wider than the view, without which the horizontal
  // scrolling below would have no range.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + std::string(300, 'x') + "\r\n";
  win32::SetWindowTextA(log, text.c_str());
  Pump(dialog_);
  // Far more lines than there are, so the position has to stop where the last page still fills the
  // view: with some 20 lines to a page, about 201 - 20 = 181.
  win32::SendMessageA(log, win32::EM_LINESCROLL, 0, 65535);
  const int top = win32::GetScrollPos(log, win32::SB_VERT);
  EXPECT_EQ(win32::SendMessageA(log, win32::EM_GETFIRSTVISIBLELINE, 0, 0), top);
  // 201 lines (the last one empty); a page of the 439-pixel view holds some 20.
  EXPECT_GT(top, 150);
  EXPECT_LT(top, 200);
  win32::SendMessageA(log, win32::EM_LINESCROLL, 0, -5);
  // Scrolling back counts from the position reached, not from the 65535 asked for.
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_VERT), top - 5);

  // The horizontal range is not assumed to be there right after the text is set, so pumping and
  // scrolling are repeated until the position moves.
  ASSERT_TRUE(test_support::SpinUntil([&] {
    Pump(dialog_);
    win32::SendMessageA(log, win32::EM_LINESCROLL, 10, 0);
    return win32::GetScrollPos(log, win32::SB_HORZ) > 0;
  }));
  win32::SetWindowTextA(log, "short");
  // Both positions were above zero before the new text, so zeros here show a reset.
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_VERT), 0);
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_HORZ), 0);
}

TEST_F(DialogTest, DestroyingTheDialogTakesItsControls) {
  const win32::HWND button = win32::GetDlgItem(dialog_, kButton);
  ASSERT_TRUE(win32::IsWindow(button));
  EXPECT_TRUE(win32::DestroyWindow(dialog_));
  EXPECT_FALSE(win32::IsWindow(dialog_));
  EXPECT_FALSE(win32::IsWindow(button));
  // Keeps TearDown from destroying the dialog a second time.
  dialog_ = nullptr;
}

// These refusals are expected without the skip for a missing display, so the template has to be
// checked before a display is asked for. Each copy of the template differs from the good one in a
// single field, which ties the refusal to that field.
TEST(DialogTemplateTest, AnUnknownFontOrControlClassIsRefused) {
  win32::DialogTemplate otherFont = kTemplate;
  otherFont.fontName = "Arial";
  EXPECT_EQ(win32::CreateDialogIndirectParamA(nullptr, &otherFont, nullptr, Recording, 0), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  const win32::DialogItemTemplate listView[] = {{1, "SysListView32", "", 0, 0, 10, 10, 0, 0}};
  win32::DialogTemplate otherClass = kTemplate;
  otherClass.items = listView;
  EXPECT_EQ(win32::CreateDialogIndirectParamA(nullptr, &otherClass, nullptr, Recording, 0), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
}

// Radio buttons, group boxes, hidden and disabled controls, the Japanese
// dialog font and the modal form.
namespace radios {

constexpr int kBox = 20;
constexpr int kFirst = 21;  // group {21, 22, 23}: the box between does not end it
constexpr int kSecond = 22;
constexpr int kThird = 23;
constexpr int kOther = 24;  // group {24, 25}
constexpr int kFifth = 25;
constexpr int kHidden = 26;  // a group of its own, never shown
constexpr int kPush = 27;

// WS_GROUP is not part of this: it is added to the buttons that begin a group.
constexpr win32::DWORD kRadio = win32::BS_AUTORADIOBUTTON | win32::WS_VISIBLE;

// The order of the rows matters: a group runs from an item with WS_GROUP to just before the next
// one that has it. Moving a row can therefore change which buttons a click unchecks. The group box
// stands between the second and third button on purpose, and the push button's WS_GROUP closes the
// hidden button's group.
constexpr win32::DialogItemTemplate kItems[] = {
    {kFirst, win32::kButtonClass, "一", 10, 10, 60, 10, kRadio | win32::WS_GROUP, 0},
    {kSecond, win32::kButtonClass, "二", 10, 22, 60, 10, kRadio, 0},
    {kBox, win32::kButtonClass, "枠", 5, 5, 80, 60, win32::BS_GROUPBOX | win32::WS_VISIBLE, 0},
    {kThird, win32::kButtonClass, "三\r\n二行目", 10, 34, 60, 18, kRadio | win32::BS_MULTILINE, 0},
    {kOther, win32::kButtonClass, "四", 90, 10, 60, 10, kRadio | win32::WS_GROUP, 0},
    {kFifth, win32::kButtonClass, "五", 90, 22, 60, 10, kRadio, 0},
    {kHidden, win32::kButtonClass, "", 90, 34, 60, 10, win32::BS_AUTORADIOBUTTON | win32::WS_GROUP, 0},
    {kPush, win32::kButtonClass, "押す", 90, 50, 40, 14,
     win32::BS_DEFPUSHBUTTON | win32::WS_VISIBLE | win32::WS_GROUP, 0},
};

const win32::DialogTemplate kTemplate{
    "選択",         0, 0,     160, 80, win32::WS_POPUP | win32::WS_CAPTION | win32::DS_MODALFRAME, 0,
    "MS UI Gothic", 9, kItems};

std::vector<int> Checked(win32::HWND dialog) {
  std::vector<int> checked;
  // The ids found come out in the order of this list, whatever order they were checked in, so
  // expected lists have to follow it.
  for (const int id : {kFirst, kSecond, kThird, kOther, kFifth, kHidden})
    if (win32::IsDlgButtonChecked(dialog, id) == win32::BST_CHECKED) checked.push_back(id);
  return checked;
}

class RadioDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    dialog_ = win32::CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, Recording, 0);
    if (dialog_ == nullptr && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
      GTEST_SKIP() << "no display: run through xvfb-run";
    ASSERT_NE(dialog_, nullptr);
    // Drops the WM_INITDIALOG of creation, so that these tests count just the messages they cause
    // themselves.
    g_received.clear();
  }
  void TearDown() override {
    if (dialog_ != nullptr) win32::DestroyWindow(dialog_);
  }
  void Click(int id) {
    // The click is sent but its WM_COMMAND is posted, so without the pump after it the record
    // would still be empty.
    win32::SendMessageA(win32::GetDlgItem(dialog_, id), win32::BM_CLICK, 0, 0);
    Pump(dialog_);
  }
  win32::HWND dialog_ = nullptr;
};

TEST_F(RadioDialogTest, EachButtonKeepsItsOwnStateAsBmSetCheckLeavesTheOthers) {
  EXPECT_EQ(Checked(dialog_), std::vector<int>{});
  win32::CheckDlgButton(dialog_, kFirst, win32::BST_CHECKED);
  // The first and second button belong to one group, and both end up checked: setting a state in
  // code does not uncheck the neighbours as a click does.
  win32::CheckDlgButton(dialog_, kSecond, win32::BST_CHECKED);
  win32::CheckDlgButton(dialog_, kHidden, win32::BST_CHECKED);
  EXPECT_EQ(Checked(dialog_), (std::vector<int>{kFirst, kSecond, kHidden}));
  win32::CheckDlgButton(dialog_, kFirst, win32::BST_UNCHECKED);
  win32::CheckDlgButton(dialog_, kSecond, win32::BST_UNCHECKED);
  // Every button of a group may be off.
  EXPECT_EQ(Checked(dialog_), std::vector<int>{kHidden});
  Pump(dialog_);
  EXPECT_TRUE(g_received.empty());  // setting a state is no click
}

TEST_F(RadioDialogTest, AClickChecksTheButtonUnchecksItsGroupAndPostsTheClick) {
  struct Step {
    int click;
    std::vector<int> checked;
  };
  // The steps build on one another, as the dialog keeps its state between them. Clicking the first
  // button unchecks the third across the group box between them, and leaves the fourth, which is
  // in the other group, alone.
  const Step steps[] = {
      {kThird, {kThird}},
      {kOther, {kThird, kOther}},
      {kFirst, {kFirst, kOther}},
      // Clicking the checked button keeps it and is still a click.
      {kFirst, {kFirst, kOther}},
      {kFifth, {kFirst, kFifth}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    g_received.clear();
    Click(step.click);
    EXPECT_EQ(Checked(dialog_), step.checked);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, win32::WM_COMMAND);
    EXPECT_EQ(g_received[0].wParam, win32::MAKEWPARAM(step.click, win32::BN_CLICKED));
  }
}

TEST_F(RadioDialogTest, OnlyControlsWithWsVisibleShowAndTextsGoThroughEveryKind) {
  EXPECT_TRUE(win32::IsWindowVisible(win32::GetDlgItem(dialog_, kFirst)));
  EXPECT_FALSE(win32::IsWindowVisible(win32::GetDlgItem(dialog_, kHidden)));
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kBox)), "枠");
  // The line break in a button's label has to come back as the same two characters.
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kThird)), "三\r\n二行目");
  win32::SetWindowTextA(win32::GetDlgItem(dialog_, kBox), "Frame");
  win32::SetWindowTextA(win32::GetDlgItem(dialog_, kFirst), "One");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kBox)), "Frame");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kFirst)), "One");
}

TEST_F(RadioDialogTest, ADisabledButtonTakesNoClickUntilEnabled) {
  const win32::HWND push = win32::GetDlgItem(dialog_, kPush);
  EXPECT_TRUE(win32::IsWindowEnabled(push));
  // EnableWindow returns whether the window was disabled before the call, not whether it
  // succeeded: false here, and true when the button is enabled again below.
  EXPECT_FALSE(win32::EnableWindow(push, win32::FALSE));
  EXPECT_FALSE(win32::IsWindowEnabled(push));
  win32::EnableWindow(win32::GetDlgItem(dialog_, kSecond), win32::FALSE);
  Click(kPush);
  Click(kSecond);
  EXPECT_TRUE(g_received.empty());
  // The disabled radio button must neither report the click nor change its own state.
  EXPECT_EQ(Checked(dialog_), std::vector<int>{});
  EXPECT_TRUE(win32::EnableWindow(push, win32::TRUE));
  Click(kPush);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].wParam, win32::MAKEWPARAM(kPush, win32::BN_CLICKED));
}

TEST_F(RadioDialogTest, TheJapaneseDialogFontsUnitsAreThoseOfTheFaceStandingInForIt) {
  const std::optional<std::u16string> face = gdi::SubstituteFamily(u"MS UI Gothic");
  ASSERT_TRUE(face.has_value());
  // The family name is narrowed one UTF-16 unit at a time, which keeps it intact as long as it is
  // plain ASCII.
  const test_support::FontUnits units = test_support::DialogFontUnitsOf(std::string(face->begin(), face->end()), 9);
  win32::RECT client{};
  win32::GetClientRect(dialog_, &client);
  EXPECT_EQ(client.right, MulDiv(160, units.x, 4));
  EXPECT_EQ(client.bottom, MulDiv(80, units.y, 8));
  // 10 and 3 are no multiples of 4 and 8, so this also covers rounding: with a vertical unit of 12
  // pixels, 3 gives (36 + 4) / 8 = 5 for an exact 4.5.
  win32::RECT mapped{4, 8, 10, 3};
  ASSERT_TRUE(win32::MapDialogRect(dialog_, &mapped));
  EXPECT_EQ(mapped.left, units.x);
  EXPECT_EQ(mapped.top, units.y);
  EXPECT_EQ(mapped.right, MulDiv(10, units.x, 4));
  EXPECT_EQ(mapped.bottom, MulDiv(3, units.y, 8));
}

// The recording procedure leaves WM_CLOSE unhandled, and the dialog answers with a WM_COMMAND for
// IDCANCEL. It stays open, because ending it is up to the procedure, which ignores that command
// too.
TEST_F(RadioDialogTest, AClosingTheProcedureLeavesBecomesCancel) {
  win32::PostMessageA(dialog_, win32::WM_CLOSE, 0, 0);
  Pump(dialog_);
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[0].message, win32::WM_CLOSE);
  EXPECT_EQ(g_received[1].message, win32::WM_COMMAND);
  EXPECT_EQ(g_received[1].wParam, win32::MAKEWPARAM(win32::IDCANCEL, win32::BN_CLICKED));
  EXPECT_TRUE(win32::IsWindow(dialog_));
}

// Keeps the handle beyond the modal call, so that the test can check that the window is gone.
win32::HWND g_modal = nullptr;

// Clicks the push button as soon as the modal dialog is open, and ends it
// with 42 on that click.
win32::INT_PTR EndsOnPush(win32::HWND dialog, win32::UINT message, win32::WPARAM wParam,
                          win32::LPARAM /*lParam*/) {
  if (message == win32::WM_INITDIALOG) {
    g_modal = dialog;
    // Posted, because WM_INITDIALOG comes before the modal pump runs; the click then waits in the
    // queue until the dialog is on screen.
    win32::PostMessageA(win32::GetDlgItem(dialog, kPush), win32::BM_CLICK, 0, 0);
    return win32::TRUE;
  }
  if (message == win32::WM_COMMAND && win32::LOWORD(wParam) == kPush) {
    // The template has no WS_VISIBLE, so it is the modal form itself that must have shown the
    // dialog.
    EXPECT_TRUE(win32::IsWindowVisible(dialog));
    win32::EndDialog(dialog, 42);
    return win32::TRUE;
  }
  return win32::FALSE;
}

TEST(ModalDialogTest, TheModalPumpRunsUntilEndDialogAndGivesItsResult) {
  const win32::INT_PTR result = win32::DialogBoxIndirectParamA(nullptr, &kTemplate, nullptr, EndsOnPush, 0);
  // -1 is the failure value of the modal call; it is told apart from a real result by the last
  // error as well.
  if (result == -1 && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
    GTEST_SKIP() << "no display: run through xvfb-run";
  EXPECT_EQ(result, 42);
  EXPECT_NE(g_modal, nullptr);
  EXPECT_FALSE(win32::IsWindow(g_modal));
}

TEST(DialogTemplateTest, AButtonOfAnUnknownTypeIsRefused) {
  // A check box: not made by the stand-in.
  const win32::DialogItemTemplate checkBox[] = {{1, win32::kButtonClass, "", 0, 0, 10, 10, 0x3, 0}};
  // The font, size and style stay those of the template that works, so the refusal can be put down
  // to the button type.
  win32::DialogTemplate withCheckBox = kTemplate;
  withCheckBox.items = checkBox;
  EXPECT_EQ(win32::CreateDialogIndirectParamA(nullptr, &withCheckBox, nullptr, Recording, 0), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
}

}  // namespace radios

}  // namespace
