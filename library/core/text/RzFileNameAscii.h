#pragma once
// Whether plain ASCII text may be copied between two code pages instead of
// converted: true when converting each ASCII character from one to the
// other gives that same character (UTF-16 units on the wide side, bytes on
// the narrow one). Only UTF-16 and a byte code page pair up; any other pair
// answers false. Checked once per pair, from any thread.
namespace RuZiv {

bool FileName_AsciiConvertsUnchanged(int fromCodePage, int toCodePage);

}  // namespace RuZiv
