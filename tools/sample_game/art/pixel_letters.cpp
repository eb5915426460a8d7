/*
 * Draws text from a small table of letter pictures, each '#' becoming a filled square on the
 * canvas. DrawLettering looks up one character at a time and moves right by a fixed step, which
 * LetteringWidth must match for callers to place text by its width.
 */
#include "tools/sample_game/art/pixel_letters.h"

#include <array>

namespace sample_game {

namespace {

struct Letter {
  char letter;
  std::array<const char*, kLetterHeight> rows;
};

// Each row must hold kLetterWidth characters, blanks included, because DrawLettering indexes every
// column without checking the length.
constexpr Letter kLetters[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

const Letter* FindLetter(char letter) {
  for (const Letter& entry : kLetters) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

}  // namespace

int LetteringWidth(std::string_view text, int scale) {
  // The blank column after the last letter is taken off: three letters at scale 4 take 3 * 6 * 4 -
  // 4 = 68 pixels. Empty text gives -scale.
  return static_cast<int>(text.size()) * (kLetterWidth + 1) * scale - scale;
}

void DrawLettering(Canvas& canvas, std::string_view text, int x, int y, int scale, Rgba colour) {
  for (char letter : text) {
    if (const Letter* entry = FindLetter(letter)) {
      for (int row = 0; row < kLetterHeight; ++row) {
        for (int column = 0; column < kLetterWidth; ++column) {
          if (entry->rows[row][column] == '#')
            canvas.FillRect(x + column * scale, y + row * scale, scale, scale, colour);
        }
      }
    }
    // Advances for characters without a picture too, so a space or a lower-case letter leaves a
    // gap of full width.
    x += (kLetterWidth + 1) * scale;
  }
}

}  // namespace sample_game
