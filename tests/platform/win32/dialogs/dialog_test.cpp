// Dialogs on GTK under a virtual X server: the controls of a template at
// their pixel places, texts in and out of the widgets, the button's
// WM_COMMAND through the message pump, scrolling of the edit control.

#include "platform/win32/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"
#include "tests/support/deadline.h"

namespace {

constexpr int kLogView = 11;
constexpr int kHint = 12;
constexpr int kButton = 13;

constexpr win32::DialogItemTemplate kItems[] = {
    {kLogView, win32::kEditClass, "", 0, 0, 132, 270,
     win32::ES_MULTILINE | win32::ES_AUTOVSCROLL | win32::ES_AUTOHSCROLL | win32::ES_READONLY | win32::WS_HSCROLL |
         win32::WS_VSCROLL,
     win32::WS_EX_STATICEDGE},
    {kHint, win32::kStaticClass, "ヒント", 0, 273, 94, 17, win32::SS_SUNKEN, 0},
    {kButton, win32::kButtonClass, "保存", 94, 274, 37, 18, win32::BS_PUSHBUTTON | win32::WS_TABSTOP, 0},
};

const win32::DialogTemplate kTemplate{"窓",
                                      0,
                                      0,
                                      132,
                                      295,
                                      win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU | win32::DS_MODALFRAME,
                                      0,
                                      "MS Shell Dlg",
                                      8,
                                      kItems};

struct Received {
  win32::UINT message;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};
std::vector<Received> g_received;

win32::INT_PTR Recording(win32::HWND /*dialog*/, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  g_received.push_back({message, wParam, lParam});
  return win32::FALSE;
}

// The message pump as the layer runs it: messages of the dialog go to it.
void Pump(win32::HWND dialog) {
  win32::MSG message;
  while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    if (!win32::IsDialogMessageA(dialog, &message)) win32::DispatchMessageA(&message);
  }
}

std::string TextOf(win32::HWND window) {
  const int length = static_cast<int>(win32::SendMessageA(window, win32::WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(win32::GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    dialog_ = win32::CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, Recording, 77);
    if (dialog_ == nullptr && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
      GTEST_SKIP() << "no display: run through xvfb-run";
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr) win32::DestroyWindow(dialog_);
  }

  // Shown and laid out by GTK.
  void ShowAndSettle() {
    win32::ShowWindow(dialog_, win32::SW_SHOW);
    for (int i = 0; i < 20; ++i) {
      Pump(dialog_);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  win32::HWND dialog_ = nullptr;
};

TEST_F(DialogTest, TheTemplateInDialogUnitsLandsOnThePixelsOfTheDialogFont) {
  win32::RECT client{};
  ASSERT_TRUE(win32::GetClientRect(dialog_, &client));
  EXPECT_EQ(client.right, 198);   // 132 x 6 / 4
  EXPECT_EQ(client.bottom, 479);  // 295 x 13 / 8, rounded
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, win32::WM_INITDIALOG);
  EXPECT_EQ(g_received[0].lParam, 77);
  EXPECT_FALSE(win32::IsWindowVisible(dialog_));
  // The procedure leaves the caption's text to the dialog.
  EXPECT_EQ(TextOf(dialog_), "窓");

  struct Place {
    int id;
    win32::RECT pixels;  // in the client area
  };
  const Place places[] = {{kLogView, {0, 0, 198, 439}}, {kHint, {0, 444, 141, 472}}, {kButton, {141, 445, 197, 474}}};
  win32::POINT origin{0, 0};
  win32::ClientToScreen(dialog_, &origin);
  for (const Place& place : places) {
    SCOPED_TRACE(place.id);
    const win32::HWND control = win32::GetDlgItem(dialog_, place.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(win32::GetDlgCtrlID(control), place.id);
    win32::RECT rect{};
    win32::GetWindowRect(control, &rect);
    EXPECT_EQ(rect.left - origin.x, place.pixels.left);
    EXPECT_EQ(rect.top - origin.y, place.pixels.top);
    EXPECT_EQ(rect.right - origin.x, place.pixels.right);
    EXPECT_EQ(rect.bottom - origin.y, place.pixels.bottom);
  }
  EXPECT_EQ(win32::GetDlgItem(dialog_, 999), nullptr);
  win32::RECT units{4, 8, 8, 16};
  ASSERT_TRUE(win32::MapDialogRect(dialog_, &units));
  EXPECT_EQ(units.left, 6);
  EXPECT_EQ(units.top, 13);
  EXPECT_EQ(units.right, 12);
  EXPECT_EQ(units.bottom, 26);
}

TEST_F(DialogTest, MovingTheDialogTakesItsControlsAlong) {
  win32::SetWindowPos(dialog_, nullptr, 300, 200, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
  win32::POINT origin{0, 0};
  win32::ClientToScreen(dialog_, &origin);
  win32::RECT rect{};
  win32::GetWindowRect(win32::GetDlgItem(dialog_, kButton), &rect);
  EXPECT_EQ(rect.left - origin.x, 141);
  EXPECT_EQ(rect.top - origin.y, 445);
}

TEST_F(DialogTest, TextsGoIntoTheWidgetsAndComeBackAsTheyWere) {
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kHint)), "ヒント");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kButton)), "保存");
  const std::string text = "一行目\r\nline 2 \\ end\r\n三行目";
  EXPECT_TRUE(win32::SetWindowTextA(log, text.c_str()));
  EXPECT_EQ(TextOf(log), text);
  // A buffer too small takes what fits and its terminator.
  char small[5];
  EXPECT_EQ(win32::SendMessageA(log, win32::WM_GETTEXT, sizeof small, reinterpret_cast<win32::LPARAM>(small)), 4);
  EXPECT_EQ(std::string(small), text.substr(0, 4));
  win32::SetWindowTextA(win32::GetDlgItem(dialog_, kHint), "新しい");
  EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, kHint)), "新しい");
}

TEST_F(DialogTest, ATextCutInsideADoubleByteCharacterIsShownWithoutHarm) {
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  const std::string cut = std::string("行").substr(1) + "abc";
  win32::SendMessageA(log, win32::WM_SETTEXT, 0, reinterpret_cast<win32::LPARAM>(cut.c_str()));
  const std::string shown = TextOf(log);
  ASSERT_GE(shown.size(), 3u);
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
  EXPECT_EQ(g_received[0].wParam, win32::MAKEWPARAM(kButton, win32::BN_CLICKED));
  EXPECT_EQ(g_received[0].lParam, reinterpret_cast<win32::LPARAM>(button));
}

TEST_F(DialogTest, LineScrollingKeepsTheLastPageFullAndANewTextStartsAtTheTop) {
  ShowAndSettle();
  const win32::HWND log = win32::GetDlgItem(dialog_, kLogView);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + std::string(300, 'x') + "\r\n";
  win32::SetWindowTextA(log, text.c_str());
  Pump(dialog_);
  win32::SendMessageA(log, win32::EM_LINESCROLL, 0, 65535);
  const int top = win32::GetScrollPos(log, win32::SB_VERT);
  EXPECT_EQ(win32::SendMessageA(log, win32::EM_GETFIRSTVISIBLELINE, 0, 0), top);
  // 201 lines (the last one empty); a page of the 439-pixel view holds some 20.
  EXPECT_GT(top, 150);
  EXPECT_LT(top, 200);
  win32::SendMessageA(log, win32::EM_LINESCROLL, 0, -5);
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_VERT), top - 5);

  ASSERT_TRUE(test_support::SpinUntil([&] {
    Pump(dialog_);
    win32::SendMessageA(log, win32::EM_LINESCROLL, 10, 0);
    return win32::GetScrollPos(log, win32::SB_HORZ) > 0;
  }));
  win32::SetWindowTextA(log, "short");
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_VERT), 0);
  EXPECT_EQ(win32::GetScrollPos(log, win32::SB_HORZ), 0);
}

TEST_F(DialogTest, DestroyingTheDialogTakesItsControls) {
  const win32::HWND button = win32::GetDlgItem(dialog_, kButton);
  ASSERT_TRUE(win32::IsWindow(button));
  EXPECT_TRUE(win32::DestroyWindow(dialog_));
  EXPECT_FALSE(win32::IsWindow(dialog_));
  EXPECT_FALSE(win32::IsWindow(button));
  dialog_ = nullptr;
}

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

}  // namespace
