// The message pump's pass over the active input string: the characters and
// control codes from the ring edit its text, move its cursor and selection,
// copy and paste through the clipboard, and confirm or cancel it.

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/text/RzChar.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputCharBuffer.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

namespace {

constexpr char16_t kCopy = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kEnter = 13;
constexpr char16_t kDelete = 16;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;
constexpr char16_t kEnd = 25;
constexpr char16_t kHome = 26;
constexpr char16_t kEscape = 27;
constexpr char16_t kRight = 28;
constexpr char16_t kLeft = 29;
constexpr char16_t kUp = 30;
constexpr char16_t kDown = 31;

// DirectInput codes of the modifier keys.
constexpr int kLeftShift = 0x2A;
constexpr int kRightShift = 0x36;
constexpr int kLeftCtrl = 0x1D;
constexpr int kRightCtrl = 0x9D;

bool ShiftDown() { return Input_IsKeyDown(kLeftShift) != 0 || Input_IsKeyDown(kRightShift) != 0; }
bool CtrlDown() { return Input_IsKeyDown(kLeftCtrl) != 0 || Input_IsKeyDown(kRightCtrl) != 0; }

// -1 in either end means no selection. The ends can be in either order, as selectionEnd follows
// the cursor.
bool HasSelection(const InputStringEntry& e) { return e.selectionStart >= 0 && e.selectionEnd >= 0; }

// Units of the character at / before a position (a surrogate pair is 2).
int UnitsAt(const InputStringEntry& e, int position) { return InputString_SurrogateAt(e, position) == 1 ? 2 : 1; }
// Looks at the unit just before the position: if it is the second half of a pair, the step back is
// 2.
int UnitsBefore(const InputStringEntry& e, int position) {
  return InputString_SurrogateAt(e, position - 1) == 2 ? 2 : 1;
}

// Bytes of units in the narrow code page, without the terminator.
int NarrowBytes(const char16_t* units, int count) {
  if (count == 0) return 0;
  // A null output only measures; the size includes the terminator, hence the bytes - 1 below.
  const int bytes = CharCode_ConvertString(units, count, kCodePageUtf16, nullptr, 0, g_NarrowCodePage);
  return bytes > 0 ? bytes - 1 : 0;
}

int LineStart(const InputStringEntry& e, int position) {
  while (position > 0 && e.text[position - 1] != kLineFeed) --position;
  return position;
}

// Gives the index of the line feed itself, or the length on the last line. In "ab\ncd" LineEnd
// from 1 is 2, and LineStart from 4 is 3.
int LineEnd(const InputStringEntry& e, int position) {
  while (position < e.length && e.text[position] != kLineFeed) ++position;
  return position;
}

// Closes the gap and terminates the text again, but leaves cursor and firstVisible to the caller.
// position + units must not pass the length, or the count to move goes below zero.
void Remove(InputStringEntry& e, int position, int units) {
  std::memmove(e.text + position, e.text + position + units,
               static_cast<std::size_t>(e.length - position - units) * sizeof(char16_t));
  e.length -= units;
  e.text[e.length] = 0;
}

void CopySelection(const InputStringEntry& e) {
  if (!HasSelection(e)) return;
  const int start = std::min(e.selectionStart, e.selectionEnd);
  const int end = std::max(e.selectionStart, e.selectionEnd);
  std::vector<char16_t> selected(e.text + start, e.text + end);
  selected.push_back(0);
  Clipboard_WriteText(selected.data());
}

// The clipboard's text goes into the ring, to be typed by the takes that
// follow; line breaks only into multi-line strings, where a carriage return
// and line feed make one break (the return is typed as Enter).
void Paste(const InputStringEntry& e) {
  const int bytes = Clipboard_ReadText(nullptr, 0);
  if (bytes <= 0) return;
  auto* text = static_cast<char16_t*>(Memory_Alloc(static_cast<std::size_t>(bytes) + 2, __FILE__, __LINE__));
  if (text == nullptr) return;
  if (Clipboard_ReadText(text, bytes + 2) == 0) {
    for (const char16_t* unit = text; *unit != 0; ++unit) {
      const bool lineBreak = *unit == u'\r' || *unit == u'\n';
      // A carriage return typed into a single-line string would confirm it through Finish, so line
      // breaks are left out there.
      if (lineBreak && e.multiLine == 0) continue;
      if (*unit == u'\n' && unit > text && unit[-1] == u'\r') continue;
      CharBuffer_Put(*unit);
    }
  }
  Memory_Free(text);
}

void Backspace(InputStringEntry& e) {
  if (HasSelection(e)) {
    // InputString_SyncSelection deletes the selected text and puts the cursor at its start, which
    // is the whole effect of the key here.
    InputString_SyncSelection(&e);
    return;
  }
  if (e.cursor == 0) return;
  const int oldCursor = e.cursor;
  const int units = UnitsBefore(e, e.cursor);
  const bool lineFeed = e.text[e.cursor - 1] == kLineFeed;
  e.cursor -= units;
  Remove(e, e.cursor, units);
  // Removing a line feed at the top of the view joins two lines, so the view goes back to the
  // start of the joined line. In "ab\ncd" with cursor and firstVisible at 3, the text becomes
  // "abcd", the cursor 2 and firstVisible 0.
  if (lineFeed && e.firstVisible >= oldCursor) e.firstVisible = LineStart(e, e.cursor);
  e.firstVisible = std::min(e.firstVisible, e.length);
}

void Delete(InputStringEntry& e) {
  if (HasSelection(e)) {
    // Shift+Delete cuts: the copy has to be made before the text is removed.
    if (ShiftDown()) CopySelection(e);
    InputString_SyncSelection(&e);
    return;
  }
  if (e.cursor < e.length) Remove(e, e.cursor, UnitsAt(e, e.cursor));
}

// The cursor `characters` characters into the line that starts at `start`,
// or at that line's end.
int ColumnIn(const InputStringEntry& e, int start, int characters) {
  int position = start;
  for (int c = 0; c < characters && position < e.length && e.text[position] != kLineFeed; ++c)
    position += UnitsAt(e, position);
  return position;
}

// Moves between lines split by line feeds, not between wrapped rows, and keeps the column in
// characters. No column is remembered between moves: in "hello\nab" Down from 5 stops at 8, the
// end of the short line, and Up from there goes to 2.
void MoveVertically(InputStringEntry& e, bool up) {
  const int start = LineStart(e, e.cursor);
  const int column = Text_CountUtf16Chars(e.text + start, e.cursor - start);
  if (up) {
    if (start == 0) return;
    // start - 1 is the line feed that ends the line above, so LineStart from it finds that line's
    // beginning.
    e.cursor = ColumnIn(e, LineStart(e, start - 1), column);
  } else {
    const int end = LineEnd(e, e.cursor);
    if (end == e.length) return;
    e.cursor = ColumnIn(e, end + 1, column);
  }
}

void Move(InputStringEntry& e, char16_t key) {
  switch (key) {
    case kEnd:
      e.cursor = CtrlDown() ? e.length : LineEnd(e, e.cursor);
      break;
    case kHome:
      e.cursor = CtrlDown() ? 0 : LineStart(e, e.cursor);
      break;
    case kRight:
      if (e.cursor < e.length) e.cursor += UnitsAt(e, e.cursor);
      break;
    case kLeft:
      if (e.cursor == 0) break;
      e.cursor -= UnitsBefore(e, e.cursor);
      // Going back over a line feed above the view shows the line above from its start. Otherwise,
      // for a text too long for the area, the draw's scrolling would begin at the cursor, on the
      // line feed itself.
      if (e.text[e.cursor] == kLineFeed && e.firstVisible > e.cursor) e.firstVisible = LineStart(e, e.cursor);
      break;
    default:
      MoveVertically(e, key == kUp);
      break;
  }
}

// Codes 25 and 26, then 28 to 31 as one range; 27 between them is Escape and must stay out.
bool IsMovement(char16_t key) { return key == kEnd || key == kHome || (key >= kRight && key <= kDown); }

void MoveWithSelection(InputStringEntry& e, char16_t key) {
  const int old = e.cursor;
  Move(e, key);
  if (ShiftDown()) {
    // The position before the move becomes the fixed end. From cursor 5, Shift+Left twice gives
    // start 5 and end 3.
    if (!HasSelection(e)) e.selectionStart = old;
    e.selectionEnd = e.cursor;
  } else {
    e.selectionStart = e.selectionEnd = -1;
  }
}

bool Accepts(const InputStringEntry& e, const char16_t* units, int count) {
  if (e.numbersOnly != 0) {
    const char16_t unit = units[0];
    if (unit >= u'0' && unit <= u'9') return true;
    if (unit == u'-') return e.cursor == 0;
    if (unit == u'.') return std::find(e.text, e.text + e.length, u'.') == e.text + e.length;
    return false;
  }
  const int bytes = NarrowBytes(units, count);
  if (e.singleByteOnly != 0 && bytes != 1) return false;
  if (e.doubleByteOnly != 0 && bytes <= 1) return false;
  return true;
}

// Inserts one character at the cursor, deleting characters from the end of
// the text until it fits the maximum in narrow bytes, in cursor units and
// in the buffer's units. A character that does not fit even an empty text
// is dropped.
void Insert(InputStringEntry& e, const char16_t* units, int count) {
  // The selection goes first, so the checks and limits below see the text the character will join:
  // in a numbers-only string, a minus typed over a selection that starts at 0 is accepted.
  InputString_SyncSelection(&e);
  if (!Accepts(e, units, count)) return;
  const int bytes = NarrowBytes(units, count);
  // With maximum 4, text "abcd" and the cursor at 1, typing x first drops d and then gives "axbc".
  // With the cursor at 4, the cursor is pulled back to 3 and the result is "abcx".
  while (NarrowBytes(e.text, e.length) + bytes > e.maximum || e.cursor + count > e.maximum ||
         e.length + count > e.maximum) {
    if (e.length == 0) return;
    const int last = UnitsBefore(e, e.length);
    Remove(e, e.length - last, last);
    e.cursor = std::min(e.cursor, e.length);
  }
  std::memmove(e.text + e.cursor + count, e.text + e.cursor,
               static_cast<std::size_t>(e.length - e.cursor) * sizeof(char16_t));
  std::memcpy(e.text + e.cursor, units, static_cast<std::size_t>(count) * sizeof(char16_t));
  e.length += count;
  e.cursor += count;
  e.text[e.length] = 0;
  e.firstVisible = std::min(e.firstVisible, e.length);
}

void Finish(InputStringEntry& e, bool cancelled) {
  // done ends the loop in InputString_Process, so characters still in the ring are not typed into
  // this string; active at -1 makes later calls return early until a string is active again.
  e.done = 1;
  e.cancelled = cancelled ? 1 : 0;
  g_InputStringShared.active = -1;
}

void Apply(InputStringEntry& e, const char16_t* units, int count) {
  const char16_t key = units[0];
  switch (key) {
    case kCopy:
      CopySelection(e);
      return;
    case kCut:
      if (!HasSelection(e)) return;
      CopySelection(e);
      InputString_SyncSelection(&e);
      return;
    case kPaste:
      Paste(e);
      return;
    case kBackspace:
      Backspace(e);
      return;
    case kDelete:
      Delete(e);
      return;
    case kTab:
      return;
    case kEnter:
      if (e.multiLine == 0) {
        Finish(e, false);
      } else {
        // Enter goes through Insert like a typed character, so it replaces a selection and counts
        // towards the maximum.
        Insert(e, &kLineFeed, 1);
      }
      return;
    case kEscape:
      if (e.cancelAllowed != 0) Finish(e, true);
      return;
    default:
      break;
  }
  if (IsMovement(key)) {
    MoveWithSelection(e, key);
    return;
  }
  Insert(e, units, count);
}

}  // namespace

int InputString_Process() {
  CallTrace_Record("InputString_Process");
  Ime_RunRefresh();
  const std::int32_t handle = g_InputStringShared.active;
  if (handle < 0) return 0;
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  char16_t units[2];
  while (entry->done == 0) {
    const int count = CharBuffer_GetForInputString(units, 1);
    if (count == 0) break;
    InputString_ResetBlink();
    Apply(*entry, units, count);
  }
  InputString_UpdateBlink();
  return 0;
}

}  // namespace RuZiv
