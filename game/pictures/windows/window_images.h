#pragma once
// The window images of the game: the system database's window-image type
// names, per window, an image file and a count of animation cells. The
// message window's waiting indicator, the choice window's frame and its
// highlight are cut from them (LoadDividedGraphic of the graphics cache
// loads them; their windows own the graphs).

#include <cstdint>
#include <string>

// The system-database type of the window images and its entries.
inline constexpr std::int32_t kWindowImageType = 10;
inline constexpr std::int32_t kMessageIndicatorImage = 0;
inline constexpr std::int32_t kChoiceFrameImage = 1;
inline constexpr std::int32_t kChoiceCursorImage = 2;

struct WindowImageSetting {
  // The file, relative to the data folder; empty when the entry has none.
  std::string name;
  // Animation cells stacked vertically; at least 1.
  std::int32_t cells = 1;
};

// Entry `data` of the window-image type: its first text and second number.
WindowImageSetting ReadWindowImageSetting(std::int32_t data);
