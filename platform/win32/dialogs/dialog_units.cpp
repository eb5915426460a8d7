// Dialog units to pixels for the dialog fonts.

#include "platform/win32/dialogs/dialog_units.h"

#include <string_view>

namespace win32::dialog_detail {
namespace {

// "MS Shell Dlg" 8 pt: the average character 6 pixels wide, the font 13
// high. "MS UI Gothic" 9 pt, the Japanese dialog font: a 12-pixel em whose
// half-width letters average 6 pixels.
constexpr DialogFont kKnownFonts[] = {
    {"MS Shell Dlg", 8, {6, 13}},
    {"MS UI Gothic", 9, {6, 12}},
};

// MulDiv: rounded half away from zero.
LONG Scale(LONG units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

std::span<const DialogFont> KnownDialogFonts() { return kKnownFonts; }

std::optional<BaseUnits> DialogFontBaseUnits(const char* fontName, WORD pointSize) {
  if (fontName == nullptr) return std::nullopt;
  for (const DialogFont& font : kKnownFonts) {
    if (font.name == fontName && font.pointSize == pointSize) return font.base;
  }
  return std::nullopt;
}

RECT DialogUnitsToPixels(const RECT& units, BaseUnits base) {
  return {Scale(units.left, base.x, 4), Scale(units.top, base.y, 8), Scale(units.right, base.x, 4),
          Scale(units.bottom, base.y, 8)};
}

}  // namespace win32::dialog_detail
