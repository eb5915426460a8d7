#pragma once
// The notice board beside the path: its message (colours, an inline icon,
// the village elder's face as an inline image, ruby over a kanji word, a
// size change and Japanese lines), its sprite sheet, the face and the icon.

#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kSignSheetFile[] = "CharaChip/Sign.png";
inline constexpr char kSignFaceFile[] = "Picture/SignFace.png";
// Icon 1 of the texts: the data folder's BasicData/icon001.png.
inline constexpr char kSignIconFile[] = "BasicData/icon001.png";

// The board's message with its escapes, as the message command holds it.
std::string SignText();

// The map event: the board's sprite, read with the confirm key.
MapEventData NoticeBoard();

// A 32 x 32 board on a post, one pattern per cell of a 3 x 4 sheet.
Canvas DrawSignSheet();
// The elder's face, 48 x 48.
Canvas DrawSignFace();
// A 24 x 24 lantern icon.
Canvas DrawSignIcon();

// The sheet, the face and the icon, below the data folder.
std::vector<GameFile> SignFiles(const std::string& dataFolder);

}  // namespace sample_game
