// Dialog units to pixels for the dialog font.

#include "platform/win32/dialogs/dialog_units.h"

namespace win32::dialog_detail {
namespace {

// "MS Shell Dlg" at 8 points on a 96-dpi screen: the average character is
// 6 pixels wide and the font 13 pixels high. A horizontal dialog unit is a
// quarter of the width, a vertical one an eighth of the height.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// MulDiv: rounded half away from zero.
LONG Scale(LONG units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

bool IsKnownDialogFont(const char* fontName, WORD pointSize) {
  return fontName != nullptr && std::string_view(fontName) == "MS Shell Dlg" && pointSize == 8;
}

RECT DialogUnitsToPixels(const RECT& units) {
  return {Scale(units.left, kBaseUnitX, 4), Scale(units.top, kBaseUnitY, 8), Scale(units.right, kBaseUnitX, 4),
          Scale(units.bottom, kBaseUnitY, 8)};
}

}  // namespace win32::dialog_detail
