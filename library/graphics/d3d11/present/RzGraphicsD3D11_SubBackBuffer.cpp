/*
 * Creates, binds and releases an off-screen copy of the screen that drawing goes to instead of the
 * swap chain's buffer. Setup flushes pending draws, creates the textures and views, copies over
 * the picture so far and then points the state cache at the new target. All of it lives in
 * g_D3D11Screen, where a non-null subTexture marks the buffer as present for this code, the
 * present and the swap-chain window table. Release hands the main buffer back to the swap chain
 * before it drops the objects.
 */
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SubBackBuffer.h"

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

constexpr d3d11::D3D_FEATURE_LEVEL kFeatureLevel10_0 = 0xA000;
constexpr dxgi::DXGI_FORMAT kFormat = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;

// Passes exactly three integers, so each format string given here needs three %d in the order
// format, width, height.
void LogFailure(const char16_t* format, const D3D11ScreenState& s) {
  Log_Printf(format, static_cast<int>(kFormat), s.subWidth, s.subHeight);
}

// Serves both textures, which differ only in their sample description. Both bind flags are set
// because the screen is drawn into the buffer and later read as a texture by the present's copy.
d3d11::D3D11_TEXTURE2D_DESC TextureDesc(const D3D11ScreenState& s, dxgi::DXGI_SAMPLE_DESC samples) {
  return {static_cast<win32::UINT>(s.subWidth),
          static_cast<win32::UINT>(s.subHeight),
          1,
          1,
          kFormat,
          samples,
          d3d11::D3D11_USAGE_DEFAULT,
          d3d11::D3D11_BIND_SHADER_RESOURCE | d3d11::D3D11_BIND_RENDER_TARGET,
          0,
          0};
}

// What the swap chain's buffer shows goes into the new buffer, so that the
// switch loses nothing already drawn; the swap chain's buffer is cleared.
void CarryOverMainBuffer(D3D11ScreenState& s) {
  const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  if (main == nullptr || main->bufferTexture == nullptr) return;
  // The same rectangle is source and destination, so nothing is scaled: a 1920x1080 buffer and a
  // 640x480 screen copy the top left 640x480 one to one.
  const int width = std::min(static_cast<int>(main->bufferDesc.Width), s.subWidth);
  const int height = std::min(static_cast<int>(main->bufferDesc.Height), s.subHeight);
  const win32::RECT rect{0, 0, width, height};
  // subTargetView is made over the multisampled texture when there is one, so the texture passed
  // with it has to be that one too.
  d3d11::ID3D11Texture2D* target = s.subMultisampleTexture != nullptr ? s.subMultisampleTexture : s.subTexture;
  Graphics_D3D11_StretchTextureRect(main->bufferTexture, main->bufferResourceView, &rect, target, s.subTargetView,
                                    &rect, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
  const float black[4] = {0, 0, 0, 0};
  GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(main->bufferTargetView, black, 0);
}

}  // namespace

int Graphics_D3D11_SubBackBuffer_Setup() {
  D3D11ScreenState& s = g_D3D11Screen;
  if (s.subTexture != nullptr) return 0;
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  // Draws still held in a batch belong to the old target; they have to land there before
  // CarryOverMainBuffer copies it.
  Graphics_Hardware_FlushAll();
  // The size is kept in the state, since the present compares it with the swap chain's buffer to
  // decide whether to clear around the picture.
  Graphics_Screen_GetEffectiveSize(&s.subWidth, &s.subHeight);

  const GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  const bool multisampled = caps.screenMultisampleCount > 1 && g_D3D11FeatureLevel >= kFeatureLevel10_0;
  if (multisampled) {
    win32::UINT count = static_cast<win32::UINT>(caps.screenMultisampleCount);
    win32::UINT quality = static_cast<win32::UINT>(caps.screenMultisampleQuality);
    // Count and quality go in by address, and the pair as it stands after the call describes the
    // texture.
    GraphicsApi_ID3D11Device_FindMultisampleQuality(kFormat, &count, &quality, 0);
    const d3d11::D3D11_TEXTURE2D_DESC desc = TextureDesc(s, {count, quality});
    if (win32::FAILED(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &s.subMultisampleTexture))) {
      LogFailure(u"サブバックバッファマルチサンプリング用テクスチャの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d ", s);
      return -1;
    }
  }
  // Made with one sample even when multisampling is on: the present resolves the multisampled
  // texture into this one and stretches from here.
  const d3d11::D3D11_TEXTURE2D_DESC desc = TextureDesc(s, {1, 0});
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &s.subTexture))) {
    LogFailure(u"サブバックバッファ用テクスチャの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d ", s);
    return -1;
  }
  // The view's dimension has to agree with the texture's sample count, or Direct3D refuses to
  // create it.
  d3d11::D3D11_RENDER_TARGET_VIEW_DESC targetDesc{
      kFormat, multisampled ? d3d11::D3D11_RTV_DIMENSION_TEXTURE2DMS : d3d11::D3D11_RTV_DIMENSION_TEXTURE2D, {0}};
  d3d11::ID3D11Texture2D* target = multisampled ? s.subMultisampleTexture : s.subTexture;
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateRenderTargetView(target, &targetDesc, &s.subTargetView))) {
    LogFailure(u"サブバックバッファ用レンダーターゲットビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d ", s);
    return -1;
  }
  const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC resourceDesc{kFormat, d3d11::D3D11_SRV_DIMENSION_TEXTURE2D, {0, 1}};
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateShaderResourceView(s.subTexture, &resourceDesc, &s.subResourceView))) {
    LogFailure(u"サブバックバッファ用シェーダーリソースビューの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d ", s);
    return -1;
  }
  CarryOverMainBuffer(s);
  // The flag is raised for these two calls only; both get the texture actually drawn into,
  // multisampled or not.
  g_D3D11StateForceSet = 1;
  Graphics_D3D11_StateCache_SetMainBuffer(target, s.subTargetView);
  Graphics_D3D11_StateCache_SetRenderTarget(target, s.subTargetView, 0);
  g_D3D11StateForceSet = 0;
  return 0;
}

int Graphics_D3D11_SubBackBuffer_Release() {
  D3D11ScreenState& s = g_D3D11Screen;
  // The state cache must stop naming these objects before they are released. Without a subTexture,
  // Setup never reached the binding step, so there is nothing to withdraw.
  if (s.subTexture != nullptr) {
    const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
    Graphics_D3D11_StateCache_SetMainBuffer(main != nullptr ? main->bufferTexture : nullptr,
                                            main != nullptr ? main->bufferTargetView : nullptr);
  }
  if (s.subResourceView != nullptr) GraphicsApi_ID3D11ShaderResourceView_Release(s.subResourceView);
  if (s.subTargetView != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(s.subTargetView);
  if (s.subTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(s.subTexture);
  if (s.subMultisampleTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(s.subMultisampleTexture);
  // Cleared pointers let a later Setup start afresh and make a repeated release do nothing.
  s.subResourceView = nullptr;
  s.subTargetView = nullptr;
  s.subTexture = nullptr;
  s.subMultisampleTexture = nullptr;
  return 0;
}

int Graphics_D3D11_PrepareFullScreenBuffer() {
  if (Window_IsWindowed() == 0) Graphics_D3D11_SubBackBuffer_Setup();
  return 0;
}

}  // namespace RuZiv
