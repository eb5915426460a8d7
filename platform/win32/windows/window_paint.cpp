/*
 * Draws into windows through SDL and keeps track of what needs repainting. InvalidateClient
 * gathers the area to repaint and posts WM_PAINT; BeginPaint hands that area out with the device
 * context. FillRect and StretchDIBits then draw through a renderer made on first use and set the
 * canvas's dirty flag. EndPaint presents the result through ShowCanvas, which skips a canvas
 * without that flag. All this state lives in the window's WindowRecord and is used under
 * sdl::Mutex(), which the user32 and gdi32 style functions lock themselves.
 */
#include "platform/win32/windows/window_paint.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_pixels.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {

using window_detail::FindRecord;
using window_detail::FindRecordOfDc;
using window_detail::WindowCanvas;
using window_detail::WindowRecord;

namespace window_detail {

// The handle is never followed as a pointer, only compared with the address of each record's
// dcToken. The registry holds records by unique_ptr, so that address stays the same while windows
// are added or removed.
WindowRecord* FindRecordOfDc(HDC dc) {
  if (dc == nullptr) return nullptr;
  for (auto& [handle, record] : TheRegistry().windows) {
    if (reinterpret_cast<HDC>(&record->canvas.dcToken) == dc) return record.get();
  }
  return nullptr;
}

void InvalidateClient(WindowRecord& record, const RECT* rect) {
  // ClientRectOf answers in screen coordinates, while paint areas count from the client area's own
  // corner.
  const RECT client = ClientRectOf(record);
  const RECT whole{0, 0, client.right - client.left, client.bottom - client.top};
  WindowCanvas& canvas = record.canvas;
  RECT area = rect != nullptr ? *rect : whole;
  // One bounding box stands for all pending areas: {0,0,10,10} joined with {50,50,60,60} gives
  // {0,0,60,60}, including the untouched part between them.
  if (canvas.paintPending) {
    area = {std::min(area.left, canvas.paintRect.left), std::min(area.top, canvas.paintRect.top),
            std::max(area.right, canvas.paintRect.right), std::max(area.bottom, canvas.paintRect.bottom)};
  }
  // Clipping comes after the union, so an area noted before the window shrank is trimmed to the
  // present size too.
  canvas.paintRect = {std::max(area.left, whole.left), std::max(area.top, whole.top),
                      std::min(area.right, whole.right), std::min(area.bottom, whole.bottom)};
  // The WM_PAINT already posted will do, since BeginPaint reads paintRect only when it runs and so
  // sees the enlarged area.
  if (canvas.paintPending) return;
  canvas.paintPending = true;
  PostToThread(record.threadId, MSG{record.handle, WM_PAINT, 0, 0, GetTickCount(), {0, 0}});
}

void ShowCanvas(WindowRecord& record) {
  WindowCanvas& canvas = record.canvas;
  if (!canvas.dirty || canvas.renderer == nullptr) return;
  SDL_RenderPresent(canvas.renderer);
  canvas.dirty = false;
}

void ReleaseCanvas(WindowRecord& record) {
  WindowCanvas& canvas = record.canvas;
  // The texture goes first: SDL_DestroyRenderer frees the textures of its renderer, so the pointer
  // would be stale afterwards.
  if (canvas.texture != nullptr) SDL_DestroyTexture(canvas.texture);
  if (canvas.renderer != nullptr) SDL_DestroyRenderer(canvas.renderer);
  // Null pointers make RendererOf and TextureFor create new objects if the window is drawn into
  // again.
  canvas.texture = nullptr;
  canvas.renderer = nullptr;
}

}  // namespace window_detail

namespace {

// The renderer of the window whose device context `dc` is, made at the
// first drawing; null for any other device context.
SDL_Renderer* RendererOf(HDC dc, WindowRecord** recordOut) {
  WindowRecord* record = FindRecordOfDc(dc);
  // A dialog or control has a view instead of an SDL window, so there is nothing to draw on. The
  // out parameter is not set here; callers must test the renderer before they use the record.
  if (record == nullptr || record->native == nullptr) return nullptr;
  WindowCanvas& canvas = record->canvas;
  // Software rendering gives the same pixels on every machine, so what a
  // window shows can be compared with what the layer drew.
  if (canvas.renderer == nullptr) canvas.renderer = SDL_CreateRenderer(record->native, -1, SDL_RENDERER_SOFTWARE);
  *recordOut = record;
  // Null when SDL could not create the renderer; the next drawing then tries again.
  return canvas.renderer;
}

// The SDL layout of rows that can be uploaded as they are, or 0.
Uint32 DirectFormat(const gdi::BITMAPINFOHEADER& header) {
  // A positive height means the bottom row is stored first, while a texture upload takes the top
  // row first.
  if (header.biHeight >= 0 || header.biPlanes != 1) return 0;
  DWORD masks[3] = {0, 0, 0};
  if (header.biCompression == gdi::BI_BITFIELDS) {
    std::memcpy(masks, reinterpret_cast<const BYTE*>(&header) + header.biSize, sizeof masks);
  } else if (header.biCompression != gdi::BI_RGB) {
    return 0;
  }
  const bool plain = header.biCompression == gdi::BI_RGB;
  // SDL's RGB888 uses 32 bits a pixel with the top byte unused, which is also the layout of a
  // plain 32-bit DIB.
  if (header.biBitCount == 32 && (plain || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)))
    return SDL_PIXELFORMAT_RGB888;
  // 5-6-5 needs explicit masks, because a 16-bit DIB without them is 5-5-5.
  if (header.biBitCount == 16 && !plain && masks[0] == 0xF800 && masks[1] == 0x7E0 && masks[2] == 0x1F)
    return SDL_PIXELFORMAT_RGB565;
  if (header.biBitCount == 16 && (plain || (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F)))
    return SDL_PIXELFORMAT_RGB555;
  return 0;
}

// How many fills a window keeps for SolidFillsOf: a window's borders are
// at most four strips, and the oldest fills go first.
constexpr std::size_t kRememberedFills = 16;

void RememberFill(WindowRecord& record, const RECT& rect, gdi::COLORREF colour) {
  WindowCanvas& canvas = record.canvas;
  const RECT client = window_detail::ClientRectOf(record);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Only the size counts: moving the window keeps the fills, resizing it drops them at the next
  // fill.
  if (width != canvas.fillsClientWidth || height != canvas.fillsClientHeight) {
    canvas.solidFills.clear();
    canvas.fillsClientWidth = width;
    canvas.fillsClientHeight = height;
  }
  // Only fully covered fills go. After {0,0,100,20}, a fill of {0,0,200,50} removes it, but
  // {50,0,200,50} leaves it, and the order of the list then settles the overlap.
  std::erase_if(canvas.solidFills, [&rect](const SolidFill& earlier) {
    return rect.left <= earlier.rect.left && rect.top <= earlier.rect.top && rect.right >= earlier.rect.right &&
           rect.bottom >= earlier.rect.bottom;
  });
  if (canvas.solidFills.size() == kRememberedFills) canvas.solidFills.erase(canvas.solidFills.begin());
  canvas.solidFills.push_back({rect, colour});
}

// Repeated copies of one size and format reuse the texture. After a failed creation the pointer is
// null, so the next call tries again even with equal measurements.
SDL_Texture* TextureFor(SDL_Renderer* renderer, WindowCanvas& canvas, Uint32 format, int width, int height) {
  if (canvas.texture == nullptr || canvas.textureFormat != format || canvas.textureWidth != width ||
      canvas.textureHeight != height) {
    if (canvas.texture != nullptr) SDL_DestroyTexture(canvas.texture);
    canvas.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    canvas.textureFormat = format;
    canvas.textureWidth = width;
    canvas.textureHeight = height;
  }
  return canvas.texture;
}

}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr || paint == nullptr) return nullptr;
  WindowCanvas& canvas = record->canvas;
  const RECT client = window_detail::ClientRectOf(*record);
  *paint = PAINTSTRUCT{};
  // The same address that FindRecordOfDc looks for.
  paint->hdc = reinterpret_cast<HDC>(&canvas.dcToken);
  paint->fErase = TRUE;
  paint->rcPaint = canvas.paintPending ? canvas.paintRect
                                       : RECT{0, 0, client.right - client.left, client.bottom - client.top};
  // Cleared before the caller draws, so an InvalidateRect during painting posts a new WM_PAINT.
  canvas.paintPending = false;
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* /*paint*/) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  window_detail::ShowCanvas(*record);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL /*erase*/) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  window_detail::InvalidateClient(*record, rect);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* /*rect*/) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr) return FALSE;
  // The whole mark goes, whatever the rectangle. A WM_PAINT already posted is not withdrawn here;
  // a BeginPaint answering it reports the whole client area.
  record->canvas.paintPending = false;
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = nullptr;
  SDL_Renderer* renderer = RendererOf(dc, &record);
  if (renderer == nullptr || rect == nullptr) return 0;
  // Zero is black, so the black stock brush needs no branch of its own.
  gdi::COLORREF colour = 0;
  if (brush == static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) {
    colour = 0xFFFFFF;
  } else if (brush != static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) && !gdi::SolidBrushColor(brush, &colour)) {
    return 0;
  }
  // Right and bottom are exclusive: {10,10,30,20} fills 20 by 10 pixels.
  const SDL_Rect area{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
  // An empty or inverted rectangle counts as success but is neither drawn nor remembered.
  if (area.w <= 0 || area.h <= 0) return 1;
  // COLORREF: red in the low byte.
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>(colour >> 8 & 0xFF),
                         static_cast<Uint8>(colour >> 16 & 0xFF), 255);
  SDL_RenderFillRect(renderer, &area);
  record->canvas.dirty = true;
  RememberFill(*record, *rect, colour);
  return 1;
}

std::vector<SolidFill> SolidFillsOf(HWND window) {
  std::lock_guard lock(sdl::Mutex());
  const WindowRecord* record = FindRecord(window);
  if (record == nullptr) return {};
  const WindowCanvas& canvas = record->canvas;
  const RECT client = window_detail::ClientRectOf(*record);
  // Old fills stay in the list until the next fill after a resize, so the size is checked here as
  // well.
  if (client.right - client.left != canvas.fillsClientWidth || client.bottom - client.top != canvas.fillsClientHeight)
    return {};
  return canvas.solidFills;
}

int SetStretchBltMode(HDC dc, int mode) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecordOfDc(dc);
  // Looks up the record directly, so setting the mode creates no renderer.
  if (record == nullptr || (mode != COLORONCOLOR && mode != HALFTONE)) return 0;
  const int previous = record->canvas.stretchMode;
  record->canvas.stretchMode = mode;
  return previous;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const gdi::BITMAPINFO* info, UINT usage, DWORD rop) {
  if (bits == nullptr || info == nullptr || usage != gdi::DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  const gdi::BITMAPINFOHEADER& header = info->bmiHeader;
  // Widened before negation, because the lowest 32-bit height has no positive 32-bit counterpart.
  const long long pictureHeight = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
  // The source must lie wholly inside the picture. The sums are 64-bit so that large offsets
  // cannot wrap, and a zero or negative biWidth fails here too.
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
      xSrc + static_cast<long long>(srcWidth) > header.biWidth || ySrc + static_cast<long long>(srcHeight) > pictureHeight)
    return 0;
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = nullptr;
  SDL_Renderer* renderer = RendererOf(dc, &record);
  if (renderer == nullptr) return 0;
  WindowCanvas& canvas = record->canvas;

  Uint32 format = DirectFormat(header);
  const BYTE* rows = static_cast<const BYTE*>(bits);
  long long pitch = 0;
  // Declared out here because `rows` may point into it until the upload is done.
  std::vector<std::uint32_t> converted;
  if (format != 0) {
    // DIB rows are padded to four bytes: 5 pixels of 16 bits are 80 bits, (80 + 31) / 32 * 4 = 12
    // bytes.
    pitch = (static_cast<long long>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    rows += ySrc * pitch + xSrc * (header.biBitCount / 8);
  } else {
    if (!gdi::ReadDibPixels(info, bits, &converted)) return 0;
    format = SDL_PIXELFORMAT_RGB888;
    pitch = static_cast<long long>(header.biWidth) * 4;
    rows = reinterpret_cast<const BYTE*>(converted.data()) + ySrc * pitch + xSrc * 4;
  }
  // The texture has the size of the source rectangle, not of the picture; the full pitch steps
  // over the rest of each row.
  SDL_Texture* texture = TextureFor(renderer, canvas, format, srcWidth, srcHeight);
  if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, rows, static_cast<int>(pitch)) != 0) return 0;
  // Set for each copy, since the texture may be reused after the mode has changed.
  SDL_SetTextureScaleMode(texture, canvas.stretchMode == HALFTONE ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const SDL_Rect destination{xDest, yDest, destWidth, destHeight};
  if (SDL_RenderCopy(renderer, texture, nullptr, &destination) != 0) return 0;
  canvas.dirty = true;
  // Source rows, not destination rows: 240 rows stretched to 480 return 240.
  return srcHeight;
}

bool ReadWindowPixels(HWND window, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  std::lock_guard lock(sdl::Mutex());
  WindowRecord* record = FindRecord(window);
  if (record == nullptr || record->canvas.renderer == nullptr) return false;
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(record->canvas.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // Rows are packed without padding, so the pitch below is w * 4. If the read fails, the vector
  // has already been resized but width and height are untouched.
  pixels->assign(static_cast<std::size_t>(w) * h, 0);
  if (SDL_RenderReadPixels(record->canvas.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), w * 4) != 0)
    return false;
  // The top byte carries no colour in this format; clearing it lets pixels be compared as plain
  // numbers.
  for (std::uint32_t& pixel : *pixels) pixel &= 0xFFFFFF;
  *width = w;
  *height = h;
  return true;
}

}  // namespace win32
