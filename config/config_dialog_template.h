#pragma once
// The settings dialog's template: 33 controls in dialog units of
// "MS UI Gothic" 9 pt, with the Japanese captions of the template, and the
// English captions the dialog puts over them before it is first shown.

#include <span>

#include "platform/win32/dialogs/dialog.h"

// Control ids. OK and Cancel are the dialog's IDOK and IDCANCEL.
inline constexpr int kConfigApplyButton = 3;
inline constexpr int kConfigGraphicsGroup = 1013;
inline constexpr int kConfig3DMode = 1000;
inline constexpr int kConfigSoftwareMode = 1001;
inline constexpr int kConfigWindowMode = 1002;
inline constexpr int kConfigFullScreenA = 1003;
inline constexpr int kConfigFullScreenB = 1022;
inline constexpr int kConfigFrameSkipHigh = 1004;
inline constexpr int kConfigFrameSkipMid = 1005;
inline constexpr int kConfigFrameSkipLow = 1006;
inline constexpr int kConfigMusicOn = 1007;
inline constexpr int kConfigMusicOff = 1008;
inline constexpr int kConfigSoundOn = 1009;
inline constexpr int kConfigSoundOff = 1010;
inline constexpr int kConfigOnlineOn = 1011;
inline constexpr int kConfigOnlineOff = 1012;
inline constexpr int kConfigDirect3D11 = 1026;
inline constexpr int kConfigDirect3D9 = 1027;

// Every radio button whose click enables Apply.
inline constexpr int kConfigOptionButtons[] = {
    kConfig3DMode,      kConfigSoftwareMode,  kConfigWindowMode,   kConfigFullScreenA,
    kConfigFullScreenB, kConfigDirect3D11,    kConfigDirect3D9,    kConfigMusicOn,
    kConfigMusicOff,    kConfigSoundOn,       kConfigSoundOff,     kConfigOnlineOn,
    kConfigOnlineOff,   kConfigFrameSkipHigh, kConfigFrameSkipMid, kConfigFrameSkipLow};

extern const win32::DialogTemplate kConfigDialogTemplate;

struct ConfigCaption {
  int id;
  const char* text;
};
// The dialog's own caption.
extern const char kConfigDialogCaption[];
// The English captions of the visible controls (not the four ON and OFF
// buttons, which are English already).
std::span<const ConfigCaption> ConfigEnglishCaptions();
