/*
 * Implements memory device contexts, and the making, selecting, querying and deleting of objects
 * that are looked up by handle. A context keeps both the handle and a shared pointer of its
 * selected font and bitmap: SelectObject returns the old handle, while the pointer keeps the
 * object itself alive. A bitmap counts its selections; CreateCompatibleDC, SelectObject and
 * DeleteDC keep that count, and DeleteObject refuses a bitmap while it is above zero.
 * CreateDIBSection checks the header before it makes a bitmap whose pixels the caller reaches
 * directly.
 */
#include "platform/gdi/dc.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/objects.h"
#include "platform/win32/windows/display_settings.h"

namespace gdi {
namespace {

// A section is made when either limit admits it: sides of up to 32768
// pixels, or pixels that take at most 2 GiB (so a row's bytes fit an int).
constexpr std::int64_t kMaxDibSide = 1 << 15;
constexpr std::int64_t kMaxDibBytes = 0x7FFFFFFF;

std::shared_ptr<DeviceContextObject> ContextOf(HDC dc) { return FindObjectOf<DeviceContextObject>(dc); }

bool ValidBitsPerPixel(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The limits are alternatives: 40000 x 1000 at 32 bits is too wide for the first, but takes
// 160,000,000 bytes and passes the second.
bool ValidDibSize(std::int64_t width, std::int64_t height, std::int64_t pitch) {
  if (width <= 0 || height <= 0) return false;
  return (width <= kMaxDibSide && height <= kMaxDibSide) || pitch * height <= kMaxDibBytes;
}

// The record's last field points into the bitmap object, so it is good only while that object
// lives.
BITMAP BitmapRecord(BitmapObject& bitmap) {
  return BITMAP{0,
                bitmap.width,
                bitmap.height,
                bitmap.pitch,
                1,
                static_cast<WORD>(bitmap.bitsPerPixel),
                bitmap.bits.data()};
}

}  // namespace

HDC CreateCompatibleDC(HDC /*dc*/) {
  auto context = std::make_shared<DeviceContextObject>();
  context->font = StockFont();
  context->selectedFont = FindObjectOf<FontObject>(context->font);
  context->bitmap = StockBitmap();
  context->selectedBitmap = FindObjectOf<BitmapObject>(context->bitmap);
  // Counted like any other selection, since the first SelectObject of a bitmap, or DeleteDC, takes
  // one away.
  ++context->selectedBitmap->selections;
  return static_cast<HDC>(RegisterObject(std::move(context)));
}

BOOL DeleteDC(HDC dc) {
  // gdi32 has one DeleteDC for every kind of device context: the display
  // contexts of CreateDCA belong to the win32 display stand-ins.
  const auto context = ContextOf(dc);
  if (context == nullptr) return win32::DeleteDC(dc);
  // Only a call that removes the handle goes on to lower the count, so a handle deleted twice
  // lowers it once.
  if (!UnregisterObject(dc)) return 0;
  --context->selectedBitmap->selections;
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  const auto context = ContextOf(dc);
  if (context == nullptr) return nullptr;
  // Fonts carry no selection count: one can be deleted while selected, and the context's shared
  // pointer keeps it alive.
  if (auto font = FindObjectOf<FontObject>(object); font != nullptr) {
    HGDIOBJ previous = context->font;
    context->font = object;
    context->selectedFont = std::move(font);
    return previous;
  }
  if (auto bitmap = FindObjectOf<BitmapObject>(object); bitmap != nullptr) {
    HGDIOBJ previous = context->bitmap;
    // Up before down, so that selecting the bitmap already selected leaves its count unchanged and
    // does not pass through zero.
    ++bitmap->selections;
    --context->selectedBitmap->selections;
    context->bitmap = object;
    context->selectedBitmap = std::move(bitmap);
    return previous;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  const auto found = FindObject(object);
  // Device contexts are refused because DeleteDC is what gives back the count on their bitmap.
  if (found == nullptr || ContextOf(static_cast<HDC>(object)) != nullptr) return 0;
  if (IsStockObject(object)) return 1;  // it stays
  const auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found);
  if (bitmap != nullptr && bitmap->selections > 0) return 0;
  UnregisterObject(object);
  return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<BrushObject>();
  brush->colour = color;
  return static_cast<HBRUSH>(RegisterObject(std::move(brush)));
}

bool SolidBrushColor(HGDIOBJ brush, COLORREF* color) {
  const auto found = FindObjectOf<BrushObject>(brush);
  if (found == nullptr) return false;
  *color = found->colour;
  return true;
}

int GetObjectW(HGDIOBJ object, int bufferSize, void* buffer) {
  // A font without a face falls through to GetObjectA, which knows bitmaps only and returns 0.
  if (auto font = FindObjectOf<FontObject>(object); font != nullptr && font->face != nullptr) {
    const int size = static_cast<int>(sizeof(LOGFONTW));
    if (buffer == nullptr) return size;
    if (bufferSize < size) return 0;
    std::memcpy(buffer, &font->face->Request(), sizeof(LOGFONTW));
    return size;
  }
  return GetObjectA(object, bufferSize, buffer);
}

int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer) {
  const auto bitmap = FindObjectOf<BitmapObject>(object);
  if (bitmap == nullptr) return 0;
  const int size = static_cast<int>(sizeof(BITMAP));
  if (buffer == nullptr) return size;
  if (bufferSize < size) return 0;
  const BITMAP record = BitmapRecord(*bitmap);
  std::memcpy(buffer, &record, sizeof(BITMAP));
  return size;
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD /*offset*/) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Widened before the sign is changed, as the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  const std::int64_t height = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
  // Row bits rounded up to 4 bytes: 3 pixels of 24 bits are 72 bits and give 12 bytes.
  const std::int64_t pitch = (std::int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
      !ValidBitsPerPixel(header.biBitCount) || !ValidDibSize(header.biWidth, height, pitch))
    return nullptr;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->width = header.biWidth;
  bitmap->height = static_cast<int>(height);
  bitmap->bitsPerPixel = header.biBitCount;
  bitmap->pitch = static_cast<int>(pitch);
  bitmap->topDown = header.biHeight < 0;
  if (header.biBitCount <= 8) {
    const std::size_t full = std::size_t{1} << header.biBitCount;
    const std::size_t used = header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full;
    bitmap->palette.assign(info->bmiColors, info->bmiColors + used);
  }
  // The caller may keep a raw pointer to these bytes, so the vector must not be resized
  // afterwards.
  bitmap->bits.assign(static_cast<std::size_t>(bitmap->pitch) * height, 0);
  if (bits != nullptr) *bits = bitmap->bits.data();
  return static_cast<HBITMAP>(RegisterObject(std::move(bitmap)));
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  const auto context = ContextOf(dc);
  // 0 is black, a valid previous colour, so failure needs a value of its own.
  if (context == nullptr) return static_cast<COLORREF>(CLR_INVALID);
  const COLORREF previous = context->textColor;
  context->textColor = color;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  const auto context = ContextOf(dc);
  if (context == nullptr) return static_cast<COLORREF>(CLR_INVALID);
  const COLORREF previous = context->backgroundColor;
  context->backgroundColor = color;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  const auto context = ContextOf(dc);
  if (context == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  const int previous = context->backgroundMode;
  context->backgroundMode = mode;
  return previous;
}

}  // namespace gdi
