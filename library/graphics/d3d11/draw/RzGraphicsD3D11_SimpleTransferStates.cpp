// The fixed state objects of the simple transfer pass.

#include <cfloat>

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// Starts zeroed, because a null slot is what tells the create function that an object still has to
// be made.
D3D11SimpleTransfer g_D3D11SimpleTransfer = {};

namespace {

// Result is source times one plus destination times zero, so the source replaces what was there,
// alpha included. Write mask 15 lets all four channels through.
d3d11::D3D11_BLEND_DESC CopyBlend() {
  d3d11::D3D11_BLEND_DESC desc{};
  for (d3d11::D3D11_RENDER_TARGET_BLEND_DESC& target : desc.RenderTarget) {
    target = {1, d3d11::D3D11_BLEND_ONE, d3d11::D3D11_BLEND_ZERO, d3d11::D3D11_BLEND_OP_ADD,
              d3d11::D3D11_BLEND_ONE, d3d11::D3D11_BLEND_ZERO, d3d11::D3D11_BLEND_OP_ADD, 15};
  }
  return desc;
}

d3d11::D3D11_BLEND_DESC AlphaBlend() {
  d3d11::D3D11_BLEND_DESC desc = CopyBlend();
  // Only target 0 changes: the zeroed descriptor leaves independent blending off, so D3D11 applies
  // entry 0 to all targets. Alpha is weighted like colour: source alpha 0.5 over destination alpha
  // 1.0 leaves 0.5 * 0.5 + 1.0 * 0.5 = 0.75.
  desc.RenderTarget[0] = {1, d3d11::D3D11_BLEND_SRC_ALPHA, d3d11::D3D11_BLEND_INV_SRC_ALPHA, d3d11::D3D11_BLEND_OP_ADD,
                          d3d11::D3D11_BLEND_SRC_ALPHA, d3d11::D3D11_BLEND_INV_SRC_ALPHA, d3d11::D3D11_BLEND_OP_ADD, 15};
  return desc;
}

d3d11::D3D11_SAMPLER_DESC Sampler(int filter, int address) {
  // One address mode serves u, v and w. The LOD range is left wide open, and the anisotropy of 16
  // has no effect with the point and linear filters used here.
  return {filter, address, address, address, 0.0f, 16, d3d11::D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, -FLT_MAX, FLT_MAX};
}

// Logs only on failure, so a caller can test and report in one condition.
bool Failed(win32::HRESULT result, const char16_t* failureText) {
  if (!win32::FAILED(result)) return false;
  Log_Add(failureText);
  return true;
}

}  // namespace

// Stops at the first failure. What was made before it stays in its slot until the release function
// is called.
int Graphics_D3D11_SimpleTransfer_CreateStates() {
  D3D11SimpleTransfer& t = g_D3D11SimpleTransfer;
  Log_Add(u"画像の単純転送処理の初期化... ");
  if (t.blends[0] == nullptr) {
    const d3d11::D3D11_BLEND_DESC copy = CopyBlend();
    if (Failed(GraphicsApi_ID3D11Device_CreateBlendState(&copy, &t.blends[0]),
               u"単純転送用の ID3D11BlendState の作成に失敗しました\n"))
      return -1;
    const d3d11::D3D11_BLEND_DESC alpha = AlphaBlend();
    if (Failed(GraphicsApi_ID3D11Device_CreateBlendState(&alpha, &t.blends[1]),
               u"単純アルファブレンド転送用の ID3D11BlendState の作成に失敗しました\n"))
      return -1;
  }
  struct SamplerRow {
    int filter;
    int address;
    const char16_t* failure;
  } const samplers[3] = {
      {0, 3, u"最近点サンプリング単純転送用の ID3D11SamplerState の作成に失敗しました\n"},
      {d3d11::D3D11_FILTER_MIN_MAG_MIP_LINEAR, 3, u"バイリニア補間単純転送用の ID3D11SamplerState の作成に失敗しました\n"},
      {0, d3d11::D3D11_TEXTURE_ADDRESS_WRAP,
       u"最近点サンプリング及びWRAP単純転送用の ID3D11SamplerState の作成に失敗しました\n"},
  };
  // Row i describes slot i, so the order must stay the one the transfer picks by: nearest,
  // bilinear, nearest with wrap. Address mode 3 is clamp.
  for (int i = 0; i < 3; ++i) {
    if (t.samplers[i] != nullptr) continue;
    const d3d11::D3D11_SAMPLER_DESC desc = Sampler(samplers[i].filter, samplers[i].address);
    if (Failed(GraphicsApi_ID3D11Device_CreateSamplerState(&desc, &t.samplers[i]), samplers[i].failure)) return -1;
  }
  if (t.rasterizer == nullptr) {
    // Back faces are culled with clockwise as front, so a quad's corners must run clockwise on
    // screen. The scissor test is off, so a scissor rectangle left on the device does not cut the
    // copy.
    const d3d11::D3D11_RASTERIZER_DESC desc{d3d11::D3D11_FILL_SOLID, d3d11::D3D11_CULL_BACK, 0, 0, 0.0f, 0.0f, 1, 0, 0, 0};
    if (Failed(GraphicsApi_ID3D11Device_CreateRasterizerState(&desc, &t.rasterizer),
               u"単純転送用の ID3D11RasterizerState の作成に失敗しました\n"))
      return -1;
  }
  if (t.depthStencil == nullptr) {
    const d3d11::D3D11_DEPTH_STENCILOP_DESC keep{d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_STENCIL_OP_KEEP,
                                                 d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_COMPARISON_ALWAYS};
    // Depth and stencil are both off, so the copy reaches every pixel of the quad whatever was
    // drawn before.
    const d3d11::D3D11_DEPTH_STENCIL_DESC desc{0, 0, d3d11::D3D11_COMPARISON_ALWAYS, 0, 0xFF, 0xFF, keep, keep};
    if (Failed(GraphicsApi_ID3D11Device_CreateDepthStencilState(&desc, &t.depthStencil),
               u"単純転送用の ID3D11DepthStencilState の作成に失敗しました\n"))
      return -1;
  }
  Log_Add(u"成功\n");
  return 0;
}

int Graphics_D3D11_SimpleTransfer_ReleaseStates() {
  D3D11SimpleTransfer& t = g_D3D11SimpleTransfer;
  // Slots are emptied as they are released, so a second call finds nothing to release and a later
  // create starts afresh.
  for (d3d11::ID3D11SamplerState*& sampler : t.samplers) {
    if (sampler != nullptr) GraphicsApi_ID3D11SamplerState_Release(sampler);
    sampler = nullptr;
  }
  if (t.rasterizer != nullptr) GraphicsApi_ID3D11RasterizerState_Release(t.rasterizer);
  if (t.depthStencil != nullptr) GraphicsApi_ID3D11DepthStencilState_Release(t.depthStencil);
  t.rasterizer = nullptr;
  t.depthStencil = nullptr;
  for (d3d11::ID3D11BlendState*& blend : t.blends) {
    if (blend != nullptr) GraphicsApi_ID3D11BlendState_Release(blend);
    blend = nullptr;
  }
  // The shaders, layouts and vertex buffer belong to the same device as the states and go with
  // them.
  Graphics_D3D11_TransferPipeline_Release();
  return 0;
}

}  // namespace RuZiv
