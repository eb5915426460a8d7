/*
 * Keeps lines of UTF-16 text with a color pair for each unit, and draws them over the screen in
 * runs of equal color. Printed text is formatted, converted to wide units and split into
 * characters, and each is measured with the log's font to decide where a line wraps. All functions
 * share one static state, g_ScreenLog. Printing, clearing and drawing first try to start the log
 * and make its font, so no explicit start is needed once the window and graphics device exist.
 * Ending deletes the font, and a later use starts again with an empty grid.
 */
#include "library/app/RzScreenLog.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextConverted.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {
namespace {

constexpr int kFontSize = 16;
constexpr int kFontThickness = 4;
constexpr int kFontTypeEdge = 1;
constexpr int kTabWidth = 4;
// Both values are negative, so a test for a handle below 0 covers them. Only kFontFailed keeps
// Prepare from trying to create the font again.
constexpr int kNoFont = -1;
constexpr int kFontFailed = -2;
constexpr int kFormatBytes = 2048;

struct CellColor {
  std::uint32_t text;
  std::uint32_t edge;
};

// The cursor is held twice: column counts UTF-16 units within the line, while x is the width in
// pixels of what the line already holds. Both return to 0 together on a new line.
struct ScreenLogState {
  int started;
  int fontHandle;
  // 1 until the font exists; the font part sets it again when the handle
  // is deleted.
  int fontMissing;
  int fontSize;
  int tabWidth;
  int hasText;
  char16_t text[kScreenLogLines][kScreenLogLineUnits];
  CellColor colors[kScreenLogLines][kScreenLogLineUnits];
  int line;
  int column;
  int x;
};

// Static because of its size: 80 x 255 cells take 40,800 bytes of text and 163,200 bytes of
// colors.
ScreenLogState g_ScreenLog = {0, kNoFont, 1, kFontSize, kTabWidth, 0, {}, {}, 0, 0, 0};

bool IsDeviceReady() {
  if (g_WindowState.mainWindow == nullptr) return false;
  // Under Direct3D 11 a flag tells whether the device is usable. In every other case, the software
  // screen included, a DirectDraw object must exist.
  if (Graphics_DrawsOnHardware() && g_GraphicsHardware.activeApi == kGraphicsApiD3D11)
    return g_GraphicsHardware.d3d11DeviceValid != 0;
  return Graphics_Hardware_GetDirectDrawObject() != nullptr;
}

int UsableLines() {
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // A height of 480 gives 30 lines; 1440 would give 90 and is held to the grid's 80. The minimum
  // of 1 keeps the last line's index in NewLine from going below 0.
  const int lines = height / kScreenLogLineHeight;
  if (lines < 1) return 1;
  return lines < kScreenLogLines ? lines : kScreenLogLines;
}

int ScreenWidth() {
  int width = 0;
  Graphics_Screen_GetEffectiveSize(&width, nullptr);
  return width;
}

void ClearGrid() {
  ScreenLogState& s = g_ScreenLog;
  std::memset(s.text, 0, sizeof s.text);
  std::memset(s.colors, 0, sizeof s.colors);
  s.line = 0;
  s.column = 0;
  s.x = 0;
}

void CreateFont() {
  ScreenLogState& s = g_ScreenLog;
  FontCreateSettings settings{};
  Font_GetCreateSettings(&settings);
  const int handle = Font_CreateHandleFromFace(&settings, nullptr, s.fontSize, kFontThickness, kFontTypeEdge,
                                               -1, -1, 0, -1, 0);
  if (handle < 0) {
    s.fontHandle = kFontFailed;  // not tried again
    return;
  }
  s.fontHandle = handle;
  // The font part keeps this address, which stays valid because the state is static. When the
  // handle is deleted elsewhere the flag comes back on, and the next Prepare makes a new font.
  Font_SetHandleDeleteNotify(handle, &s.fontMissing);
}

// What every operation does first: start when needed, make the font when
// it is missing. -1 when the screen log cannot start.
int Prepare() {
  ScreenLogState& s = g_ScreenLog;
  if (s.started == 0 && ScreenLog_Start() != 0) return -1;
  if (s.fontMissing != 0 && s.fontHandle != kFontFailed) CreateFont();
  return 0;
}

void NewLine() {
  ScreenLogState& s = g_ScreenLog;
  const int usable = UsableLines();
  // On the last usable line the text scrolls instead of moving down. With 30 usable lines, rows 1
  // to 29 move to 0 to 28 and row 29 is emptied for the new text. With one usable line nothing is
  // moved and row 0 is just emptied.
  if (s.line >= usable - 1) {
    s.line = usable - 1;
    std::memmove(s.text[0], s.text[1], sizeof s.text[0] * static_cast<std::size_t>(usable - 1));
    std::memmove(s.colors[0], s.colors[1], sizeof s.colors[0] * static_cast<std::size_t>(usable - 1));
  } else {
    ++s.line;
  }
  std::memset(s.text[s.line], 0, sizeof s.text[s.line]);
  std::memset(s.colors[s.line], 0, sizeof s.colors[s.line]);
  s.column = 0;
  s.x = 0;
}

int Measure(const char16_t* units, int count) {
  const int width = Font_MeasureStringWide(units, 0, count, g_ScreenLog.fontHandle, 0);
  return width > 0 ? width : 0;
}

// One character of one or two units.
void PutChar(const char16_t* units, int count) {
  ScreenLogState& s = g_ScreenLog;
  const int width = Measure(units, count);
  // One cell stays free for the closing zero: at column 253 one more unit fits, but a pair wraps.
  // On a 640-pixel screen, x 632 plus a width of 8 wraps as well. The test is made once, so a
  // character wider than the screen is still placed, at the start of the new line.
  if (s.column + count >= kScreenLogLineUnits || s.x + width >= ScreenWidth()) NewLine();
  const CellColor color{ColorFormat_ScreenColor(255, 255, 255), ColorFormat_ScreenColor(0, 0, 0)};
  for (int i = 0; i < count; ++i) {
    s.text[s.line][s.column + i] = units[i];
    // Both halves of a surrogate pair get the same color, so ScreenLog_Draw cannot split the pair
    // between two runs.
    s.colors[s.line][s.column + i] = color;
  }
  s.column += count;
  s.text[s.line][s.column] = 0;
  s.x += width;
}

bool IsSkippedControl(char16_t unit) {
  // Carriage return is among these, so a CR LF pair gives one line break.
  return unit == 0x07 || unit == 0x08 || unit == 0x0B || unit == 0x0C || unit == 0x0D;
}

void AddText(const char16_t* text) {
  for (const char16_t* p = text; *p != 0; ++p) {
    if (*p == u'\t') {
      // A tab adds a fixed number of spaces, not a jump to the next tab stop, and each space may
      // wrap on its own.
      for (int i = 0; i < g_ScreenLog.tabWidth; ++i) PutChar(u" ", 1);
    } else if (*p == u'\n') {
      NewLine();
    } else if (IsSkippedControl(*p)) {
      continue;
    } else if (*p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      PutChar(p, 2);
      ++p;
    } else {
      PutChar(p, 1);
    }
  }
}

bool SameColor(const CellColor& a, const CellColor& b) { return a.text == b.text && a.edge == b.edge; }

}  // namespace

int ScreenLog_Start() {
  if (!IsDeviceReady()) return -1;
  ScreenLogState& s = g_ScreenLog;
  if (s.started != 0) return 0;
  s.started = 1;
  s.fontMissing = 1;
  // The old handle is only forgotten here; ScreenLog_End has to have deleted it before a restart.
  s.fontHandle = kNoFont;
  s.fontSize = kFontSize;
  s.tabWidth = kTabWidth;
  ClearGrid();
  return 0;
}

int ScreenLog_End() {
  ScreenLogState& s = g_ScreenLog;
  if (s.fontHandle >= 0) Font_DeleteHandle(s.fontHandle);
  s.fontHandle = kNoFont;
  s.fontMissing = 1;
  s.started = 0;
  return 0;
}

int ScreenLog_Printf(const char* format, ...) {
  if (Prepare() != 0) return -1;
  // The default code pages have to be in place before the conversion below reads them.
  CharCode_InitDefaults();
  char narrow[kFormatBytes + 1];
  va_list arguments;
  va_start(arguments, format);
  NarrowText_FormatV(narrow, kFormatBytes, format, arguments);
  va_end(arguments);

  const ConvertedText wide(narrow, NarrowText_Length(narrow), g_NarrowCodePage, g_WideCodePage);
  if (wide.get() == nullptr) return -1;
  g_ScreenLog.hasText = 1;
  AddText(wide.get());
  return 0;
}

int ScreenLog_Clear() {
  // The result is ignored because emptying the grid needs neither device nor font.
  Prepare();
  ClearGrid();
  g_ScreenLog.hasText = 0;
  return 0;
}

int ScreenLog_HasText() { return g_ScreenLog.hasText; }

int ScreenLog_Draw() {
  if (Prepare() != 0) return -1;
  ScreenLogState& s = g_ScreenLog;
  // A font that could not be made is no error for the caller: nothing is drawn and the result is
  // 0.
  if (s.fontHandle < 0) return 0;
  const int usable = UsableLines();
  for (int line = 0; line < usable; ++line) {
    const char16_t* text = s.text[line];
    const CellColor* colors = s.colors[line];
    int x = 0;
    int start = 0;
    while (text[start] != 0) {
      // Starting one past the first unit means every run takes at least one, so the loop always
      // advances. PutChar stores the same white and black for all text, so a line is normally a
      // single run.
      int end = start + 1;
      while (text[end] != 0 && SameColor(colors[end], colors[start])) ++end;
      Font_DrawStringWide(x, line * kScreenLogLineHeight, text + start, end - start, colors[start].text,
                          s.fontHandle, colors[start].edge, 0);
      x += Measure(text + start, end - start);
      start = end;
    }
  }
  return 0;
}

const char16_t* ScreenLog_GetLine(int line) {
  if (line < 0 || line >= kScreenLogLines) return nullptr;
  // This points into the live grid, so the same pointer shows other text after a scroll or a
  // clear.
  return g_ScreenLog.text[line];
}

int ScreenLog_GetCurrentLine() { return g_ScreenLog.line; }

}  // namespace RuZiv
