#pragma once
// Game.ini as the settings tool reads and writes it. The player keeps the
// same file (its start marker, drawing and window mode, sound switch, frame
// skip, proxy, display and clipboard choices) and reads it at every start,
// so the tool reads by the player's rules and writes the player's thirteen
// lines; what the dialog does not show goes back as it came.
//
// The file is Shift-JIS text of thirteen "Key=value" lines in a fixed order,
// each ended by CR LF, beside the tool's own program file.

#include <cstdint>
#include <string>
#include <string_view>

// Every value the file holds. The keys a text lacks keep these defaults.
struct ConfigGameIni {
  // 1 while the player starts; the tool always writes -2.
  std::int32_t Start = 0;
  // 1 = software drawing.
  std::int32_t SoftModeFlag = 0;
  // 1 window, 0 full screen, -1 full screen in a changed display mode.
  std::int32_t WindowModeFlag = 1;
  // Bit 0 sound effects, bit 1 music.
  std::int32_t SEandBGM = 3;
  // The frame-skip level 0-2.
  std::int32_t FrameSkip = 0;
  // Proxy host and port of the player's downloads, as texts.
  std::string Proxy;
  std::string ProxyPort;
  std::int32_t ScreenShotFlag = 1;
  std::int32_t F12_Reset = 1;
  // 0 the display under the mouse cursor; n >= 1 display n - 1.
  std::int32_t Display_Number = 0;
  // 1 = the older Direct3D (Direct3D 9).
  std::int32_t Old_DirectX_Use = 0;
  std::int32_t ClipBoard_Use = 1;
  std::int32_t MainText_to_ClipBoard = 0;

  bool operator==(const ConfigGameIni&) const = default;
};

// The tool's settings for the whole run: what the reader found and Apply
// chose. Start and SoftModeFlag are not kept here (the dialog holds them);
// WindowModeFlag starts at 0 until Apply sets it.
extern ConfigGameIni g_ConfigSettings;

// The values a Game.ini text holds, by the player's reading rules: blanks
// (0x20) are removed from the whole text first, inside values too; each key
// counts at its first "Key=", in its exact case. Start and Display_Number
// read as decimal integers (an optional sign, then digits, held to 32
// bits); WindowModeFlag reads its next two bytes so ("-1"); every other
// number reads its next byte, a digit or else 0. Proxy and ProxyPort run to
// the end of their line, less the CR of a CR LF line end; an empty value
// stays empty whatever the line ends.
ConfigGameIni ConfigParseGameIni(std::string_view text);

// The file's bytes for `values`: the thirteen lines with the English comment
// on the fourth, each ended by CR LF.
std::string ConfigFormatGameIni(const ConfigGameIni& values);

// The folder the tool was started from in Windows form, ending in a
// separator (empty when it cannot be told), and Game.ini in it: the folder
// of the path the tool was started by, as the player finds its own (see
// win32::ModuleFileFolder), so a tool started through a link edits the
// Game.ini beside the link, not the one beside the program file it leads
// to, whatever the current folder.
std::string ConfigGetExeFolder();
std::string ConfigGameIniPath();

// Reads the Game.ini at `path` (a Windows path) whole, whatever its size:
// Start, SoftModeFlag, WindowModeFlag, SEandBGM and FrameSkip go to the
// caller's variables, the other settings (FrameSkip too) to
// g_ConfigSettings. 1 when read; -1 when the file cannot be read, with the
// caller's variables at their defaults but Start at -1, and g_ConfigSettings
// as it was.
int ConfigReadGameIni(const std::string& path, std::int32_t* start, std::int32_t* softMode,
                      std::int32_t* windowMode, std::int32_t* seAndBgm, std::int32_t* frameSkip);

// Replaces the Game.ini at `path` with `start`, `softMode`, `frameSkip` and
// the rest of g_ConfigSettings, through a temporary file renamed into place,
// so the old file stays whole when anything fails. On failure a message box
// says so and the result is false.
bool ConfigWriteGameIni(const std::string& path, std::int32_t start, std::int32_t softMode,
                        std::int32_t frameSkip);
