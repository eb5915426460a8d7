#pragma once
// Dialog units and the dialog fonts. Internal to platform/win32.

#include <span>
#include <string_view>

#include "platform/win32/windows/window_types.h"

namespace win32::dialog_detail {

// A font's average character width and height in pixels: a horizontal
// dialog unit is a quarter of the width, a vertical one an eighth of the
// height.
struct BaseUnits {
  int x;
  int y;
};

struct DialogFont {
  std::string_view name;
  WORD pointSize;
};
// The fonts a template may name.
std::span<const DialogFont> KnownDialogFonts();
bool IsKnownDialogFont(const char* fontName, WORD pointSize);

// The base units of a known dialog font as the dialog's texts show here,
// measured as Windows measures a dialog's font: the average width of the
// 52 Latin letters, and the height of a line. The face standing in for the
// font is seldom of its size, so units fixed for the font itself would
// leave the texts too little room. Needs GTK started, on its thread.
BaseUnits MeasureDialogFont(std::string_view fontName, WORD pointSize);
// Each side of `units` in pixels, as MapDialogRect gives them.
RECT DialogUnitsToPixels(const RECT& units, BaseUnits base);

}  // namespace win32::dialog_detail
