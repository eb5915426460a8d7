#pragma once
// The pictures that event commands put on the screen, one record per signed
// picture number, kept sorted by number. So far only what the game's texts
// read of a picture: its number, whether it shows a string, that string and
// the name of the file it shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/pictures/text_block.h"

struct PictureRecord {
  // The text of a string picture.
  TextBlock textBlock;
  // File name, window-image name or shape name given to the show command.
  std::string fileName;
  bool isString = false;
  std::int32_t number = -1;
};

struct PictureList {
  // The position of the first record whose number is not below `number`;
  // the record count when there is none.
  std::size_t FindPictureIndex(std::int32_t number) const;

  // Sorted by ascending number; numbers are unique.
  std::vector<PictureRecord> records;
};

extern PictureList g_PictureList;
