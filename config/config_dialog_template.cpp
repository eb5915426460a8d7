/*
 * Lays out the settings dialog as constant data: a table of controls, a table of English captions,
 * and a frame that ties the controls to a title, size and font. The two tables are linked by
 * control id alone, so an id changed in one must be changed in the other. The order of the
 * controls matters too, because it decides which radio buttons exclude each other. The English
 * table is handed out as a view, and whoever opens the dialog puts those texts over the Japanese
 * ones.
 */
#include "config/config_dialog_template.h"

#include "platform/win32/dialogs/dialog_controls.h"

namespace {

using win32::BS_AUTORADIOBUTTON;
using win32::BS_DEFPUSHBUTTON;
using win32::BS_GROUPBOX;
using win32::BS_MULTILINE;
using win32::BS_PUSHBUTTON;
using win32::kButtonClass;
using win32::kStaticClass;
using win32::SS_CENTER;
using win32::WS_GROUP;
using win32::WS_TABSTOP;
using win32::WS_VISIBLE;

constexpr win32::DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr win32::DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr win32::DWORD kGroupBox = BS_GROUPBOX | WS_VISIBLE;
// BS_AUTORADIOBUTTON makes Windows clear the other radio buttons of the same group on a click, so
// the exclusive choice needs no code, but it depends on the groups being cut correctly.
constexpr win32::DWORD kRadio = BS_AUTORADIOBUTTON | WS_VISIBLE;
// WS_GROUP opens a new group that runs until the next control with WS_GROUP. The first button of
// each set needs it; without it, choosing music ON would clear the frame-skip choice listed before
// it.
constexpr win32::DWORD kFirstRadio = kRadio | WS_GROUP;
// WS_GROUP on a text also closes the radio group before it: text 1015 ends the pair of graphics
// modes, and text 1028 ends the pair of DirectX versions.
constexpr win32::DWORD kText = WS_GROUP | WS_VISIBLE;
// The online choice is in the template but never shown.
constexpr win32::DWORD kHidden = 0;

// Each row is id, class, caption, x, y, width, height and styles, in dialog units. The bottom
// buttons are 50 wide with gaps of 10: OK at 97, Apply at 157 (97 + 50 + 10), Cancel at 217. Keep
// the radio buttons of one set next to each other and in this order; a control with WS_GROUP moved
// between them would split the set. The hidden online pair keeps WS_GROUP on its first button, so
// it stays a group of its own.
constexpr win32::DialogItemTemplate kItems[] = {
    {win32::IDOK, kButtonClass, "OK", 97, 220, 50, 16, kDefaultButton, 0},
    {win32::IDCANCEL, kButtonClass, "キャンセル", 217, 220, 50, 16, kButton, 0},
    {kConfigGraphicsGroup, kButtonClass, "グラフィック表示モード", 7, 9, 159, 95, kGroupBox, 0},
    {kConfig3DMode, kButtonClass, "３Ｄモード", 12, 21, 118, 10, kFirstRadio, 0},
    {kConfigSoftwareMode, kButtonClass, "ソフトウェアモード", 12, 62, 117, 10, kRadio, 0},
    {1015, kStaticClass, "処理速度は遅いが、安定して表示される。\r\n表示が怪しい場合はこちらにしてください。",
     20, 74, 134, 26, kText, 0},
    {1014, kStaticClass, "たいてい高速で処理可能だが、環境によっては\r\n正しく表示されない場合がある。", 20,
     32, 134, 25, kText, 0},
    {1016, kButtonClass, "画面ウィンドウ設定", 7, 114, 163, 76, kGroupBox, 0},
    {kConfigWindowMode, kButtonClass, "ウィンドウモード ： ウィンドウ画面でプレイ", 14, 127, 132, 10,
     kFirstRadio, 0},
    {kConfigFullScreenA, kButtonClass, "全画面モードA ：[標準] \r\n　縦横比を維持して全画面サイズに拡大 ", 14,
     144, 152, 18, kRadio | BS_MULTILINE, 0},
    {kConfigFullScreenB, kButtonClass, "全画面モードB ：\r\n 画面解像度ごと変更、できなければAモード", 14,
     166, 150, 21, kRadio | BS_MULTILINE, 0},
    {1017, kButtonClass, "フレームスキップ", 264, 110, 76, 76, kGroupBox, 0},
    {kConfigFrameSkipHigh, kButtonClass, "高スペック：なめらか", 270, 122, 67, 10, kFirstRadio, 0},
    {kConfigFrameSkipMid, kButtonClass, "中スペック：そこそこ", 270, 136, 65, 10, kRadio, 0},
    {kConfigFrameSkipLow, kButtonClass, "低スペック：ガタガタ", 270, 150, 66, 10, kRadio, 0},
    {1019, kButtonClass, "BGMの再生", 182, 111, 75, 35, kGroupBox, 0},
    {1020, kButtonClass, "効果音の再生", 182, 150, 75, 35, kGroupBox, 0},
    {kConfigMusicOn, kButtonClass, "ON", 191, 127, 25, 10, kFirstRadio, 0},
    {kConfigMusicOff, kButtonClass, "OFF", 223, 127, 29, 10, kRadio, 0},
    {kConfigSoundOn, kButtonClass, "ON", 191, 166, 25, 10, kFirstRadio, 0},
    {kConfigSoundOff, kButtonClass, "OFF", 222, 166, 29, 10, kRadio, 0},
    {1018, kStaticClass, "ゲーム中、F5キーで\r\n切り換え可能", 269, 163, 68, 19, kText | SS_CENTER, 0},
    {kConfigApplyButton, kButtonClass, "適用", 157, 220, 50, 16, kDefaultButton, 0},
    {-1, kButtonClass, "", 7, 226, 33, 16, BS_GROUPBOX | kHidden, 0},
    {1021, kStaticClass,
     "※必ずゲームを終了させてから「適用」してください。\r\n　 ゲーム中だと反映されない場合があります。", 106,
     195, 150, 18, kText, 0},
    {-1, kStaticClass, "", 7, 232, 30, 10, SS_CENTER | WS_GROUP | kHidden, 0},
    {kConfigOnlineOn, kButtonClass, "", 7, 232, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP | kHidden, 0},
    {kConfigOnlineOff, kButtonClass, "", 7, 232, 30, 10, BS_AUTORADIOBUTTON | kHidden, 0},
    {1025, kButtonClass, "使用するDirectXのバージョン", 178, 3, 160, 102, kGroupBox, 0},
    {kConfigDirect3D11, kButtonClass, "DirectX 11  [推奨]", 186, 14, 82, 14, kFirstRadio, 0},
    {kConfigDirect3D9, kButtonClass, "DirectX 9", 186, 61, 134, 12, kRadio, 0},
    {1028, kStaticClass,
     "ほとんどの場合、高速に動作。マルチディスプレイ時に安定。ウィンドウ拡大時のなめらか描画対応。", 189, 29,
     142, 27, kText, 0},
    {1029, kStaticClass, "描画機能を制限。動作が不安定なときや遅い場合に。古いPCなら高速で動作する場合あり。",
     189, 73, 142, 26, kText, 0},
};

// Keyed by id, so the order of rows is free. The controls with id -1 have no row because that id
// is shared and cannot pick out one of them.
constexpr ConfigCaption kEnglishCaptions[] = {
    {win32::IDOK, "OK"},
    {win32::IDCANCEL, "Cancel"},
    {kConfigGraphicsGroup, "Graphics Display Mode"},
    {kConfig3DMode, "3D Mode"},
    {kConfigSoftwareMode, "Software Mode"},
    {1015,
     "Stable, but requires more CPU. If 3D mode is not working well, please use this mode."
     " The Steam Overlay is disabled."},
    {1014,
     "Requires less CPU usage if a 3D graphics card is installed. Some Graphic Cards might not work well."},
    {1016, "Screen Settings"},
    {kConfigWindowMode, "Window Mode"},
    {kConfigFullScreenA, "Full Screen Mode A : [default]\r\n  Expanded to full screen size."},
    {kConfigFullScreenB, "Full Screen Mode B : \r\n  Change screen resolution."},
    {1017, "Frameskip Level"},
    {kConfigFrameSkipHigh, "for High Spec PC"},
    {kConfigFrameSkipMid, "for Mid Spec PC"},
    {kConfigFrameSkipLow, "for Low Spec PC"},
    {1019, "Play BGM"},
    {1020, "Play SE"},
    {1018, "Can be changed by F5 during playing."},
    {kConfigApplyButton, "Apply"},
    {1021, "* Exit game before pushing \"Apply\" button\r\n to eliminate the possibility of error."},
    {1025, "DirectX version to use"},
    {kConfigDirect3D11, "DirectX 11"},
    {kConfigDirect3D9, "DirectX 9"},
    {1028, "Stable when multi display. Supports smooth rendering of window expansion."},
    {1029, "It may be good when the operation is unstable or slow. Older PCs may operate at high speed."},
};

// Shown in the task bar as the program's own window.
constexpr win32::DWORD kAppWindow = 0x00040000;

}  // namespace

// The size is 355 by 248 dialog units, so the real size follows the font; DS_SETFONT is what makes
// the font name and size below count. WS_VISIBLE is not among the styles.
const win32::DialogTemplate kConfigDialogTemplate{
    "ゲーム設定",
    0,
    0,
    355,
    248,
    win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU | win32::DS_MODALFRAME | win32::DS_SETFONT,
    kAppWindow,
    "MS UI Gothic",
    9,
    kItems};

const char kConfigDialogCaption[] = "Configuration";

// The view points at a table with static lifetime, so it stays valid for the whole run and the
// caller frees nothing.
std::span<const ConfigCaption> ConfigEnglishCaptions() { return kEnglishCaptions; }
