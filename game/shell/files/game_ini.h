#pragma once
// Game.ini: the player's own settings (start marker, drawing and window
// mode, sound switch, frame skip, proxy, display and clipboard choices) in
// the program's folder. The player reads it once at start-up and writes it
// back at three moments of every run; the settings tool edits the same file,
// so the format here is the one both keep to.
//
// The file is Shift-JIS text of thirteen "Key=value" lines in a fixed order,
// each ending in "\r\n"; integers in decimal, texts as they are. The fourth
// line carries a comment in the message language.

#include <cstdint>
#include <string>
#include <string_view>

struct GameIniSettings {
  // 1 while a start is under way; 0 from the player, -2 from the settings
  // tool, both a clean state.
  std::int32_t Start = 0;
  // 1 = software drawing, without hardware acceleration.
  std::int32_t SoftModeFlag = 0;
  // 1 window, 0 full screen, -1 the second full-screen mode.
  std::int32_t WindowModeFlag = 1;
  // 0 no sound effects and no music, 1 sound effects only, 2 BGM and BGS
  // only, 3 both.
  std::int32_t SEandBGM = 3;
  // The frame-skip level 0-2.
  std::int32_t FrameSkip = 0;
  // Proxy host and port for downloads, as texts.
  std::string Proxy;
  std::string ProxyPort;
  // Kept and written back.
  std::int32_t ScreenShotFlag = 1;
  std::int32_t F12_Reset = 1;
  // 0 the display under the mouse cursor at start; n >= 1 display n - 1.
  std::int32_t Display_Number = 0;
  // 1 = the older Direct3D (Direct3D 9).
  std::int32_t Old_DirectX_Use = 0;
  // 1 = event commands may read and write the clipboard.
  std::int32_t ClipBoard_Use = 1;
  // 1 = every message window's text is also put on the clipboard.
  std::int32_t MainText_to_ClipBoard = 0;

  bool operator==(const GameIniSettings&) const = default;
};

// The settings in memory, read from Game.ini at start-up and changed by the
// game since (window mode, proxy, frame skip). They start at the defaults,
// but WindowModeFlag at 0, until the file is read. Start is not kept here:
// the start-up holds the marker in a variable of its own.
extern GameIniSettings g_GameIni;
// Whether Game.ini has been read in this run. Until it has, the settings in
// memory are only defaults, and nothing is written back.
extern bool g_GameIniRead;

// The settings a Game.ini text holds; a key it lacks keeps its default.
// Blanks (0x20) are removed from the whole text first, inside values too.
// Each key is found by its first occurrence followed by "=", anywhere in the
// text and in its exact case. Start and Display_Number read as decimal
// integers (an optional sign, then digits; nothing numeric gives 0);
// WindowModeFlag reads its next two bytes so ("-1", "1" and a line end);
// the other numbers read their next byte alone, a digit giving 0-9 and
// anything else 0. Proxy and ProxyPort run to the end of their line, less
// the carriage return of a "\r\n" line end.
GameIniSettings ParseGameIni(std::string_view text);

// The file's text in the message language, with "\n" line ends (the file
// holds "\r\n"). A line end in Proxy or ProxyPort would break the file's
// lines, so each is written up to its first line end.
std::string FormatGameIni(const GameIniSettings& settings);

// The path of Game.ini: the program's folder + "Game.ini".
std::string GameIniPath();

// Reads Game.ini (the file at `path` for ReadGameIniFrom) through the archive-aware file API into g_GameIni. Start,
// SoftModeFlag, WindowModeFlag, SEandBGM and FrameSkip go where the caller
// points (a null pointer leaves that value unstored); the other eight go to
// g_GameIni. The text ends at the file's first NUL byte, if it has one. A
// file that cannot be read gives the defaults; when it is there
// all the same (a folder, no permission), it does not count as read, so
// those defaults are never written over it.
void ReadGameIni(std::int32_t* start, std::int32_t* softMode, std::int32_t* windowMode,
                 std::int32_t* seAndBgm, std::int32_t* frameSkip);
void ReadGameIniFrom(const std::string& path, std::int32_t* start, std::int32_t* softMode,
                     std::int32_t* windowMode, std::int32_t* seAndBgm, std::int32_t* frameSkip);

// Replaces Game.ini (the file at `path` for WriteGameIniTo) with `start`, `softMode`, `frameSkip` and the other
// settings of g_GameIni, through a temporary file renamed into place. A
// `softMode` of -1 keeps the file's SoftModeFlag (and refreshes the eight
// settings of g_GameIni from the file). Until Game.ini has been read in this
// run nothing is written (false), so an early end never replaces the user's
// settings with defaults. When the file cannot be written a message box
// says so; false.
bool WriteGameIni(std::int32_t start, std::int32_t softMode, std::int32_t frameSkip);
bool WriteGameIniTo(const std::string& path, std::int32_t start, std::int32_t softMode, std::int32_t frameSkip);
