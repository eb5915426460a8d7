// Chooses how the back end reads the back buffer: by locking it, or by
// copying it into a render target and fetching that; whichever copies a
// square of it faster on this device.

#include <cstdint>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzClock.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"

namespace RuZiv {

namespace {

// Times two ways of copying a square of the back buffer into system memory and records the faster
// one in the device info. Each pass runs both routes into the same kind of destination, first a
// direct lock, then a temporary render target that is fetched and locked. Every pass overwrites
// the times of the one before, so the last pass decides. The render-target route is the default
// and stays chosen when either time is missing.
constexpr int kPasses = 3;
constexpr std::int64_t kNotMeasured = -1;

// Owns its surface and any lock on it. The destructor unlocks before releasing, which lets the
// timing code return early at any point without cleaning up by hand.
struct SystemSurface {
  d3d9::IDirect3DSurface9* surface = nullptr;
  d3d9::D3DLOCKED_RECT locked{};
  bool isLocked = false;

  ~SystemSurface() {
    if (isLocked) GraphicsApi_IDirect3DSurface9_UnlockRect(surface);
    if (surface != nullptr) GraphicsApi_IUnknown_Release(surface);
  }
  bool Make(int side, int format) {
    if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
            static_cast<win32::UINT>(side), static_cast<win32::UINT>(side), format, d3d9::D3DPOOL_SYSTEMMEM,
            &surface, nullptr))) {
      // Null keeps the destructor from releasing a surface that was not made.
      surface = nullptr;
      return false;
    }
    return true;
  }
  bool Lock(const win32::RECT& square) {
    isLocked = win32::SUCCEEDED(GraphicsApi_IDirect3DSurface9_LockRect(surface, &locked, &square, d3d9::D3DLOCK_READONLY));
    return isLocked;
  }
};

// Rows are stepped by each surface's own pitch, which may be larger than rowBytes because of
// padding, so one copy of the whole block would not do.
void CopyRows(const d3d9::D3DLOCKED_RECT& from, const d3d9::D3DLOCKED_RECT& to, int side, int rowBytes) {
  for (int y = 0; y < side; ++y)
    std::memcpy(static_cast<std::uint8_t*>(to.pBits) + static_cast<std::ptrdiff_t>(y) * to.Pitch,
                static_cast<const std::uint8_t*>(from.pBits) + static_cast<std::ptrdiff_t>(y) * from.Pitch,
                static_cast<std::size_t>(rowBytes));
}

// The result is in raw clock counts; they are compared as they are and converted to nanoseconds
// just for the log.
std::int64_t Elapsed(std::uint64_t start) { return static_cast<std::int64_t>(Clock_GetRawCount() - start); }

// One pass: the lock time and the render-target time, each kNotMeasured
// from the first failure on.
void TimeOnePass(int side, int format, int rowBytes, std::int64_t* lockTime, std::int64_t* targetTime) {
  *lockTime = *targetTime = kNotMeasured;
  const win32::RECT square{0, 0, side, side};
  SystemSurface destination;
  // The destination is made and locked before the clock starts, so its cost counts against neither
  // route.
  if (!destination.Make(side, format) || !destination.Lock(square)) return;

  std::uint64_t start = Clock_GetRawCount();
  d3d9::D3DLOCKED_RECT back{};
  if (win32::FAILED(GraphicsApi_IDirect3DSurface9_LockRect(g_D3D9BackBuffer, &back, &square, d3d9::D3DLOCK_READONLY)))
    return;
  CopyRows(back, destination.locked, side, rowBytes);
  GraphicsApi_IDirect3DSurface9_UnlockRect(g_D3D9BackBuffer);
  *lockTime = Elapsed(start);

  // This time includes making and releasing the temporary target and making the surface it is
  // fetched into, not just the copying.
  start = Clock_GetRawCount();
  d3d9::IDirect3DSurface9* target = nullptr;
  if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(static_cast<win32::UINT>(side),
                                                                    static_cast<win32::UINT>(side), format,
                                                                    d3d9::D3DMULTISAMPLE_NONE, 0, 0, &target,
                                                                    nullptr)))
    return;
  SystemSurface fetched;
  // The order matters: GetRenderTargetData needs a system-memory surface of the target's size and
  // format, and the pixels can be locked only once fetched. The first failure skips the rest.
  const bool copied =
      fetched.Make(side, format) &&
      win32::SUCCEEDED(GraphicsApi_IDirect3DDevice9_StretchRect(g_D3D9BackBuffer, &square, target, &square, 0)) &&
      win32::SUCCEEDED(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target, fetched.surface)) &&
      fetched.Lock(square);
  if (copied) CopyRows(fetched.locked, destination.locked, side, rowBytes);
  // Released whether or not the copy worked; on failure targetTime keeps kNotMeasured.
  GraphicsApi_IUnknown_Release(target);
  if (copied) *targetTime = Elapsed(start);
}

}  // namespace

// The back buffer must exist by now, since the passes lock it and copy from it.
void Graphics_D3D9_ChooseBackBufferRead() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  info.backBufferReadByLock = 0;
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // Halved until the square fits the screen: 640x480 keeps 256, 320x200 gives 128. A size of zero
  // ends at 0 and nothing is measured.
  int side = 256;
  while (side > width || side > height) side /= 2;
  const ColorFormat* layout = Graphics_D3D9_GetColorDataFromD3DFormat(info.backBufferFormat);
  std::int64_t lockTime = kNotMeasured;
  std::int64_t targetTime = kNotMeasured;
  if (layout != nullptr && side > 0) {
    for (int pass = 0; pass < kPasses; ++pass)
      TimeOnePass(side, info.backBufferFormat, side * layout->bytesPerPixel, &lockTime, &targetTime);
  }
  if (lockTime == kNotMeasured || targetTime == kNotMeasured) {
    Log_Add(u"バックバッファはロックできません\n");
    return;
  }
  Log_Printf(u"バックバッファロック転送の時間:%dnsec  一時的な描画可能バッファを使用した転送の時間:%dnsec",
             static_cast<int>(Clock_CountToNanoseconds(static_cast<std::uint64_t>(lockTime))),
             static_cast<int>(Clock_CountToNanoseconds(static_cast<std::uint64_t>(targetTime))));
  // A tie goes to the render target.
  if (lockTime < targetTime) {
    info.backBufferReadByLock = 1;
    Log_Add(u"バックバッファロックを使用します\n");
  } else {
    Log_Add(u"バックバッファロックを使用しません\n");
  }
}

}  // namespace RuZiv
