#pragma once
// A memory device context with a font selected, as the font code makes it;
// everything is released again at the end.

#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"

namespace gdi_test {

class FontDc {
 public:
  FontDc(const char16_t* face, int height, int weight = gdi::FW_NORMAL,
         gdi::BYTE charset = gdi::DEFAULT_CHARSET)
      : dc_(gdi::CreateCompatibleDC(nullptr)),
        font_(gdi::CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, charset, gdi::OUT_DEFAULT_PRECIS,
                               gdi::CLIP_DEFAULT_PRECIS, gdi::NONANTIALIASED_QUALITY, gdi::FIXED_PITCH,
                               face)),
        previous_(gdi::SelectObject(dc_, font_)) {}
  ~FontDc() {
    gdi::SelectObject(dc_, previous_);
    gdi::DeleteObject(font_);
    gdi::DeleteDC(dc_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  gdi::HDC dc() const { return dc_; }
  gdi::HFONT font() const { return font_; }

  gdi::TEXTMETRICW Metrics() const {
    gdi::TEXTMETRICW metrics{};
    gdi::GetTextMetricsW(dc_, &metrics);
    return metrics;
  }

 private:
  gdi::HDC dc_;
  gdi::HFONT font_;
  gdi::HGDIOBJ previous_;
};

inline constexpr gdi::MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

}  // namespace gdi_test
