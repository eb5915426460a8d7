// Reading a texture back into memory: the requested level copied (resolved
// first when the texture is multisampled or has several subresources) into
// a staging texture that stays mapped until the front end unlocks, and the
// one-pixel read built on it.

#include <cmath>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/formats/RzHalfFloat.h"

namespace RuZiv {

// Copies a texture from the device into a staging texture and gives the caller an image that
// points straight into the mapped memory. LockTarget chooses the source, a graph's texture or the
// current screen, and ReadbackTexture_Setup copies and maps it. The pixels stay valid only until
// UnlockTarget unmaps and releases the staging texture. This one record holds that texture for
// LockTarget, so each lock has to be ended before the next one begins.
D3D11ReadbackRecord g_D3D11Readback{};

namespace {

constexpr win32::HRESULT kOk = 0;
// D3D11_CPU_ACCESS_READ, without which a staging texture cannot be mapped for reading.
constexpr d3d11::UINT kCpuRead = 0x20000;

// Takes only the format from the source and always makes one level, one slice and one sample, with
// no bind flags, as a staging texture requires. The caller owns the result and must release it; a
// failed creation gives null.
d3d11::ID3D11Texture2D* SingleLevelTexture(const d3d11::D3D11_TEXTURE2D_DESC& from, int width, int height, int usage,
                                          d3d11::UINT cpuAccess) {
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(width);
  desc.Height = static_cast<d3d11::UINT>(height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = from.Format;
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{1, 0};
  desc.Usage = usage;
  desc.CPUAccessFlags = cpuAccess;
  d3d11::ID3D11Texture2D* texture = nullptr;
  return GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &texture) == kOk ? texture : nullptr;
}

// 0-255 from a float channel: cut toward zero inside, held at the ends.
int FloatChannel(float value) {
  // Written as a negated comparison so that NaN also ends up as 0. Inside the range the fraction
  // is dropped: 0.5 gives 127.5 and so 127, and only 1.0 or more reaches 255.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<int>(value * 255.0f);
}

// Any width other than 16 bits is read as a 32-bit float. The bytes are copied out because the
// pixel pointer carries no promise of alignment.
float ReadFloatChannel(const std::uint8_t* pixel, int index, int bits) {
  if (bits == 16) {
    std::uint16_t half = 0;
    std::memcpy(&half, pixel + index * 2, 2);
    return HalfToFloat(half);
  }
  float value = 0;
  std::memcpy(&value, pixel + index * 4, 4);
  return value;
}

}  // namespace

// An active sub target goes before the main window's buffer. The returned texture and view are
// borrowed: no reference is added, so the caller must not release them.
d3d11::ID3D11Texture2D* Graphics_D3D11_ScreenTexture(d3d11::ID3D11ShaderResourceView** view) {
  D3D11ScreenState& s = g_D3D11Screen;
  if (s.subTargetView != nullptr) {
    if (s.subMultisampleTexture != nullptr) {
      d3d11::D3D11_TEXTURE2D_DESC desc{};
      GraphicsApi_ID3D11Texture2D_GetDesc(s.subTexture, &desc);
      // Drawing went into the multisampled texture, so the plain one holds old contents until this
      // resolve.
      GraphicsApi_ID3D11DeviceContext_ResolveSubresource(s.subTexture, 0, s.subMultisampleTexture, 0, desc.Format);
    }
    if (view != nullptr) *view = s.subResourceView;
    return s.subTexture;
  }
  D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  if (main == nullptr) return nullptr;
  if (view != nullptr) *view = main->bufferResourceView;
  return main->bufferTexture;
}

// On success the staging texture stays mapped in the record and the image points into it. On
// failure nothing is left held, and the image is not written. A null rectangle means the whole
// level.
int Graphics_D3D11_ReadbackTexture_Setup(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* /*view*/,
                                         int arraySlice, int mipLevel, const win32::RECT* rect, BaseImage* image,
                                         D3D11ReadbackRecord* record) {
  if (g_D3D11Device == nullptr || texture == nullptr || image == nullptr || record == nullptr) return -1;
  // Batched 2D draws have to reach the texture before it is copied, or the read would miss them.
  Graphics_D3D11_FlushBatch(-1, 0);
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  GraphicsApi_ID3D11Texture2D_GetDesc(texture, &desc);
  const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(desc.Format);
  if (format == nullptr) return -1;
  int width = 0;
  int height = 0;
  Graphics_MipSize(static_cast<int>(desc.Width), static_cast<int>(desc.Height), mipLevel, &width, &height);
  const win32::RECT whole{0, 0, width, height};
  const win32::RECT area = rect != nullptr ? *rect : whole;
  // Right and bottom are exclusive: on a level 640 wide, right may be 640 but not 641. A rectangle
  // that is empty or reaches outside is refused, not clipped.
  if (area.left < 0 || area.top < 0 || area.right > width || area.bottom > height || area.left >= area.right ||
      area.top >= area.bottom) {
    return -1;
  }

  d3d11::ID3D11Texture2D* resolved = nullptr;
  // CopyResource needs both textures to match in size, format, samples and number of subresources,
  // which a single-level staging texture does not do for these sources. An intermediate texture
  // holds just the wanted subresource.
  if (desc.SampleDesc.Count > 1 || desc.ArraySize > 1 || desc.MipLevels > 1) {
    resolved = SingleLevelTexture(desc, width, height, d3d11::D3D11_USAGE_DEFAULT, 0);
    if (resolved == nullptr) {
      Log_Add(u"ダウンサンプリング用テクスチャの作成に失敗しました\n");
      return -1;
    }
    // Subresources are numbered level by level within each slice: with 4 levels, slice 2 and level
    // 1 give 2 * 4 + 1 = 9.
    GraphicsApi_ID3D11DeviceContext_ResolveSubresource(
        resolved, 0, texture, static_cast<d3d11::UINT>(arraySlice) * desc.MipLevels + static_cast<d3d11::UINT>(mipLevel),
        desc.Format);
  }
  // The staging texture covers the whole level even for a small rectangle; the rectangle is
  // applied later by moving the pixel pointer.
  record->staging = SingleLevelTexture(desc, width, height, d3d11::D3D11_USAGE_STAGING, kCpuRead);
  if (record->staging == nullptr) {
    Log_Add(u"描画対象バッファ読み取り用のテクスチャの作成に失敗しました\n");
    if (resolved != nullptr) GraphicsApi_ID3D11Texture2D_Release(resolved);
    return -1;
  }
  GraphicsApi_ID3D11DeviceContext_CopyResource(record->staging, resolved != nullptr ? resolved : texture);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  const win32::HRESULT mappedResult =
      GraphicsApi_ID3D11DeviceContext_Map(record->staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped);
  // Released on success and failure alike, as the staging texture has its own copy by now.
  if (resolved != nullptr) GraphicsApi_ID3D11Texture2D_Release(resolved);
  if (mappedResult != kOk) {
    Log_Add(u"描画対象バッファ読み取り用のテクスチャのマッピングに失敗しました\n");
    // The pointer is cleared as well, so a later UnlockTarget does not try to unmap a texture that
    // is gone.
    GraphicsApi_ID3D11Texture2D_Release(record->staging);
    record->staging = nullptr;
    return -1;
  }
  *image = BaseImage{};
  image->format = *format;
  image->width = area.right - area.left;
  image->height = area.bottom - area.top;
  image->pitch = static_cast<int>(mapped.RowPitch);
  // Moves the pointer to the rectangle's top-left pixel while the pitch stays that of the full
  // level. With a RowPitch of 2560, 4 bytes per pixel, top 3 and left 10, the offset is 3 * 2560 +
  // 40 = 7720 bytes.
  image->pixels = static_cast<std::uint8_t*>(mapped.pData) + static_cast<std::ptrdiff_t>(area.top) * mapped.RowPitch +
                  static_cast<std::ptrdiff_t>(area.left) * format->bytesPerPixel;
  return 0;
}

namespace {

// Texture entry `index` of a hardware graph's image, or null.
D3D11TextureData* TextureEntryOf(const GraphHandleData& graph, int index) {
  GraphOriginalImage* original = graph.original;
  // The hardware flag is tested before the hardware part of the store is read for the tile count.
  if (original == nullptr || original->request.hardware == 0 || index < 0 ||
      index >= original->store.hardware.tileCount)
    return nullptr;
  return Graphics_D3D11_TextureDataOf(&Graph_Tiles(original)[index]);
}

}  // namespace

int Graphics_D3D11_LockTarget(const TargetLockRequest* request) {
  if (g_D3D11Device == nullptr || request == nullptr) return -1;
  // The read sees everything asked for so far, a model left pending too.
  Graphics_Hardware_FlushAll();
  d3d11::ID3D11Texture2D* texture = nullptr;
  d3d11::ID3D11ShaderResourceView* view = nullptr;
  if (request->graph != nullptr) {
    // The second flag selects which of the graph's textures is read. When there is none, the
    // texture stays null and the lock fails below like any other error.
    D3D11TextureData* data = TextureEntryOf(*request->graph, request->flags[1]);
    if (data != nullptr) {
      texture = data->texture;
      view = data->resourceView;
    }
  } else {
    texture = Graphics_D3D11_ScreenTexture(&view);
  }
  if (texture == nullptr ||
      Graphics_D3D11_ReadbackTexture_Setup(texture, view, request->surfaceIndex, request->mipLevel, &request->rect,
                                           request->image, &g_D3D11Readback) < 0) {
    Log_Add(u"描画対象バッファのロックに失敗しました\n");
    return -1;
  }
  return 0;
}

// Calling this without a lock does nothing and still returns 0. Unmapping comes before the release
// because it needs the texture alive.
int Graphics_D3D11_UnlockTarget() {
  if (g_D3D11Readback.staging != nullptr) {
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(g_D3D11Readback.staging, 0, 0);
    GraphicsApi_ID3D11Texture2D_Release(g_D3D11Readback.staging);
    g_D3D11Readback.staging = nullptr;
  }
  return 0;
}

unsigned int Graphics_D3D11_GetPixel(int x, int y) {
  if (g_D3D11Device == nullptr) return kGraphicsPixelUnread;
  Graphics_D3D11_FlushBatch(-1, 0);
  // A rectangle of one pixel, so the locked image has its pixel at 0, 0 whatever x and y were.
  const win32::RECT rect{x, y, x + 1, y + 1};
  BaseImage image{};
  if (Graphics_DrawTarget_LockRead(&rect, &image, -1, 0, 0, 0, 0) < 0) return kGraphicsPixelUnread;
  int red = 0;
  int green = 0;
  int blue = 0;
  const ColorFormat& f = image.format;
  // Float formats need their own conversion, which holds values above 1.0 at 255. The rest are
  // unpacked by BaseImage_GetPixel.
  if (f.isFloat != 0) {
    // Channels the format lacks read as 1.0.
    const float r = f.channelCount > 0 ? ReadFloatChannel(image.pixels, 0, f.bitsPerChannel) : 1.0f;
    const float g = f.channelCount > 1 ? ReadFloatChannel(image.pixels, 1, f.bitsPerChannel) : 1.0f;
    const float b = f.channelCount > 2 ? ReadFloatChannel(image.pixels, 2, f.bitsPerChannel) : 1.0f;
    red = FloatChannel(r);
    green = FloatChannel(g);
    blue = FloatChannel(b);
  } else {
    BaseImage_GetPixel(&image, 0, 0, &red, &green, &blue, nullptr);
  }
  // Only now, with the channels copied out, may the lock end, since the image points into the
  // locked memory.
  Graphics_DrawTarget_Unlock();
  // Alpha is set to 255 whatever the target holds: red 255, green 128 and blue 0 give 0xFFFF8000.
  return 0xFF000000u | static_cast<unsigned int>(red) << 16 | static_cast<unsigned int>(green) << 8 |
         static_cast<unsigned int>(blue);
}

}  // namespace RuZiv
