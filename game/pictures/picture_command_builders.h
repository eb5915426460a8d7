#pragma once
// What a queued picture command does when its delay has run out: the show,
// move and erase builders of the picture commands (picture_show.h,
// picture_move_erase.h). Tests replace them to see what runs when.

#include <cstdint>
#include <functional>
#include <string>

#include "game/pictures/picture_list.h"

struct PictureCommandBuilders {
  // (record, the queued words, its name) for the shows; (record, words)
  // for moves and the erase.
  std::function<void(PictureRecord&, const PictureDelayedCommand&, const std::string&)> buildFile;
  std::function<void(PictureRecord&, const PictureDelayedCommand&, const std::string&)> buildString;
  std::function<void(PictureRecord&, const PictureDelayedCommand&, const std::string&)> buildFreeTransform;
  std::function<void(PictureRecord&, const PictureDelayedCommand&)> setMove;
  std::function<void(PictureRecord&, const PictureDelayedCommand&)> setMoveFreeTransform;
  std::function<void(PictureRecord&, const PictureDelayedCommand&)> setErase;
};

// Builders that do nothing.
PictureCommandBuilders NoPictureCommandBuilders();
// The game's: each reads its command's words back into the parameters it
// was queued with and runs it with delay 0; a command with fewer words than
// its kind has is dropped.
PictureCommandBuilders GamePictureCommandBuilders();

extern PictureCommandBuilders g_PictureCommandBuilders;
