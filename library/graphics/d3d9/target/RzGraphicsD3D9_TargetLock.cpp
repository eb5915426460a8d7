// Reading the Direct3D 9 draw target back: a rectangle of the screen or of
// a graph's texture made readable and described as a base image, and the
// colour of one pixel. The screen is locked in place only when the
// start-up timing found that faster; otherwise, as for every graph, the
// rectangle is copied into a drawable surface and from there into a
// system-memory surface of the pool, which is given back on unlock.

#include <cstdint>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/image/formats/RzHalfFloat.h"

namespace RuZiv {

// Makes target pixels readable by the CPU and records what is open, so that the unlock needs no
// arguments. LockTarget resolves the request to a surface and format, tries the lock in place
// where allowed, and otherwise goes through LockThroughMemorySurface. Both ways end in one
// BaseImage that points into the locked memory. The record has room for one lock at a time, so
// each successful lock must be followed by UnlockTarget before the next. ReadPixel uses the
// general draw-target lock on a one-pixel rectangle and converts the result to 8 bits per channel.
D3D9TargetLock g_D3D9TargetLock = {nullptr, -1, nullptr};

namespace {

// Where a lock reads from.
struct LockSource {
  d3d9::IDirect3DSurface9* surface = nullptr;
  int format = 0;
  // Set for the screen only; a graph keeps false and so takes the way through the copy.
  bool directLockAllowed = false;
};

// A request without a graph means the screen. For a graph, flags[1] picks the tile and
// surfaceIndex the surface within it.
bool SourceOf(const TargetLockRequest& request, LockSource* source) {
  if (request.graph == nullptr) {
    source->surface = Graphics_D3D9_ScreenSurface();
    source->format = g_D3D9DeviceInfo.backBufferFormat;
    source->directLockAllowed = g_D3D9DeviceInfo.backBufferReadByLock == 1;
    return source->surface != nullptr;
  }
  const GraphOriginalImage* original = request.graph->original;
  const int textureIndex = request.flags[1];
  // The hardware test comes before the tile count is read from the hardware part of the store.
  // With 4 tiles, indices 0 to 3 pass and 4 is refused.
  if (original == nullptr || original->request.hardware == 0 || textureIndex < 0 ||
      textureIndex >= original->store.hardware.tileCount) {
    return false;
  }
  const D3D9TextureData* data =
      Graphics_D3D9_TextureDataOf(&Graph_Tiles(request.graph->original)[textureIndex]);
  source->surface = Graphics_D3D9_GraphTargetSurface(data, request.surfaceIndex);
  source->format = Graphics_D3D9_FormatOf(original);
  return source->surface != nullptr;
}

void Release(d3d9::IDirect3DSurface9* surface) { GraphicsApi_IUnknown_Release(surface); }

// The rectangle copied into a pooled system-memory surface and locked
// there. 0, or -1 with nothing left open.
int LockThroughMemorySurface(const LockSource& source, const win32::RECT& rect, win32::DWORD flags,
                             d3d9::D3DLOCKED_RECT* locked) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  d3d9::IDirect3DSurface9* drawable = nullptr;
  // GetRenderTargetData needs a source that is a render target without multisampling and matches
  // the memory surface in size and format. This surface meets that and holds just the rectangle,
  // so no more than that is transferred. It need not be lockable, as only the memory surface is
  // locked.
  if (GraphicsApi_IDirect3DDevice9_CreateRenderTarget(
          static_cast<win32::UINT>(width), static_cast<win32::UINT>(height), source.format,
          d3d9::D3DMULTISAMPLE_NONE, 0, win32::FALSE, &drawable, nullptr) < 0) {
    Log_Add(u"バックバッファロック用描画可能サーフェスの作成に失敗しました\n");
    return -1;
  }
  const int index = Graphics_D3D9_WaitForMemorySurface(width, height, source.format, 0);
  if (index < 0) {
    Log_Add(u"バックバッファロック用システムメモリサーフェスの作成に失敗しました\n");
    Release(drawable);
    return -1;
  }
  d3d9::IDirect3DSurface9* memory = g_D3D9MemorySurfaces.entries[index].surface;
  const win32::RECT whole{0, 0, width, height};
  // Both rectangles have the same size, so nothing is scaled and no filter is needed.
  if (GraphicsApi_IDirect3DDevice9_StretchRect(source.surface, &rect, drawable, &whole, d3d9::D3DTEXF_NONE) <
      0) {
    Release(drawable);
    Graphics_D3D9_MemorySurface_Unuse(index, 0);
    return -1;
  }
  GraphicsApi_IDirect3DDevice9_GetRenderTargetData(drawable, memory);
  // No rectangle is given because the surface holds only the wanted part: its first pixel is the
  // rectangle's top left corner.
  const win32::HRESULT result = GraphicsApi_IDirect3DSurface9_LockRect(memory, locked, nullptr, flags);
  // The copy is done, so the drawable surface goes whether or not the lock succeeded.
  Release(drawable);
  if (result < 0) {
    Graphics_D3D9_MemorySurface_Unuse(index, 0);
    return -1;
  }
  // Recorded only once the lock holds, so a failed attempt leaves nothing for UnlockTarget to
  // close.
  g_D3D9TargetLock.memorySurface = memory;
  g_D3D9TargetLock.memorySurfaceIndex = index;
  return 0;
}

int FloatChannel(float value) {
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
  // Further down the fraction is cut off: 0.5 gives 127.5 and so 127.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<int>(value * 255.0f);
}

// Channel `index` of a floating-point pixel; a channel the format lacks
// reads as 1.0, one of a width other than 16 or 32 bits as 0.
float FloatChannelValue(const ColorFormat& format, const std::uint8_t* pixel, int index) {
  // A format with red alone therefore reads green and blue as 255 after FloatChannel.
  if (index >= format.channelCount) return 1.0f;
  if (format.bitsPerChannel == 16) {
    std::uint16_t half = 0;
    // Copied bytewise because the pixel pointer has no promised alignment. Channel 1 of a 16-bit
    // format starts at byte 2.
    std::memcpy(&half, pixel + index * 2, 2);
    return HalfToFloat(half);
  }
  if (format.bitsPerChannel == 32) {
    float value = 0.0f;
    std::memcpy(&value, pixel + index * 4, 4);
    return value;
  }
  return 0.0f;
}

// Looks only at the first pixel of the image. An integer format that is neither 2 nor 4 bytes wide
// leaves all three channels at 0.
void ReadPixel(const BaseImage& image, int* red, int* green, int* blue) {
  const ColorFormat& format = image.format;
  *red = *green = *blue = 0;
  if (format.isFloat != 0) {
    *red = FloatChannel(FloatChannelValue(format, image.pixels, 0));
    *green = FloatChannel(FloatChannelValue(format, image.pixels, 1));
    *blue = FloatChannel(FloatChannelValue(format, image.pixels, 2));
    return;
  }
  std::uint32_t pixel = 0;
  if (format.bytesPerPixel == 2) {
    std::uint16_t value = 0;
    std::memcpy(&value, image.pixels, 2);
    pixel = value;
  } else if (format.bytesPerPixel == 4) {
    std::memcpy(&pixel, image.pixels, 4);
  } else {
    return;
  }
  int alpha = 0;
  ColorFormat_UnpackColor(&format, pixel, red, green, blue, &alpha);
}

}  // namespace

int Graphics_D3D9_LockTarget(const TargetLockRequest* request) {
  if (g_D3D9Device == nullptr || request == nullptr || request->image == nullptr) return -1;
  Graphics_D3D9_Target_Begin();
  LockSource source;
  if (!SourceOf(*request, &source)) return -1;
  // Looked up before anything is locked, so an unknown format can return without cleaning up.
  const ColorFormat* format = Graphics_D3D9_GetColorDataFromD3DFormat(source.format);
  if (format == nullptr) return -1;
  const win32::RECT& rect = request->rect;
  const win32::DWORD flags = request->flags[0] != 0 ? d3d9::D3DLOCK_READONLY : 0;
  d3d9::D3DLOCKED_RECT locked{};
  bool lockedInPlace = false;
  // A refused lock in place is no error yet: the copy below is tried next.
  if (source.directLockAllowed &&
      GraphicsApi_IDirect3DSurface9_LockRect(source.surface, &locked, &rect, flags) >= 0) {
    g_D3D9TargetLock.directSurface = source.surface;
    lockedInPlace = true;
  }
  if (!lockedInPlace && LockThroughMemorySurface(source, rect, flags, &locked) < 0) return -1;

  BaseImage& image = *request->image;
  // Clears whatever the caller's image held, so no old field is left beside the new ones.
  image = BaseImage{};
  image.format = *format;
  image.width = rect.right - rect.left;
  image.height = rect.bottom - rect.top;
  // Rows may be padded, so a reader has to step by this pitch and not by width times pixel size.
  image.pitch = locked.Pitch;
  // Points into the locked surface and is valid only until UnlockTarget.
  image.pixels = static_cast<std::uint8_t*>(locked.pBits);
  return 0;
}

// Closes whichever way the lock was opened and clears its record, so a second call finds nothing
// and still returns 0.
int Graphics_D3D9_UnlockTarget() {
  D3D9TargetLock& lock = g_D3D9TargetLock;
  if (lock.memorySurface != nullptr) {
    GraphicsApi_IDirect3DSurface9_UnlockRect(lock.memorySurface);
    // The pool releases it after it has lain unused for a while.
    Graphics_D3D9_MemorySurface_Unuse(lock.memorySurfaceIndex, 0);
    lock.memorySurfaceIndex = -1;
    lock.memorySurface = nullptr;
  } else if (lock.directSurface != nullptr) {
    GraphicsApi_IDirect3DSurface9_UnlockRect(lock.directSurface);
    lock.directSurface = nullptr;
  }
  return 0;
}

bool Graphics_D3D9_ReadPixel(int x, int y, unsigned int* rgb) {
  if (g_D3D9Device == nullptr) return false;
  Graphics_D3D9_Target_Begin();
  const win32::RECT rect{x, y, x + 1, y + 1};
  BaseImage image{};
  // On failure the caller's rgb is left as it was.
  if (Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0) < 0) return false;
  int red = 0;
  int green = 0;
  int blue = 0;
  // Has to come before the unlock, since image.pixels points into the locked memory.
  ReadPixel(image, &red, &green, &blue);
  Graphics_DrawTarget_Unlock();
  *rgb = static_cast<unsigned int>(red & 0xFF) << 16 | static_cast<unsigned int>(green & 0xFF) << 8 |
         static_cast<unsigned int>(blue & 0xFF);
  return true;
}

// Red 18, green 52 and blue 86 pack to 0x123456 and come back as 0xFF123456; a failed read gives
// kGraphicsPixelUnread.
unsigned int Graphics_D3D9_GetPixel(int x, int y) {
  unsigned int rgb = 0;
  if (!Graphics_D3D9_ReadPixel(x, y, &rgb)) return kGraphicsPixelUnread;
  // The pixel's own alpha is not returned.
  return 0xFF000000u | rgb;
}

}  // namespace RuZiv
