// Drawing an input string: its text from the first visible character, the
// selection, the cursor, and the input method's composition at the cursor.

#include <algorithm>

#include "library/font/RzFont.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/input/RzInputDrawSoftware.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"
#include "library/input/RzInputTextLayout.h"

namespace RuZiv {

namespace {

constexpr int kCandidatePageSize = 5;
constexpr int kCursorWidth = 2;

std::uint32_t ColorOf(int slot) { return g_InputStringShared.colors[slot].color; }

// The first line's top and the start: inside the area, on the next line
// when it lies beyond the right edge.
void StartOf(const TextFrame& frame, int x, int y, int* startX, int* startY) {
  *startX = std::max(x, frame.left);
  *startY = std::max(y, frame.top);
  if (*startX >= frame.right) {
    *startX = frame.left;
    *startY += frame.lineHeight;
  }
}

// The cursor's line lies inside the area (with one row: on the start line).
bool CursorLineShown(const TextFrame& frame, const InputStringEntry& e, int startX, int startY, int rows) {
  // Laid out from firstVisible, as InputString_Draw will do it, so the answer holds for the scroll
  // position being tried.
  const std::vector<TextPlace> places = TextFrame_Layout(frame, e.text, e.firstVisible, e.length, startX, startY);
  int cursorX = 0;
  int cursorY = 0;
  TextFrame_CursorAt(frame, places.data(), static_cast<int>(places.size()), e.cursor, startX, startY, &cursorX, &cursorY);
  return rows <= 1 ? cursorY == startY : cursorY + frame.lineHeight <= frame.bottom;
}

// Chooses firstVisible for this draw. A text that fits whole is shown from 0; otherwise a cursor
// before the first visible character pulls firstVisible back to it, and a cursor below the area
// pushes it on one character at a time until its line shows. The loop ends at the cursor at the
// latest.
void Scroll(const TextFrame& frame, InputStringEntry& e, int startX, int startY, int rows) {
  const std::vector<TextPlace> whole = TextFrame_Layout(frame, e.text, 0, e.length, startX, startY);
  // The last place needs a whole line of room: with bottom 100 and a line height of 26, its y may
  // be at most 74.
  const bool fits = whole.empty() || whole.back().y <= frame.bottom - frame.lineHeight;
  if (fits && (whole.empty() || rows > 1 || whole.back().y == startY)) {
    e.firstVisible = 0;
    return;
  }
  if (e.cursor < e.firstVisible) {
    e.firstVisible = e.cursor;
    return;
  }
  // Each step lays the rest of the text out again, as one character less at the front can move
  // every later wrap. A surrogate pair is passed in one step of 2, so the step cannot land between
  // its halves.
  while (e.firstVisible < e.cursor && !CursorLineShown(frame, e, startX, startY, rows))
    e.firstVisible += InputString_SurrogateAt(e, e.firstVisible) == 1 ? 2 : 1;
}

// A box of the cursor's width and the font's height, continued on the next
// line when it passes the right edge.
void Ime_DrawCursor(const TextFrame& frame, int x, int y, std::uint32_t color) {
  // With a right edge of 640, a cursor at x 639 fills 639 to 640 here and the remaining pixel at
  // the left edge of the next line.
  int right = x + kCursorWidth;
  Graphics_Prim_FillBox(x, y, std::min(right, frame.right), y + frame.size, color);
  if (right > frame.right) Graphics_Prim_FillBox(frame.left, y + frame.lineHeight, frame.left + right - frame.right,
                                                 y + frame.lineHeight + frame.size, color);
}

void Ime_DrawTextRun(const TextFrame& frame, const InputStringEntry& e, const std::vector<TextPlace>& places) {
  // selectionStart is where selecting began and may lie after selectionEnd, so the two are put in
  // order first. If either is -1 the smaller is too, and nothing counts as selected.
  const int selectionStart = std::min(e.selectionStart, e.selectionEnd);
  const int selectionEnd = std::max(e.selectionStart, e.selectionEnd);
  for (const TextPlace& place : places) {
    if (place.y + frame.size > frame.bottom) break;
    if (place.width == 0) continue;
    const bool selected = selectionStart >= 0 && place.start >= selectionStart && place.start < selectionEnd;
    if (selected) Graphics_Prim_FillBox(place.x, place.y, place.x + place.width, place.y + frame.size, ColorOf(5));
    Font_DrawStringWide(place.x, place.y, e.text + place.start, place.units, ColorOf(selected ? 3 : 0), frame.font,
                        ColorOf(selected ? 4 : 1), 0);
  }
}

}  // namespace

int InputString_Draw(int x, int y, std::int32_t handle, int withCandidates) {
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr || entry->done != 0) return -1;
  // A named object, so it lives until the function returns and spans every draw below, the
  // composition's included.
  const InputDraw_HardwareOff softwareDraw;
  TextFrame frame{};
  if (!TextFrame_Make(g_ImeState.drawFont, &frame)) return -1;
  int startX = 0;
  int startY = 0;
  StartOf(frame, x, y, &startX, &startY);
  const int rows = std::max((frame.bottom - startY) / frame.lineHeight, 1);
  // Has to come before the layout below: it may change firstVisible, where the text to draw
  // begins.
  Scroll(frame, *entry, startX, startY, rows);

  const std::vector<TextPlace> places =
      TextFrame_Layout(frame, entry->text, entry->firstVisible, entry->length, startX, startY);
  int cursorX = 0;
  int cursorY = 0;
  TextFrame_CursorAt(frame, places.data(), static_cast<int>(places.size()), entry->cursor, startX, startY, &cursorX, &cursorY);
  const bool active = handle == g_InputStringShared.active;
  // Drawn before the text, so a glyph at the cursor's place lands on top of the box.
  if (active && g_InputStringShared.cursorShown != 0) Ime_DrawCursor(frame, cursorX, cursorY, ColorOf(2));
  Ime_DrawTextRun(frame, *entry, places);
  if (!active) return 0;
  Ime_SetCompositionArea(cursorX, cursorY, frame.lineHeight);
  return Ime_DrawComposition(cursorX, cursorY, kCandidatePageSize, withCandidates) < 0 ? -1 : 0;
}

}  // namespace RuZiv
