// The settings dialog on GTK under a virtual X server: what it shows, each
// radio button's state from a Game.ini, the bytes Apply and OK write, and
// Cancel and the close box writing nothing; the modal run as the program
// does it; every static's text shown whole. A picture of the dialog is
// written to $CONFIG_SCREENSHOT when that is set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/config_dialog.h"
#include "config/config_dialog_template.h"
#include "config/config_game_ini.h"
#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"
#include "tests/onscreen/xwd_image.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"

// After the stand-ins: GTK makes TRUE and FALSE macros.
#include <gtk/gtk.h>

namespace {

// The radio buttons the dialog shows.
constexpr int kRadios[] = {kConfig3DMode,      kConfigSoftwareMode,  kConfigWindowMode,   kConfigFullScreenA,
                           kConfigFullScreenB, kConfigFrameSkipHigh, kConfigFrameSkipMid, kConfigFrameSkipLow,
                           kConfigMusicOn,     kConfigMusicOff,      kConfigSoundOn,      kConfigSoundOff,
                           kConfigDirect3D11,  kConfigDirect3D9};

// WM_GETTEXTLENGTH does not count the terminator, so the buffer is one byte longer. GetWindowTextA
// returns the number of characters copied, and cutting the string to that drops the terminator
// again.
std::string TextOf(win32::HWND window) {
  const int length = static_cast<int>(win32::SendMessageA(window, win32::WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(win32::GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

// The program's own lines with the given values, as the tool writes them.
std::string ToolFile(const char* start, const char* soft, const char* window, const char* seAndBgm,
                     const char* frameSkip, const char* proxy, const char* display, const char* oldDirectX) {
  // ProxyPort, ScreenShotFlag, F12_Reset, ClipBoard_Use and MainText_to_ClipBoard are fixed here,
  // so a test built on this can only expect them at these values.
  return std::string("Start=") + start + "\r\nSoftModeFlag=" + soft + "\r\nWindowModeFlag=" + window +
         "\r\nSEandBGM=" + seAndBgm +
         "  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\nFrameSkip=" + frameSkip + "\r\nProxy=" + proxy +
         "\r\nProxyPort=\r\nScreenShotFlag=1\r\nF12_Reset=1\r\nDisplay_Number=" + display +
         "\r\nOld_DirectX_Use=" + oldDirectX + "\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n";
}

// Each test gets its own temporary folder, and the dialog edits the Game.ini in it through the
// path held by state_. The settings the tool keeps in the global g_ConfigSettings are replaced for
// the test and put back afterwards.
class ConfigDialogTest : public test_support::TempDirTest {
 protected:
  // The tool's settings as the program starts with them.
  void SetUp() override {
    // WindowModeFlag is 0 here, the value that selects full screen A when it is read from a file.
    // The NoFile case expects window mode, so it would fail if the dialog showed this setting
    // instead of the file default.
    g_ConfigSettings = ConfigGameIni{.WindowModeFlag = 0, .Proxy = {}, .ProxyPort = {}};
  }
  void TearDown() override {
    // The dialog goes first, while state_, whose address it was given, is still alive.
    if (dialog_ != nullptr) win32::DestroyWindow(dialog_);
    g_ConfigSettings = saved_;
  }

  // Opens the dialog over `gameIni` (no file when null).
  void Open(const char* gameIni) {
    // The file has to be there before the dialog is created, since the buttons start from what it
    // holds.
    if (gameIni != nullptr) dir.WriteFile("Game.ini", gameIni);
    // The dialog procedure receives the address of state_ as its creation parameter, which is how
    // it learns which file to edit.
    dialog_ = win32::CreateDialogIndirectParamA(nullptr, &kConfigDialogTemplate, nullptr, ConfigDialogProc,
                                                reinterpret_cast<win32::LPARAM>(&state_));
    if (dialog_ == nullptr && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
      GTEST_SKIP() << "no display: run through xvfb-run";
    ASSERT_NE(dialog_, nullptr);
  }

  // Empties the message queue and returns as soon as nothing is waiting; it does not wait for
  // later messages. IsDialogMessageA is asked first, and a message it has handled must not be
  // dispatched a second time.
  void Pump() {
    win32::MSG message;
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
      if (!win32::IsDialogMessageA(dialog_, &message)) win32::DispatchMessageA(&message);
    }
  }

  // SendMessageA returns once the button has handled the click; the pump then delivers whatever
  // that click posted.
  void Click(int id) {
    win32::SendMessageA(win32::GetDlgItem(dialog_, id), win32::BM_CLICK, 0, 0);
    Pump();
  }

  // Gathers the checked buttons of all groups in one set, so a comparison fails on a missing
  // button as well as on an extra one.
  std::set<int> CheckedRadios() const {
    std::set<int> checked;
    for (const int id : kRadios) {
      if (win32::IsDlgButtonChecked(dialog_, id) == win32::BST_CHECKED) checked.insert(id);
    }
    return checked;
  }

  bool ApplyEnabled() const {
    return win32::IsWindowEnabled(win32::GetDlgItem(dialog_, kConfigApplyButton)) != 0;
  }

  // The "(none)" text keeps a missing file apart from an empty one.
  std::string Written() const { return dir.Exists("Game.ini") ? dir.ReadFile("Game.ini") : "(none)"; }

  ConfigDialog state_{dir / "Game.ini"};
  win32::HWND dialog_ = nullptr;

 private:
  // Initialized when the fixture is constructed, which is before SetUp overwrites the global.
  ConfigGameIni saved_ = g_ConfigSettings;
};

TEST_F(ConfigDialogTest, ItOpensWithEnglishCaptionsApplyDisabledAndTheOnlineChoiceHidden) {
  Open(nullptr);
  EXPECT_EQ(TextOf(dialog_), "Configuration");
  for (const ConfigCaption& caption : ConfigEnglishCaptions()) {
    SCOPED_TRACE(caption.id);
    EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, caption.id)), caption.text);
    EXPECT_TRUE(win32::IsWindowVisible(win32::GetDlgItem(dialog_, caption.id)));
  }
  for (const int id : {kConfigMusicOn, kConfigMusicOff, kConfigSoundOn, kConfigSoundOff})
    EXPECT_EQ(TextOf(win32::GetDlgItem(dialog_, id)),
              id == kConfigMusicOn || id == kConfigSoundOn ? "ON" : "OFF");
  // The online buttons exist in the dialog but stay hidden, so they are missing from kRadios too.
  for (const int id : {kConfigOnlineOn, kConfigOnlineOff})
    EXPECT_FALSE(win32::IsWindowVisible(win32::GetDlgItem(dialog_, id)));
  EXPECT_FALSE(ApplyEnabled());
  // 355 x 248 dialog units of the 9-point dialog font.
  win32::RECT client{};
  win32::GetClientRect(dialog_, &client);
  // The expected size is converted by the dialog itself rather than given in pixels, so the check
  // does not depend on the metrics of the font in use.
  win32::RECT size{0, 0, 355, 248};
  win32::MapDialogRect(dialog_, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

struct InitialCase {
  const char* name;
  const char* gameIni;  // null: no file
  // The full set of checked buttons over all groups. A group that should show no choice has no
  // entry here.
  std::set<int> checked;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const InitialCase& c, std::ostream* os) { *os << c.name; }

class ConfigInitialStateTest : public ConfigDialogTest, public ::testing::WithParamInterface<InitialCase> {};

// Apply has to stay disabled as well: setting the buttons up from the file must not count as a
// change by the user.
TEST_P(ConfigInitialStateTest, EveryRadioButtonStartsFromTheFile) {
  Open(GetParam().gameIni);
  EXPECT_EQ(CheckedRadios(), GetParam().checked);
  EXPECT_FALSE(ApplyEnabled());
}

// SEandBGM works as two bits, 1 for sound and 2 for music: 1 checks sound only, 2 music only, 7
// both, and 4 neither. Other values out of range differ by key. SoftModeFlag=2 still means
// software mode and Old_DirectX_Use=2 still means Direct3D 11, while WindowModeFlag=2 and
// FrameSkip=5 leave their groups with no button checked.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigInitialStateTest,
    ::testing::Values(
        InitialCase{"NoFile",
                    nullptr,
                    {kConfig3DMode, kConfigWindowMode, kConfigFrameSkipHigh, kConfigMusicOn, kConfigSoundOn,
                     kConfigDirect3D11}},
        InitialCase{
            "EverythingOtherwise",
            "SoftModeFlag=1\r\nWindowModeFlag=-1\r\nSEandBGM=0\r\nFrameSkip=2\r\nOld_DirectX_Use=1\r\n",
            {kConfigSoftwareMode, kConfigFullScreenB, kConfigFrameSkipLow, kConfigMusicOff, kConfigSoundOff,
             kConfigDirect3D9}},
        InitialCase{"FullScreenAMidSoundOnly",
                    "WindowModeFlag=0\r\nSEandBGM=1\r\nFrameSkip=1\r\n",
                    {kConfig3DMode, kConfigFullScreenA, kConfigFrameSkipMid, kConfigMusicOff, kConfigSoundOn,
                     kConfigDirect3D11}},
        InitialCase{"MusicOnly",
                    "SEandBGM=2\r\n",
                    {kConfig3DMode, kConfigWindowMode, kConfigFrameSkipHigh, kConfigMusicOn, kConfigSoundOff,
                     kConfigDirect3D11}},
        InitialCase{
            "OutOfRangeValues",
            "SoftModeFlag=2\r\nWindowModeFlag=2\r\nSEandBGM=7\r\nFrameSkip=5\r\nOld_DirectX_Use=2\r\n",
            {kConfigSoftwareMode, kConfigMusicOn, kConfigSoundOn, kConfigDirect3D11}},
        InitialCase{"SoundBitsBeyondTwo",
                    "SEandBGM=4\r\n",
                    {kConfig3DMode, kConfigWindowMode, kConfigFrameSkipHigh, kConfigMusicOff, kConfigSoundOff,
                     kConfigDirect3D11}}),
    [](const ::testing::TestParamInfo<InitialCase>& info) { return std::string(info.param.name); });

struct ApplyCase {
  const char* name;
  const char* gameIni;  // null: no file
  // Clicked in this order before Apply. At least one click is needed, because the test requires
  // Apply to be enabled by then.
  std::vector<int> clicks;
  // The whole file, compared byte for byte.
  std::string written;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ConfigApplyTest : public ConfigDialogTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ConfigApplyTest, ApplyWritesTheButtonsAndKeepsTheRest) {
  Open(GetParam().gameIni);
  for (const int id : GetParam().clicks) Click(id);
  // Fatal, because the checks after it mean nothing if the Apply button cannot be pressed.
  ASSERT_TRUE(ApplyEnabled());
  Click(kConfigApplyButton);
  EXPECT_EQ(Written(), GetParam().written);
  EXPECT_FALSE(ApplyEnabled());
  // Apply leaves the dialog open, unlike a button that ends it.
  EXPECT_TRUE(win32::IsWindow(dialog_));
}

// A file that differs from the tool's own output in its Start value and in the comment on the
// SEandBGM line. Both are replaced on a write, while the proxy and the display number, which no
// button covers, are carried over.
const char kUserFile[] =
    "Start=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ "
    "3:SE+BGMあり\r\n"
    "FrameSkip=0\r\nProxy=proxy:8080\r\nProxyPort=\r\nScreenShotFlag=1\r\nF12_Reset=1\r\nDisplay_Number=2\r\n"
    "Old_DirectX_Use=0\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n";

// The written values come from the buttons as they stand. With SEandBGM=3, switching music off
// leaves 1 and switching sound off leaves 2. In the out-of-range case SoftModeFlag=2 comes back as
// 1 and SEandBGM=7 as 3, and the two groups with no button checked, window mode and frame skip,
// are written as 0.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ConfigApplyTest,
    ::testing::Values(
        // A click on a button already checked enables Apply all the same.
        ApplyCase{"NoFileAndNothingChanged",
                  nullptr,
                  {kConfig3DMode},
                  ToolFile("-2", "0", "1", "3", "0", "", "0", "0")},
        ApplyCase{
            "EveryGroupChanged",
            kUserFile,
            {kConfigSoftwareMode, kConfigFullScreenB, kConfigFrameSkipLow, kConfigMusicOff, kConfigDirect3D9},
            ToolFile("-2", "1", "-1", "1", "2", "proxy:8080", "2", "1")},
        ApplyCase{"TheLastClickOfAGroupCounts",
                  kUserFile,
                  {kConfigFullScreenB, kConfigFullScreenA, kConfigSoundOff, kConfigFrameSkipLow,
                   kConfigFrameSkipMid},
                  ToolFile("-2", "0", "0", "2", "1", "proxy:8080", "2", "0")},
        ApplyCase{"OutOfRangeValuesAreWrittenAsTheButtonsShowThem",
                  "SoftModeFlag=2\r\nWindowModeFlag=2\r\nSEandBGM=7\r\nFrameSkip=5\r\nOld_DirectX_Use=2\r\n",
                  {kConfigDirect3D11},
                  ToolFile("-2", "1", "0", "3", "0", "", "0", "0")},
        ApplyCase{"SoundBitsBeyondTwoAreWrittenAsOff",
                  "SEandBGM=4\r\n",
                  {kConfigMusicOff},
                  ToolFile("-2", "0", "1", "0", "0", "", "0", "0")}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigDialogTest, ApplyIsDisabledAgainAndADisabledApplyWritesNothing) {
  Open(kUserFile);
  // Nothing has changed yet, so Apply is disabled and the click must leave the user's bytes alone.
  // A write would show at once, since it replaces Start and the sound comment.
  Click(kConfigApplyButton);
  EXPECT_EQ(Written(), kUserFile);
  Click(kConfigMusicOff);
  EXPECT_TRUE(ApplyEnabled());
  Click(kConfigApplyButton);
  EXPECT_FALSE(ApplyEnabled());
  const std::string once = Written();
  EXPECT_NE(once, kUserFile);
  // A second write would produce the same bytes as the first and go unnoticed. With the file
  // removed, any write brings it back and fails the check below.
  std::filesystem::remove(dir / "Game.ini");
  Click(kConfigApplyButton);
  EXPECT_EQ(Written(), "(none)");
}

TEST_F(ConfigDialogTest, OkWritesAtOnceEvenWithNothingChanged) {
  Open(kUserFile);
  Click(win32::IDOK);
  // The buttons still match the file, so the write shows in Start, which goes from 0 to -2, and in
  // the English sound comment.
  EXPECT_EQ(Written(), ToolFile("-2", "0", "1", "3", "0", "proxy:8080", "2", "0"));
}

TEST_F(ConfigDialogTest, CancelAndTheCloseBoxWriteNothing) {
  Open(kUserFile);
  // Two changes are pending when the dialog is cancelled, so there is something that could be
  // written by mistake.
  Click(kConfigSoftwareMode);
  Click(kConfigFrameSkipLow);
  Click(win32::IDCANCEL);
  // Posted rather than sent, so that it arrives through the message loop in Pump.
  win32::PostMessageA(dialog_, win32::WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Written(), kUserFile);
  // Only Game.ini may be in the folder: neither way of closing leaves another file next to it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// As the program runs it: the modal dialog, with the button pressed as
// soon as it is open.
struct ModalPress {
  // Static because the dialog takes a plain function, and its one creation parameter is already
  // used for state_. It has to be set before each run.
  static inline int button = 0;
  static win32::INT_PTR Procedure(win32::HWND dialog, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam) {
    // The real procedure goes first, so the dialog is set up from the file before any click
    // reaches it.
    const win32::INT_PTR handled = ConfigDialogProc(dialog, message, wParam, lParam);
    if (message == win32::WM_INITDIALOG) {
      // Posted, not sent: the clicks wait in the queue until WM_INITDIALOG has returned and the
      // modal loop runs. They are taken in order, so software mode is chosen before the second
      // button ends the dialog.
      win32::PostMessageA(win32::GetDlgItem(dialog, kConfigSoftwareMode), win32::BM_CLICK, 0, 0);
      win32::PostMessageA(win32::GetDlgItem(dialog, button), win32::BM_CLICK, 0, 0);
    }
    return handled;
  }
};

TEST_F(ConfigDialogTest, TheModalDialogEndsWithTheButtonPressed) {
  dir.WriteFile("Game.ini", kUserFile);
  struct Run {
    int button;
    win32::INT_PTR result;
    std::string written;
  };
  // Cancel runs first because it leaves the file as it was, so the OK run starts from the same
  // bytes. The SoftModeFlag of 1 that OK writes shows that the click posted ahead of it was taken;
  // after Cancel the same click leaves no trace in the file.
  const Run runs[] = {{win32::IDCANCEL, win32::IDCANCEL, kUserFile},
                      {win32::IDOK, win32::IDOK, ToolFile("-2", "1", "1", "3", "0", "proxy:8080", "2", "0")}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.button);
    ModalPress::button = run.button;
    const win32::INT_PTR result =
        win32::DialogBoxIndirectParamA(nullptr, &kConfigDialogTemplate, nullptr, ModalPress::Procedure,
                                       reinterpret_cast<win32::LPARAM>(&state_));
    if (result == -1 && win32::GetLastError() == win32::ERROR_NOT_SUPPORTED)
      GTEST_SKIP() << "no display: run through xvfb-run";
    EXPECT_EQ(result, run.result);
    EXPECT_EQ(Written(), run.written);
  }
}

// The shell's "command -v" exits with zero when it finds the program. The name goes into the
// command line unquoted, so it has to be a plain program name.
bool ProgramExists(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The label showing `text` at or below `widget`, or null.
GtkLabel* FindLabel(GtkWidget* widget, const std::string& text) {
  // The text must match exactly and in full. A label ends the search on its branch, whether it
  // matches or not.
  if (GTK_IS_LABEL(widget)) return text == gtk_label_get_text(GTK_LABEL(widget)) ? GTK_LABEL(widget) : nullptr;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  // The caller owns the returned list but not the widgets in it, so g_list_free releases only the
  // list. The loop ends at the first match, depth first, and still reaches that call.
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkLabel* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = FindLabel(GTK_WIDGET(child->data), text);
  g_list_free(children);
  return found;
}

// The label of a shown window that shows `text`, or null.
GtkLabel* FindShownLabel(const std::string& text) {
  GList* windows = gtk_window_list_toplevels();
  GtkLabel* found = nullptr;
  for (GList* window = windows; window != nullptr && found == nullptr; window = window->next) {
    // Hidden top-level windows are passed over, so the same text in one of them is not mistaken
    // for what the user sees.
    if (gtk_widget_get_visible(GTK_WIDGET(window->data))) found = FindLabel(GTK_WIDGET(window->data), text);
  }
  g_list_free(windows);
  return found;
}

TEST_F(ConfigDialogTest, TheDialogAsTheUserSeesIt) {
  Open("SoftModeFlag=1\r\nWindowModeFlag=0\r\nSEandBGM=2\r\nFrameSkip=1\r\n");
  win32::ShowWindow(dialog_, win32::SW_SHOW);
  // Pump returns once the queue is empty, so it is called 50 times with 10 ms between calls. That
  // gives the window about half a second to be mapped, laid out and drawn before it is measured.
  for (int i = 0; i < 50; ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Every static shows its whole text: the lines its words wrap into at
  // the control's width take no more than the control's height.
  for (const win32::DialogItemTemplate& item : kConfigDialogTemplate.items) {
    // Statics without WS_VISIBLE are left out, as are controls of other classes.
    if (std::string_view(item.className) != win32::kStaticClass || (item.style & win32::WS_VISIBLE) == 0)
      continue;
    const std::string text = TextOf(win32::GetDlgItem(dialog_, item.id));
    SCOPED_TRACE(text);
    GtkLabel* label = FindShownLabel(text);
    ASSERT_NE(label, nullptr);
    // The scrolled window around the label stands for the control's area. The label inside it can
    // be taller than what is shown, so its own height would not reveal text that is cut off.
    GtkWidget* shown = gtk_widget_get_ancestor(GTK_WIDGET(label), GTK_TYPE_SCROLLED_WINDOW);
    ASSERT_NE(shown, nullptr);
    int needed = 0;
    // Asks how tall the label would like to be when wrapped at the width it really has. The null
    // skips the minimum height; the natural height goes to `needed`.
    gtk_widget_get_preferred_height_for_width(GTK_WIDGET(label), gtk_widget_get_allocated_width(GTK_WIDGET(label)),
                                              nullptr, &needed);
    EXPECT_LE(needed, gtk_widget_get_allocated_height(shown));
  }

  const char* keep = std::getenv("CONFIG_SCREENSHOT");
  // Without the variable the test ends here, with the text checks done and no need for xwd.
  if (keep == nullptr) return;
  if (!ProgramExists("xwd")) GTEST_SKIP() << "xwd is missing";
  const std::string dump = dir / "screen.xwd";
  // Dumps the whole root window, from which the dialog is cut out below. The single quotes keep a
  // path with blanks in one piece.
  ASSERT_EQ(std::system(("xwd -root -silent -out '" + dump + "'").c_str()), 0);
  int width = 0, height = 0;
  std::vector<std::uint32_t> screen;
  ASSERT_TRUE(onscreen_test::ReadXwd(dump, &width, &height, &screen));
  // The dialog's client area, as the screen shows it.
  win32::RECT client{};
  win32::GetClientRect(dialog_, &client);
  win32::POINT origin{0, 0};
  win32::ClientToScreen(dialog_, &origin);
  // These four checks keep each index of the copy below inside the screen image; they are fatal
  // because the loop does no checking of its own.
  ASSERT_GE(origin.x, 0);
  ASSERT_GE(origin.y, 0);
  ASSERT_LE(origin.x + client.right, width);
  ASSERT_LE(origin.y + client.bottom, height);
  std::vector<std::uint32_t> picture;
  // Copies row by row out of an image that is `width` pixels wide. With a width of 1280 and the
  // client area at (10, 20), the first pixel taken is 20 * 1280 + 10 = 25610.
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x)
      picture.push_back(screen[static_cast<std::size_t>(origin.y + y) * width + origin.x + x]);
  }
  EXPECT_TRUE(test_support::WritePngPixels(keep, client.right, client.bottom, picture));
}

}  // namespace
