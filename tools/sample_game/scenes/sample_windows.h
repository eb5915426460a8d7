#pragma once
// The sample game's window images: the message window's waiting indicator
// (two cells blinking), the choice window's frame and its highlight, each
// cut into 3 x 3 cells by the player.

#include <string>
#include <vector>

#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kMessageCursorFile[] = "System/MessageCursor.png";
inline constexpr char kChoiceFrameFile[] = "System/ChoiceFrame.png";
inline constexpr char kChoiceCursorFile[] = "System/ChoiceCursor.png";

// 16 x 32: a downward arrow, then the same arrow dimmed.
Canvas DrawMessageCursor();
// 48 x 48: a dark blue panel with a light rim and rounded corners.
Canvas DrawChoiceFrame();
// 48 x 48: a pale bar with a brighter rim (brightened by the glow).
Canvas DrawChoiceCursor();

std::vector<GameFile> WindowFiles(const std::string& dataFolder);

}  // namespace sample_game
