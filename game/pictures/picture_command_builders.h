#pragma once
// What a queued picture command does when its delay has run out: the show,
// move and erase builders of the picture commands (picture_show.h). Tests
// replace them to see what runs when.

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

extern PictureCommandBuilders g_PictureCommandBuilders;
