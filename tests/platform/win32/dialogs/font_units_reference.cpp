/*
 * Lays out the 52 Latin letters as one line of text with Pango and turns its pixel width and
 * height into a font's base units.
 */
#include "tests/platform/win32/dialogs/font_units_reference.h"

#include <gtk/gtk.h>

namespace test_support {

FontUnits DialogFontUnitsOf(const std::string& family, int points) {
  PangoFontDescription* font = nullptr;
  if (family.empty()) {
    gchar* desktop = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &desktop, nullptr);
    font = pango_font_description_from_string(desktop != nullptr ? desktop : "");
    g_free(desktop);
  } else {
    font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
  }
  pango_font_description_set_size(font, points * PANGO_SCALE);
  PangoContext* context = gdk_pango_context_get();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  g_object_unref(context);
  pango_font_description_free(font);
  // Dividing by 26 gives twice the average width, so adding one and halving rounds to nearest: 390
  // pixels give 15, then 8, for an average of 7.5.
  return {(width / 26 + 1) / 2, height};
}

}  // namespace test_support
