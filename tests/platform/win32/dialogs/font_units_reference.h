#pragma once
// A font's dialog base units measured on the screen by Pango alone, the
// reference the dialog stand-in's units are held to. Needs GTK started.

#include <string>

namespace test_support {

struct FontUnits {
  int x;
  int y;
};

// As Windows takes them for a dialog: the average width of the 52 Latin
// letters, rounded as Windows rounds it, and the height of a line; of the
// face named (the desktop's face when `family` is empty) at `points`.
FontUnits DialogFontUnitsOf(const std::string& family, int points);

}  // namespace test_support
