#include "platform/win32/dib.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/dib_pixels.h"

namespace win32 {
namespace {

struct Section {
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  int bitCount = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bits;
  int selections = 0;
};

struct Context {
  Section* selected = nullptr;
};

// Every open context and section, by the handle handed out (its address).
struct Objects {
  std::mutex mutex;
  std::map<void*, std::unique_ptr<Context>> contexts;
  std::map<void*, std::unique_ptr<Section>> sections;
};

Objects& All() {
  static Objects objects;
  return objects;
}

template <typename T>
T* Find(std::map<void*, std::unique_ptr<T>>& map, void* handle) {
  const auto it = map.find(handle);
  return it == map.end() ? nullptr : it->second.get();
}

void WritePixel(Section* s, int x, int y, std::uint32_t rgb) {
  const int row = s->bottomUp ? s->height - 1 - y : y;
  std::uint8_t* p = s->bits.data() + static_cast<std::size_t>(row) * s->stride +
                    static_cast<std::size_t>(x) * (s->bitCount / 8);
  p[0] = static_cast<std::uint8_t>(rgb);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb >> 16);
}

}  // namespace

HDC CreateCompatibleDC(HDC /*dc*/) {
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  auto context = std::make_unique<Context>();
  void* handle = context.get();
  all.contexts.emplace(handle, std::move(context));
  return static_cast<HDC>(handle);
}

BOOL DeleteDC(HDC dc) {
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  Context* context = Find(all.contexts, dc);
  if (context == nullptr) return FALSE;
  if (context->selected != nullptr) --context->selected->selections;
  all.contexts.erase(dc);
  return TRUE;
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
  if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 ||
      height == 0) {
    return nullptr;
  }
  const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  if (stride * static_cast<std::size_t>(height) > 0x7FFFFFFF) return nullptr;
  auto created = std::make_unique<Section>();
  created->width = h.biWidth;
  created->height = static_cast<int>(height);
  created->bottomUp = h.biHeight > 0;
  created->bitCount = h.biBitCount;
  created->stride = stride;
  created->bits.assign(stride * static_cast<std::size_t>(height), 0);
  if (bits != nullptr) *bits = created->bits.data();
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  void* handle = created.get();
  all.sections.emplace(handle, std::move(created));
  return static_cast<HBITMAP>(handle);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  Context* context = Find(all.contexts, dc);
  Section* section = Find(all.sections, object);
  if (context == nullptr || (object != nullptr && section == nullptr)) return nullptr;
  Section* previous = context->selected;
  if (previous != nullptr) --previous->selections;
  if (section != nullptr) ++section->selections;
  context->selected = section;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  Section* section = Find(all.sections, object);
  if (section == nullptr || section->selections != 0) return FALSE;
  all.sections.erase(object);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  Objects& all = All();
  std::lock_guard lock(all.mutex);
  Section* section = Find(all.sections, object);
  if (section == nullptr || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bitmap{};
  bitmap.bmWidth = section->width;
  bitmap.bmHeight = section->height;
  bitmap.bmWidthBytes = static_cast<LONG>(section->stride);
  bitmap.bmPlanes = 1;
  bitmap.bmBitsPixel = static_cast<WORD>(section->bitCount);
  bitmap.bmBits = section->bits.data();
  std::memcpy(out, &bitmap, sizeof bitmap);
  return static_cast<int>(sizeof bitmap);
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT colorUse) {
  if (colorUse != DIB_RGB_COLORS || xSrc != 0 || ySrc != 0 || startScan != 0 || info == nullptr) return 0;
  const std::int64_t sourceHeight =
      info->bmiHeader.biHeight < 0 ? -std::int64_t{info->bmiHeader.biHeight} : info->bmiHeader.biHeight;
  if (lines < sourceHeight) return 0;
  std::vector<std::uint32_t> pixels;
  if (!ReadDibPixels(info, bits, &pixels)) return 0;
  const int sourceWidth = info->bmiHeader.biWidth;

  Objects& all = All();
  std::lock_guard lock(all.mutex);
  Context* context = Find(all.contexts, dc);
  if (context == nullptr || context->selected == nullptr) return 0;
  Section* target = context->selected;
  const std::int64_t w = std::min<std::int64_t>(width, sourceWidth);
  const std::int64_t h = std::min<std::int64_t>(height, sourceHeight);
  for (std::int64_t y = 0; y < h; ++y) {
    const std::int64_t ty = yDest + y;
    if (ty < 0 || ty >= target->height) continue;
    for (std::int64_t x = 0; x < w; ++x) {
      const std::int64_t tx = xDest + x;
      if (tx < 0 || tx >= target->width) continue;
      WritePixel(target, static_cast<int>(tx), static_cast<int>(ty),
                 pixels[static_cast<std::size_t>(y * sourceWidth + x)]);
    }
  }
  return static_cast<int>(sourceHeight);
}

}  // namespace win32
