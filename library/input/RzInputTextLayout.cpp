/*
 * Breaks UTF-16 text into placed characters and finds where a cursor stands among them.
 * TextFrame_Make takes the drawing area and the font's measures; the layout reads that frame and
 * yields one place per character in text order, which TextFrame_CursorAt then searches. The cursor
 * lookup needs the same frame and start as the layout. Nothing is kept between calls.
 */
#include "library/input/RzInputTextLayout.h"

#include <algorithm>

#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawTarget.h"

namespace RuZiv {

namespace {

constexpr int kDefaultFont = -2;

bool IsPair(const char16_t* text, int at, int length) {
  return text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < length && text[at + 1] >= 0xDC00 &&
         text[at + 1] < 0xE000;
}

}  // namespace

bool TextFrame_Make(int font, TextFrame* frame) {
  win32::RECT area{};
  Graphics_DrawArea_Get(&area);
  if (area.right <= area.left || area.bottom <= area.top) return false;
  frame->left = area.left;
  frame->top = area.top;
  frame->right = area.right;
  frame->bottom = area.bottom;
  frame->font = font < 0 ? kDefaultFont : font;
  // At least 1, so the line height is too and callers can divide by it.
  frame->size = std::max(Font_GetHandleSize(frame->font), 1);
  // The division drops the remainder first: size 16 gives 16 + 1 * 3 = 19, and sizes below 10 get
  // no gap.
  frame->lineHeight = frame->size + frame->size / 10 * 3;
  return true;
}

int TextFrame_LayoutInto(const TextFrame& frame, const char16_t* text, int from, int length, int x, int y,
                         TextPlace* places) {
  int count = 0;
  if (x >= frame.right) {
    x = frame.left;
    y += frame.lineHeight;
  }
  for (int at = from; at < length;) {
    const int units = IsPair(text, at, length) ? 2 : 1;
    if (text[at] == u'\n') {
      places[count++] = {x, y, at, 1, 0};
      x = frame.left;
      y += frame.lineHeight;
      ++at;
      continue;
    }
    const int width = std::max(Font_MeasureStringWide(text + at, units, -1, frame.font, 0), 0);
    // The x > frame.left test keeps a character wider than the area on the line it starts, instead
    // of leaving an empty line before it.
    if (x + width > frame.right && x > frame.left) {
      x = frame.left;
      y += frame.lineHeight;
    }
    places[count++] = {x, y, at, units, width};
    x += width;
    at += units;
  }
  return count;
}

std::vector<TextPlace> TextFrame_Layout(const TextFrame& frame, const char16_t* text, int from, int length, int x,
                                        int y) {
  std::vector<TextPlace> places(static_cast<std::size_t>(std::max(length - from, 0)));
  places.resize(static_cast<std::size_t>(TextFrame_LayoutInto(frame, text, from, length, x, y, places.data())));
  return places;
}

void TextFrame_CursorAt(const TextFrame& frame, const TextPlace* places, int count, int position, int x, int y,
                        int* cursorX, int* cursorY) {
  *cursorX = x;
  *cursorY = y;
  for (int i = 0; i < count; ++i) {
    const TextPlace& place = places[i];
    if (place.start >= position) {
      *cursorX = place.x;
      *cursorY = place.y;
      return;
    }
    // When the loop runs out, the cursor stands behind the last place; after a line feed that is
    // the start of the next line.
    if (place.width == 0) {
      *cursorX = frame.left;
      *cursorY = place.y + frame.lineHeight;
    } else {
      *cursorX = place.x + place.width;
      *cursorY = place.y;
    }
  }
}

}  // namespace RuZiv
