/*
 * Holds the one global set of picture command callbacks and can hand out a set whose callbacks do
 * nothing, so calling any of them stays valid.
 */
#include "game/pictures/picture_command_builders.h"

PictureCommandBuilders NoPictureCommandBuilders() {
  PictureCommandBuilders builders;
  builders.buildFile = [](PictureRecord&, const PictureDelayedCommand&, const std::string&) {};
  builders.buildString = builders.buildFile;
  builders.buildFreeTransform = builders.buildFile;
  builders.setMove = [](PictureRecord&, const PictureDelayedCommand&) {};
  builders.setMoveFreeTransform = builders.setMove;
  builders.setErase = builders.setMove;
  return builders;
}

// Starts with the game's set filled in; assigning another set replaces all six callbacks at once.
PictureCommandBuilders g_PictureCommandBuilders = GamePictureCommandBuilders();
