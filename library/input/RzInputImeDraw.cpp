// Drawing the input method's composition at the input string's cursor: the
// characters on their backgrounds, the cursor, the clause underlines and
// the candidate window.

#include <algorithm>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputDrawSoftware.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"
#include "library/input/RzInputTextLayout.h"

namespace RuZiv {

namespace {

constexpr int kCursorWidth = 2;
// Units in one candidate row, terminator included.
constexpr int kRowUnits = 256;

// The places of the composition's characters, kept between draws.
TextPlace* g_DrawPlaces = nullptr;
// Counted in places, not bytes; it only grows until Ime_FreeDrawBuffer.
int g_DrawCapacity = 0;

// The composition drawing uses slots 6 to 20 of the input strings' shared color table.
std::uint32_t ColorOf(int slot) { return g_InputStringShared.colors[slot].color; }
bool IsOn(int slot) { return g_InputStringShared.colors[slot].on != 0; }

// `unit` is a UTF-16 offset into the composition. An offset without an attribute counts as not
// converting, so such text gets the ordinary colors.
bool Converting(int unit) {
  const ImeState& s = g_ImeState;
  return unit >= 0 && unit < s.attributeCount && s.attributes[unit] == imm::ATTR_TARGET_CONVERTED;
}

// Pointer and capacity change together and only after the allocation succeeded, so a failure
// leaves the earlier buffer in use.
bool ReservePlaces(int count) {
  if (count <= g_DrawCapacity) return true;
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(TextPlace);
  auto* places = static_cast<TextPlace*>(Memory_Realloc(g_DrawPlaces, bytes, __FILE__, __LINE__));
  if (places == nullptr) {
    char16_t line[128];
    WideText_Format(line, 128, u"IME文字列描画情報を格納するメモリの確保に失敗しました( 確保しようとしたサイズ %d バイト )",
                    static_cast<int>(bytes));
    Log_Add(line);
    return false;
  }
  g_DrawPlaces = places;
  g_DrawCapacity = count;
  return true;
}

void DrawCharacters(const TextFrame& frame, const TextPlace* places, int count) {
  const char16_t* text = g_ImeState.composition;
  for (int i = 0; i < count; ++i) {
    const TextPlace& p = places[i];
    if (p.width == 0) continue;
    const bool converting = Converting(p.start);
    const int background = converting ? 13 : 8;
    Graphics_Prim_FillBox(p.x, p.y, p.x + p.width, p.y + frame.lineHeight, ColorOf(background));
    const int edgeSlot = converting ? 12 : 7;
    // With the edge slot off, the edge takes the background color and vanishes against the box
    // just filled.
    const std::uint32_t edge = IsOn(edgeSlot) ? ColorOf(edgeSlot) : ColorOf(background);
    Font_DrawStringWide(p.x, p.y, text + p.start, p.units, ColorOf(converting ? 11 : 6), frame.font, edge, 0);
  }
}

// Unit offsets of the clause starts and the end; one clause of the whole
// text when the input method gave none.
int ClauseEnd(int clause, int length) {
  const ImeState& s = g_ImeState;
  // The clause table ends with the end of the text: offsets 0, 3, 5 describe clauses 0-3 and 3-5.
  // The minimum keeps an offset beyond the current text from reaching past its end.
  return clause + 1 < s.clauseCount ? std::min(s.clauses[clause + 1], length) : length;
}

// Each line's part of a clause, under its characters.
void DrawUnderlines(const TextFrame& frame, const TextPlace* places, int count, int length) {
  const ImeState& s = g_ImeState;
  // Font size 32 gives a unit of 2, so underlines are 6 pixels thick for the clause being
  // converted and 4 for others; clauses up to 6 pixels wide get none.
  const int unit = std::max(frame.size / 16, 1);
  const int narrowest = std::max(frame.size / 5, 1);
  const int clauses = s.clauseCount >= 2 ? s.clauseCount - 1 : 1;
  for (int clause = 0; clause < clauses; ++clause) {
    const int start = s.clauseCount >= 2 ? s.clauses[clause] : 0;
    const int end = s.clauseCount >= 2 ? ClauseEnd(clause, length) : length;
    int width = 0;
    for (int i = 0; i < count; ++i)
      if (places[i].start >= start && places[i].start < end) width += places[i].width;
    if (width <= narrowest) continue;
    const int thickness = (Converting(start) ? 3 : 2) * unit;
    // Each pass finds a run of the clause's characters on one line and draws one box for it, so a
    // clause wrapped over two lines gets two. The inner loop starts on a character that passed the
    // test above, so it always advances.
    for (int i = 0; i < count;) {
      if (places[i].start < start || places[i].start >= end || places[i].width == 0) {
        ++i;
        continue;
      }
      const int y = places[i].y;
      const int left = places[i].x;
      int right = left;
      for (; i < count && places[i].start < end && places[i].y == y; ++i) right = places[i].x + places[i].width;
      // One pixel is left off at both ends: clauses meeting at x 40 end at 39 and start again at
      // 41, which keeps them apart.
      Graphics_Prim_FillBox(left + 1, y + frame.size, right - 1, y + frame.size + thickness, ColorOf(10));
    }
  }
}

// The candidate block's fields, checked against its size.
struct CandidateView {
  std::int32_t count;
  // Index into the whole list, not the page.
  std::int32_t selection;
  // Borrowed from g_ImeState; valid only until Ime_FreeCandidates runs.
  const std::uint8_t* block;
  std::uint32_t bytes;
};

bool ViewCandidates(CandidateView* view) {
  const ImeState& s = g_ImeState;
  if (s.candidates == nullptr || s.candidateBytes < imm::kCandidateListHeaderBytes) return false;
  std::int32_t fields[6];
  std::memcpy(fields, s.candidates, sizeof fields);
  // Computed in 64 bits so that a huge count cannot wrap and pass the size check. Ten candidates
  // need the header plus 40 bytes of offsets.
  const std::uint64_t offsetsEnd = imm::kCandidateListHeaderBytes + static_cast<std::uint64_t>(fields[2]) * 4;
  if (fields[2] <= 0 || offsetsEnd > s.candidateBytes) return false;
  *view = {fields[2], std::clamp(fields[3], 0, fields[2] - 1), s.candidates, s.candidateBytes};
  return true;
}

// "row:candidate", the candidate cut where its block ends.
void CandidateRow(const CandidateView& view, int index, int row, char16_t* out) {
  std::uint32_t offset = 0;
  std::memcpy(&offset, view.block + imm::kCandidateListHeaderBytes + index * 4, sizeof offset);
  char16_t text[kRowUnits - 16] = {};
  // Stops at 239 units so that the last one stays zero; the 16 units held back leave room for the
  // row number and colon.
  for (int i = 0; i + 1 < kRowUnits - 16; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(i) * 2;
    if (at + 2 > view.bytes) break;
    std::memcpy(&text[i], view.block + at, 2);
    if (text[i] == 0) break;
  }
  WideText_Format(out, kRowUnits, u"%d:%s", row, text);
}

int WidthOf(const TextFrame& frame, const char16_t* text) {
  // A negative measurement counts as width 0.
  return std::max(Font_MeasureStringWide(text, -1, -1, frame.font, 0), 0);
}

void NotifyPage(int pageSize, int pageStart) {
  const win32::HWND window = g_WindowState.mainWindow;
  const imm::HIMC context = Ime_GetContext(window);
  if (context == nullptr) return;
  g_WinApi.ImmNotifyIME(context, imm::NI_SETCANDIDATE_PAGESIZE, 0, static_cast<win32::DWORD>(pageSize));
  g_WinApi.ImmNotifyIME(context, imm::NI_SETCANDIDATE_PAGESTART, 0, static_cast<win32::DWORD>(pageStart));
  g_WinApi.ImmReleaseContext(window, context);
}

// Under the cursor's line, moved up or left to stay inside the area.
void DrawCandidates(const TextFrame& frame, const CandidateView& view, int cursorX, int cursorY, int pageSize) {
  const int margin = frame.size / 3;
  const int h = frame.lineHeight;
  // One row is kept back for the counter line. An area 200 high with margin 8 and line height 24
  // gives 184 / 24 = 7, less 1, so 6 rows.
  const int fitting = (frame.bottom - frame.top - margin * 2) / h - 1;
  // At least 1, even for a tiny area or a page size of 0, because the next line divides by it.
  pageSize = std::max(std::min(pageSize, fitting), 1);
  // Rounds down to a page start: selection 13 with 9 rows a page starts at 9, and a list of 15
  // then leaves 6 rows.
  const int pageStart = view.selection / pageSize * pageSize;
  const int rows = std::min(pageSize, view.count - pageStart);

  char16_t texts[64][kRowUnits];
  // `texts` has room for 64 rows.
  const int shown = std::min(rows, 64);
  int width = 0;
  for (int row = 0; row < shown; ++row) {
    CandidateRow(view, pageStart + row, row + 1, texts[row]);
    width = std::max(width, WidthOf(frame, texts[row]));
  }
  char16_t counter[32];
  WideText_Format(counter, 32, u"%d/%d", view.selection + 1, view.count);
  const int counterWidth = WidthOf(frame, counter);
  width = std::max(width, counterWidth) + margin * 2;
  const int height = (shown + 1) * h + margin * 2;

  int left = cursorX;
  int top = cursorY + h;
  // No room below the cursor's line, so the window ends just above it.
  if (top + height > frame.bottom) top = cursorY - height;
  if (left + width > frame.right) left = frame.right - width;
  // These two come last, so a window larger than the area keeps its left and top edges inside and
  // runs over at the right or bottom.
  left = std::max(left, frame.left);
  top = std::max(top, frame.top);

  Graphics_Prim_FillBox(left, top, left + width, top + height, ColorOf(20));
  Graphics_Prim_BoxOutline(left, top, left + width, top + height, ColorOf(19));
  for (int row = 0; row < shown; ++row) {
    const int y = top + margin + row * h;
    const bool selected = pageStart + row == view.selection;
    // Inset by one pixel at each side to leave the outline visible.
    if (selected && IsOn(18)) Graphics_Prim_FillBox(left + 1, y, left + width - 1, y + h, ColorOf(18));
    Font_DrawStringWide(left + margin, y, texts[row], -1, ColorOf(selected ? 16 : 14), frame.font,
                        ColorOf(selected ? 17 : 15), 0);
  }
  Font_DrawStringWide(left + width - margin - counterWidth, top + margin + shown * h, counter, -1, ColorOf(14),
                      frame.font, ColorOf(15), 0);
  // Nothing reads `view` after this call. If the input method answers with a candidate
  // notification, Ime_OnMessage frees the block the view points into.
  NotifyPage(pageSize, pageStart);
}

}  // namespace

void Ime_FreeDrawBuffer() {
  Memory_Free(g_DrawPlaces);
  g_DrawPlaces = nullptr;
  // Reset with the pointer, so that the next draw allocates again instead of writing through null.
  g_DrawCapacity = 0;
}

int Ime_DrawComposition(int x, int y, int pageSize, int withCandidates) {
  const ImeState& s = g_ImeState;
  if (g_ImeFlags.inUse == 0 || g_ImeFlags.open == 0 || s.composition[0] == 0) return 0;
  // Lives until the function returns, so the early returns below restore the hardware setting too.
  const InputDraw_HardwareOff softwareDraw;
  TextFrame frame{};
  if (!TextFrame_Make(s.drawFont, &frame)) return 0;
  const int length = static_cast<int>(std::char_traits<char16_t>::length(s.composition));
  if (!ReservePlaces(length)) return -1;
  // Clamped to the last pixel inside the area: with a right edge of 640 the start is at most 639.
  const int startX = std::clamp(x, frame.left, frame.right - 1);
  const int startY = std::clamp(y, frame.top, frame.bottom - 1);
  const int count = TextFrame_LayoutInto(frame, s.composition, 0, length, startX, startY, g_DrawPlaces);

  DrawCharacters(frame, g_DrawPlaces, count);
  // The composition cursor counts characters.
  const int cursorUnit = s.cursor < count ? g_DrawPlaces[s.cursor].start : length;
  int cursorX = 0;
  int cursorY = 0;
  // Takes a unit offset, hence the conversion above: after one surrogate pair the cursor is 1 but
  // the offset is 2. A cursor at or past the last character becomes the text's length.
  TextFrame_CursorAt(frame, g_DrawPlaces, count, cursorUnit, startX, startY, &cursorX, &cursorY);
  CandidateView view{};
  const bool hasCandidates = ViewCandidates(&view);
  if (hasCandidates && g_InputStringShared.cursorShown != 0)
    Graphics_Prim_FillBox(cursorX, cursorY, cursorX + kCursorWidth, cursorY + frame.size, ColorOf(9));
  // Drawn after the characters, whose background boxes could otherwise cover the lines; the
  // candidate window follows and lies on top.
  DrawUnderlines(frame, g_DrawPlaces, count, length);
  if (withCandidates != 0 && hasCandidates) DrawCandidates(frame, view, cursorX, cursorY, pageSize);
  return 0;
}

}  // namespace RuZiv
