#pragma once
// The texts of the test-play list views: the variable list's header,
// sections and entries, the picture list's three lines per picture and its
// footer. Every label and format passes through the message lookup.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/pictures/picture_list.h"

struct Database;
struct VariableStore;

// The first `bytes` bytes of `text`; a double-byte character can be cut.
std::string FirstBytes(std::string_view text, std::size_t bytes);

// "Ev%d CommonEv%d %d行" of the main interpreter's place.
std::string VariableListHeader(std::int32_t mapEvent, std::int32_t commonEvent, std::int32_t line);

struct VariableListSection {
  std::string heading;
  std::vector<std::string> entries;
};

// The four sections (normal variables of every set, string variables,
// system variables, system strings) with the names of the system database;
// a name list the database lacks gives no entries. String values show their
// first 32 bytes.
std::vector<VariableListSection> VariableListSections(VariableStore& store, const Database& systemDatabase);

// Which event last showed or moved a picture; -1 where there is none.
using PictureEventPlace = PictureOrigin;

enum class PictureSource { kFile, kString, kWindow };

// What the picture list shows of one picture.
struct PictureListFacts {
  std::int32_t number = 0;
  bool freeTransform = false;
  // Current corners of a free-transform picture: top left, top right, bottom
  // left, bottom right.
  std::array<std::array<std::int32_t, 2>, 4> corners{};
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t anchor = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PictureSource source = PictureSource::kFile;
  // The file or window-image name, or the string picture's text as stored.
  std::string name;
  std::int32_t opacity = 0;
  std::int32_t angle = 0;
  std::int32_t zoomX = 0;
  std::int32_t zoomY = 0;
  std::int32_t framesLeft = 0;
  std::int32_t delay = 0;
  PictureEventPlace shownBy;
  PictureEventPlace movedBy;
};

// The three text lines of a picture: its place and source, its motion
// values, and the events that last showed and moved it.
std::array<std::string, 3> PictureListLines(const PictureListFacts& facts);
// "■■■■  %d / %d ■■■■".
std::string PictureListFooter(std::int32_t passed, std::int32_t total);
