#pragma once
// The player's settings from Game.ini that the running game reads. So far
// only those behind system variables and strings, at their defaults until
// the settings file is read.

#include <cstdint>
#include <string>

struct GameSettings {
  // 0 full screen, otherwise window mode.
  std::int32_t WindowModeFlag = 1;
  // Frame-skip level 0-2.
  std::int32_t FrameSkip = 0;
  // Proxy address and port of downloads (texts as written).
  std::string Proxy;
  std::string ProxyPort;
  // The game may read and write the clipboard when 1 or more.
  std::int32_t ClipBoard_Use = 1;
};

extern GameSettings g_GameSettings;
