// Dialog units to pixels for the dialog fonts, measured as they show.

#include "platform/win32/dialogs/dialog_units.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string_view>

#include "platform/win32/dialogs/gtk_session.h"

namespace win32::dialog_detail {
namespace {

// "MS Shell Dlg" 8 pt and "MS UI Gothic" 9 pt, the Japanese dialog font.
constexpr DialogFont kKnownFonts[] = {
    {"MS Shell Dlg", 8},
    {"MS UI Gothic", 9},
};

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// MulDiv: rounded half away from zero.
LONG Scale(LONG units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

std::span<const DialogFont> KnownDialogFonts() { return kKnownFonts; }

bool IsKnownDialogFont(const char* fontName, WORD pointSize) {
  if (fontName == nullptr) return false;
  for (const DialogFont& font : kKnownFonts) {
    if (font.name == fontName && font.pointSize == pointSize) return true;
  }
  return false;
}

BaseUnits MeasureDialogFont(std::string_view fontName, WORD pointSize) {
  // A label in the font's style class takes the face and size the
  // dialog's texts are drawn in.
  GtkWidget* label = gtk_label_new(nullptr);
  g_object_ref_sink(label);
  gtk_style_context_add_class(gtk_widget_get_style_context(label), DialogFontClass(fontName, pointSize).c_str());
  PangoLayout* layout = gtk_widget_create_pango_layout(label, kLetters);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  g_object_unref(label);
  constexpr int kLetterCount = sizeof(kLetters) - 1;
  // Rounded as Windows rounds the average: half of twice it, plus one.
  const int average = (width / (kLetterCount / 2) + 1) / 2;
  return {std::max(1, average), std::max(1, height)};
}

RECT DialogUnitsToPixels(const RECT& units, BaseUnits base) {
  return {Scale(units.left, base.x, 4), Scale(units.top, base.y, 8), Scale(units.right, base.x, 4),
          Scale(units.bottom, base.y, 8)};
}

}  // namespace win32::dialog_detail
