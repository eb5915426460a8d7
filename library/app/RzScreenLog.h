#pragma once
// The screen log: a grid of text (80 lines of up to 254 UTF-16 units) that
// the screen flip draws over the picture, white with a black edge, one
// line every 16 pixels. The game shell shows error texts with it. When the
// lines fill the screen, the top line scrolls away.
//
// Used from the main thread only.

namespace RuZiv {

inline constexpr int kScreenLogLines = 80;
inline constexpr int kScreenLogLineUnits = 255;
inline constexpr int kScreenLogLineHeight = 16;

// 0, or -1 while the graphics device cannot draw.
int ScreenLog_Start();
int ScreenLog_End();
// A narrow-code-page format and its arguments, added to the grid: a tab is
// four spaces, a line feed starts a new line, the control characters 0x07,
// 0x08, 0x0B, 0x0C and 0x0D are skipped, and a line that would reach the
// screen's right edge or 255 units goes on in the next line. 0, or -1 when
// the screen log cannot start or the text cannot be converted.
int ScreenLog_Printf(const char* format, ...);
int ScreenLog_Clear();
// 1 once text was added, until the next clear.
int ScreenLog_HasText();
// Draws the lines that fit the screen; called by the screen flip.
int ScreenLog_Draw();

// A line of the grid (wide code page), null outside it; and the line that
// text goes to now.
const char16_t* ScreenLog_GetLine(int line);
int ScreenLog_GetCurrentLine();

}  // namespace RuZiv
