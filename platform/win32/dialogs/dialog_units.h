#pragma once
// Dialog units and the dialog fonts. Internal to platform/win32.

#include <optional>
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
  BaseUnits base;
};
// The fonts a template may name.
std::span<const DialogFont> KnownDialogFonts();

// The base units of a known dialog font on a 96-dpi screen, or none.
std::optional<BaseUnits> DialogFontBaseUnits(const char* fontName, WORD pointSize);
// Each side of `units` in pixels, as MapDialogRect gives them.
RECT DialogUnitsToPixels(const RECT& units, BaseUnits base);

}  // namespace win32::dialog_detail
