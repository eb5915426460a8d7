#pragma once
// The GDI objects behind the handles: fonts, DIB sections and memory
// device contexts. A handle is valid from its creation to its deletion; a
// call with any other value fails instead of touching memory. A device
// context keeps the font selected into it alive; a bitmap selected into a
// device context cannot be deleted, as in GDI.

#include <atomic>
#include <memory>
#include <vector>

#include "platform/gdi/font_face.h"
#include "platform/gdi/types.h"

namespace gdi {

struct GdiObject {
  virtual ~GdiObject() = default;
};

struct FontObject : GdiObject {
  std::unique_ptr<FontFace> face;
};

struct BitmapObject : GdiObject {
  int width = 0;
  int height = 0;  // rows, positive
  int bitsPerPixel = 0;
  int pitch = 0;  // bytes per row, a multiple of 4
  bool topDown = false;
  std::vector<RGBQUAD> palette;
  std::vector<unsigned char> bits;
  // The memory device contexts it is selected into; while any, it cannot
  // be deleted.
  std::atomic<int> selections = 0;
  // The row at y (0 = top of the picture).
  unsigned char* Row(int y) {
    return bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * pitch;
  }
};

// A solid brush: the one colour it fills with.
struct BrushObject : GdiObject {
  COLORREF colour = 0;
};

struct DeviceContextObject : GdiObject {
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  std::shared_ptr<FontObject> selectedFont;
  std::shared_ptr<BitmapObject> selectedBitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
};

// Registers the object; its handle is its address.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
// Forgets the handle; false when it was not registered or is a stock object.
bool UnregisterObject(HGDIOBJ handle);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
bool IsStockObject(HGDIOBJ handle);

template <typename T>
std::shared_ptr<T> FindObjectOf(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}

// What a new memory device context has selected: a default font and a
// 1 x 1 bitmap, never deleted.
HGDIOBJ StockFont();
HGDIOBJ StockBitmap();

// The font selected into a memory device context, or null.
std::shared_ptr<FontObject> SelectedFont(HDC dc);

}  // namespace gdi
