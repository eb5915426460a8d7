#pragma once
// Placing UTF-16 text in lines inside the drawing area, character by
// character, as the input strings and the input method's composition are
// drawn: a line feed, or a character that would pass the right edge, starts
// a new line at the left edge.

#include <vector>

namespace RuZiv {

struct TextFrame {
  int left;
  int top;
  int right;
  int bottom;
  int font;
  // The font's size and the line height (size + size / 10 x 3).
  int size;
  int lineHeight;
};

struct TextPlace {
  int x;
  int y;
  // The character's first unit and its units (2 for a surrogate pair).
  int start;
  int units;
  // 0 for a line feed.
  int width;
};

// The drawing area and the font (-1: the default font); false when the
// area is empty.
bool TextFrame_Make(int font, TextFrame* frame);

// The characters of text[from, length) from (x, y) on into `places`, which
// holds one place per unit; a start beyond the right edge moves to the next
// line first. The number of places.
int TextFrame_LayoutInto(const TextFrame& frame, const char16_t* text, int from, int length, int x, int y,
                         TextPlace* places);
std::vector<TextPlace> TextFrame_Layout(const TextFrame& frame, const char16_t* text, int from, int length, int x,
                                        int y);

// Where a cursor before unit `position` stands; (x, y) when the text has
// no character there or before it.
void TextFrame_CursorAt(const TextFrame& frame, const TextPlace* places, int count, int position, int x, int y,
                        int* cursorX, int* cursorY);

}  // namespace RuZiv
