/*
 * Shows the settings dialog, fills its buttons from the game's ini file and writes the choices
 * back. RunConfigApp keeps the dialog's state on its stack and passes its address through the
 * dialog's creation parameter to ConfigDialogProc, which hands start-up and button clicks to the
 * helpers above it. While the dialog is open the buttons themselves hold the pending choices; they
 * reach g_ConfigSettings and the file only on Apply or OK. g_OpenDialog is what lets the apply
 * step find the file's path.
 */
#include "config/config_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "config/config_dialog_template.h"
#include "config/config_game_ini.h"
#include "config/config_placement.h"
#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace {

// The one dialog of the program, set when it opens.
ConfigDialog* g_OpenDialog = nullptr;

// The tool always marks the file so; the player takes any value but 1 for a
// clean state.
constexpr std::int32_t kToolStart = -2;

void Check(win32::HWND dialog, int id, bool checked) {
  win32::CheckDlgButton(dialog, id, checked ? win32::BST_CHECKED : win32::BST_UNCHECKED);
}

// Returns exactly 1 or 0, because ConfigDialogApply does arithmetic with the result.
std::int32_t Checked(win32::HWND dialog, int id) {
  return win32::IsDlgButtonChecked(dialog, id) == win32::BST_CHECKED ? 1 : 0;
}

void EnableApply(win32::HWND dialog, bool enable) {
  win32::EnableWindow(win32::GetDlgItem(dialog, kConfigApplyButton), enable ? win32::TRUE : win32::FALSE);
}

void SetEnglishCaptions(win32::HWND dialog) {
  win32::SetWindowTextA(dialog, kConfigDialogCaption);
  for (const ConfigCaption& caption : ConfigEnglishCaptions())
    win32::SetWindowTextA(win32::GetDlgItem(dialog, caption.id), caption.text);
}

// Each group compares against exact values, so an unlisted one, such as a frameSkip of 3, leaves
// its whole group unchecked. Applying then stores 0 for that group.
void CheckFromSettings(win32::HWND dialog, std::int32_t softMode, std::int32_t windowMode,
                       std::int32_t seAndBgm, std::int32_t frameSkip) {
  Check(dialog, kConfig3DMode, softMode == 0);
  Check(dialog, kConfigSoftwareMode, softMode != 0);
  Check(dialog, kConfigWindowMode, windowMode == 1);
  Check(dialog, kConfigFullScreenA, windowMode == 0);
  Check(dialog, kConfigFullScreenB, windowMode == -1);
  // Bit 1 is music and bit 0 is sound: a value of 2 checks music on and sound off.
  Check(dialog, kConfigMusicOn, (seAndBgm & 2) != 0);
  Check(dialog, kConfigMusicOff, (seAndBgm & 2) == 0);
  Check(dialog, kConfigSoundOn, (seAndBgm & 1) != 0);
  Check(dialog, kConfigSoundOff, (seAndBgm & 1) == 0);
  Check(dialog, kConfigFrameSkipHigh, frameSkip == 0);
  Check(dialog, kConfigFrameSkipMid, frameSkip == 1);
  Check(dialog, kConfigFrameSkipLow, frameSkip == 2);
  // Taken from g_ConfigSettings rather than a parameter, so the ini file has to be read first. Any
  // value but 1 selects Direct3D 11.
  Check(dialog, kConfigDirect3D11, g_ConfigSettings.Old_DirectX_Use != 1);
  Check(dialog, kConfigDirect3D9, g_ConfigSettings.Old_DirectX_Use == 1);
}

win32::INT_PTR ConfigDialogInit(win32::HWND dialog, ConfigDialog* state) {
  g_OpenDialog = state;
  ConfigPlaceDialog(dialog);
  SetEnglishCaptions(dialog);
  EnableApply(dialog, false);
  std::int32_t start = 0, softMode = 0, windowMode = 0, seAndBgm = 0, frameSkip = 0;
  ConfigReadGameIni(state->gameIniPath, &start, &softMode, &windowMode, &seAndBgm, &frameSkip);
  CheckFromSettings(dialog, softMode, windowMode, seAndBgm, frameSkip);
  return win32::TRUE;
}

// The file is written whether or not anything changed; Apply is disabled
// again whether or not the write succeeded.
void ConfigDialogApply(win32::HWND dialog) {
  const std::int32_t softMode = Checked(dialog, kConfigSoftwareMode);
  // Windowed gives 1 - 0 = 1, full screen A gives 0 - 0 = 0, and full screen B gives 0 - 1 = -1,
  // the values CheckFromSettings tests for.
  g_ConfigSettings.WindowModeFlag = Checked(dialog, kConfigWindowMode) - Checked(dialog, kConfigFullScreenB);
  g_ConfigSettings.SEandBGM = Checked(dialog, kConfigSoundOn) + 2 * Checked(dialog, kConfigMusicOn);
  // High gives 0, mid 1 and low 2, which relies on one button of the group being checked at a
  // time.
  const std::int32_t frameSkip =
      Checked(dialog, kConfigFrameSkipMid) + 2 * Checked(dialog, kConfigFrameSkipLow);
  g_ConfigSettings.FrameSkip = frameSkip;
  g_ConfigSettings.Old_DirectX_Use = Checked(dialog, kConfigDirect3D9);
  // The path lives in the open dialog's state; with no dialog registered, only the settings in
  // memory change.
  if (g_OpenDialog != nullptr) ConfigWriteGameIni(g_OpenDialog->gameIniPath, kToolStart, softMode, frameSkip);
  EnableApply(dialog, false);
}

// Applies before ending the dialog, since the choices are read from its controls.
void ConfigDialogOk(win32::HWND dialog) {
  ConfigDialogApply(dialog);
  win32::EndDialog(dialog, win32::IDOK);
}

bool IsOptionButton(int id) {
  return std::find(std::begin(kConfigOptionButtons), std::end(kConfigOptionButtons), id) !=
         std::end(kConfigOptionButtons);
}

// Returns TRUE for a click it handled and FALSE for anything else. Any click on an option enables
// Apply, even if the choice is the same as before. Cancel drops pending choices but does not undo
// an earlier Apply.
win32::INT_PTR ConfigDialogCommand(win32::HWND dialog, int id, int code) {
  if (code != win32::BN_CLICKED) return win32::FALSE;
  if (IsOptionButton(id)) {
    EnableApply(dialog, true);
  } else if (id == win32::IDOK) {
    ConfigDialogOk(dialog);
  } else if (id == kConfigApplyButton) {
    ConfigDialogApply(dialog);
  } else if (id == win32::IDCANCEL) {
    win32::EndDialog(dialog, win32::IDCANCEL);
  } else {
    return win32::FALSE;
  }
  return win32::TRUE;
}

}  // namespace

win32::INT_PTR ConfigDialogProc(win32::HWND dialog, win32::UINT message, win32::WPARAM wParam,
                                win32::LPARAM lParam) {
  switch (message) {
    case win32::WM_INITDIALOG:
      // For this message lParam is the pointer RunConfigApp gave to DialogBoxIndirectParamA.
      return ConfigDialogInit(dialog, reinterpret_cast<ConfigDialog*>(lParam));
    case win32::WM_COMMAND:
      return ConfigDialogCommand(dialog, win32::LOWORD(wParam), win32::HIWORD(wParam));
    case win32::WM_DESTROY:
      // The state belongs to RunConfigApp's stack frame, so the pointer must not outlast the
      // dialog.
      g_OpenDialog = nullptr;
      return win32::FALSE;
    default:
      return win32::FALSE;
  }
}

int RunConfigApp() {
  ConfigDialog state{ConfigGameIniPath()};
  // The call is modal and returns only after the dialog ends, so the local state outlives its use.
  // OK and Cancel both lead to exit code 0; only a failure to show the dialog gives 1.
  const win32::INT_PTR result = win32::DialogBoxIndirectParamA(
      nullptr, &kConfigDialogTemplate, nullptr, ConfigDialogProc, reinterpret_cast<win32::LPARAM>(&state));
  if (result == -1) {
    std::fprintf(stderr, "Config: the dialog cannot be shown (no display?)\n");
    return 1;
  }
  return 0;
}
