// The live Direct3D 11 object counts over real objects of the stand-in
// device (drawing with OpenGL, and the recording one): every creation
// through the layer counts one, every release through it one less, failures
// nothing, so a full create/release round leaves the counts as they were;
// and the report of what is still alive, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/dxcalls/log_bytes.h"
#include "tests/platform/directx/d3d11_test_shaders.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using Kind = D3D11ObjectKind;

// The counts with `kind` changed by `by`.
std::array<std::int32_t, kD3D11ObjectKindCount> With(std::array<std::int32_t, kD3D11ObjectKindCount> counts,
                                                     Kind kind, int by) {
  // `counts` comes in by value, so the caller's snapshot stays as it was and one baseline can
  // serve several expectations: With(start, Kind::Texture2D, 1) for a live back buffer and plain
  // `start` once it is released.
  counts[static_cast<int>(kind)] += by;
  return counts;
}

// A device of the stand-in: drawing with OpenGL (skipped where this machine
// has no context) or recording.
class LiveCountTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Availability and the kind of device have to be set before the creation call below, and both
    // outlast the test unless TearDown puts them back. A parameter of true means OpenGL, so the
    // recording switch gets its negation.
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(!GetParam());
    const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
    // The device and context go straight into the layer's globals, because the layer's creation
    // functions take no device argument. One feature level is offered, and the null before the
    // context pointer means the chosen level is not asked for.
    if (d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &g_D3D11Device,
                                 nullptr, &g_D3D11DeviceContext) != win32::S_OK) {
      // A skip here returns from SetUp and leaves out the test body, but GoogleTest still runs
      // TearDown.
      GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
    }
  }
  void TearDown() override {
    // The null checks matter for a skipped test, where the device creation failed. Both objects
    // are released directly because neither is one of the counted kinds.
    if (g_D3D11DeviceContext != nullptr) g_D3D11DeviceContext->Release();
    if (g_D3D11Device != nullptr) g_D3D11Device->Release();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
  }

  // As a fixture member it is built before SetUp and destroyed after TearDown, so it encloses
  // every change to the globals, including the releases in TearDown that still read them.
  DxGlobalsGuard guard_;
};

// `made` is the running expectation: it starts at the counts found on entry and moves by one kind
// per step. The whole array is compared each time, so a creation booked under the wrong kind fails
// at the step that caused it.
TEST_P(LiveCountTest, EveryCreationCountsOneAndEveryReleaseOneLess) {
  // The baseline is read, not assumed to be zero, so counts left by earlier code do not matter.
  const auto start = Counts();
  auto made = start;
  // Each step: one creation through the layer, and the kind it must count.
  auto step = [&](Kind kind, win32::HRESULT result) {
    // ASSERT_EQ returns from the lambda only, not from the test. After a failed creation `made` is
    // not advanced, and the following steps still run.
    ASSERT_EQ(result, win32::S_OK) << static_cast<int>(kind);
    made = With(made, kind, 1);
    EXPECT_EQ(Counts(), made) << static_cast<int>(kind);
  };

  // Direct3D 11 accepts a dynamic buffer only with CPU write access and a bind flag, so the usage,
  // bind and access values belong together.
  d3d11::D3D11_BUFFER_DESC bufferDesc{
      256, d3d11::D3D11_USAGE_DYNAMIC, d3d11::D3D11_BIND_VERTEX_BUFFER, d3d11::D3D11_CPU_ACCESS_WRITE, 0, 0};
  d3d11::ID3D11Buffer* buffer = nullptr;
  step(Kind::Buffer, GraphicsApi_ID3D11Device_CreateBuffer(&bufferDesc, nullptr, &buffer));
  // An 8 by 8 texture with one mip level, one array slice and one sample. It needs both bind flags
  // because the shader resource view and the render target view below are made on this same
  // texture.
  d3d11::D3D11_TEXTURE2D_DESC textureDesc{8,
                                          8,
                                          1,
                                          1,
                                          dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                          {1, 0},
                                          d3d11::D3D11_USAGE_DEFAULT,
                                          d3d11::D3D11_BIND_SHADER_RESOURCE | d3d11::D3D11_BIND_RENDER_TARGET,
                                          0,
                                          0};
  d3d11::ID3D11Texture2D* texture = nullptr;
  step(Kind::Texture2D, GraphicsApi_ID3D11Device_CreateTexture2D(&textureDesc, nullptr, &texture));
  d3d11::ID3D11ShaderResourceView* srv = nullptr;
  // A null view description asks for a view of the whole resource in the resource's own format, so
  // the format above must be a fully typed one.
  step(Kind::ShaderResourceView, GraphicsApi_ID3D11Device_CreateShaderResourceView(texture, nullptr, &srv));
  d3d11::ID3D11RenderTargetView* rtv = nullptr;
  step(Kind::RenderTargetView, GraphicsApi_ID3D11Device_CreateRenderTargetView(texture, nullptr, &rtv));
  // Size and sample count are kept from the colour texture. The bind flags are replaced, not added
  // to, since a depth format cannot be bound as a render target. This is the second 2D texture, so
  // that count now stands at start + 2.
  d3d11::D3D11_TEXTURE2D_DESC depthDesc = textureDesc;
  depthDesc.Format = dxgi::DXGI_FORMAT_D24_UNORM_S8_UINT;
  depthDesc.BindFlags = d3d11::D3D11_BIND_DEPTH_STENCIL;
  d3d11::ID3D11Texture2D* depthTexture = nullptr;
  step(Kind::Texture2D, GraphicsApi_ID3D11Device_CreateTexture2D(&depthDesc, nullptr, &depthTexture));
  d3d11::ID3D11DepthStencilView* dsv = nullptr;
  step(Kind::DepthStencilView, GraphicsApi_ID3D11Device_CreateDepthStencilView(depthTexture, nullptr, &dsv));
  using d3d11_test::kPlainShader;
  using d3d11_test::kVertexShader;
  d3d11::ID3D11VertexShader* vs = nullptr;
  // The length is the array size minus one, which leaves out the closing zero byte of the shader
  // text.
  step(Kind::VertexShader,
       GraphicsApi_ID3D11Device_CreateVertexShader(kVertexShader, sizeof kVertexShader - 1, nullptr, &vs));
  d3d11::ID3D11PixelShader* ps = nullptr;
  step(Kind::PixelShader,
       GraphicsApi_ID3D11Device_CreatePixelShader(kPlainShader, sizeof kPlainShader - 1, nullptr, &ps));
  // The appended offsets follow from the sizes before them: the position takes bytes 0 to 11, the
  // texture coordinate 12 to 19 and the colour 20 to 23, giving a vertex of 24 bytes.
  const d3d11::D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, d3d11::D3D11_APPEND_ALIGNED_ELEMENT,
       d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, d3d11::D3D11_APPEND_ALIGNED_ELEMENT,
       d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  d3d11::ID3D11InputLayout* layout = nullptr;
  // The vertex shader's code is passed again because Direct3D checks the elements against that
  // shader's input signature.
  step(Kind::InputLayout, GraphicsApi_ID3D11Device_CreateInputLayout(elements, 3, kVertexShader,
                                                                     sizeof kVertexShader - 1, &layout));
  // Zero initialisation leaves blending off, but zero is not a valid blend factor or operation, so
  // those fields of target 0 are filled in all the same. With independent blending off, the other
  // targets' entries are ignored.
  d3d11::D3D11_BLEND_DESC blendDesc{};
  blendDesc.RenderTarget[0].SrcBlend = d3d11::D3D11_BLEND_ONE;
  blendDesc.RenderTarget[0].DestBlend = d3d11::D3D11_BLEND_ZERO;
  blendDesc.RenderTarget[0].BlendOp = d3d11::D3D11_BLEND_OP_ADD;
  blendDesc.RenderTarget[0].SrcBlendAlpha = d3d11::D3D11_BLEND_ONE;
  blendDesc.RenderTarget[0].DestBlendAlpha = d3d11::D3D11_BLEND_ZERO;
  blendDesc.RenderTarget[0].BlendOpAlpha = d3d11::D3D11_BLEND_OP_ADD;
  blendDesc.RenderTarget[0].RenderTargetWriteMask = d3d11::D3D11_COLOR_WRITE_ENABLE_ALL;
  d3d11::ID3D11BlendState* blend = nullptr;
  step(Kind::BlendState, GraphicsApi_ID3D11Device_CreateBlendState(&blendDesc, &blend));
  // Used for both faces: whatever the outcome of the stencil and depth tests, the stored stencil
  // value stays.
  const d3d11::D3D11_DEPTH_STENCILOP_DESC keep{d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_STENCIL_OP_KEEP,
                                               d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_COMPARISON_ALWAYS};
  // Depth and stencil testing are both off; the comparison, masks and face operations still have
  // to hold valid values.
  const d3d11::D3D11_DEPTH_STENCIL_DESC depthStateDesc{
      0, d3d11::D3D11_DEPTH_WRITE_MASK_ZERO, d3d11::D3D11_COMPARISON_LESS_EQUAL, 0, 0xFF, 0xFF, keep, keep};
  d3d11::ID3D11DepthStencilState* depthState = nullptr;
  step(Kind::DepthStencilState,
       GraphicsApi_ID3D11Device_CreateDepthStencilState(&depthStateDesc, &depthState));
  // The single 1 among the zeros turns depth clipping on; bias, scissor, multisampling and line
  // smoothing stay off.
  const d3d11::D3D11_RASTERIZER_DESC rasterDesc{
      d3d11::D3D11_FILL_SOLID, d3d11::D3D11_CULL_NONE, 0, 0, 0, 0, 1, 0, 0, 0};
  d3d11::ID3D11RasterizerState* raster = nullptr;
  step(Kind::RasterizerState, GraphicsApi_ID3D11Device_CreateRasterizerState(&rasterDesc, &raster));
  // The level-of-detail range from 0 to 1000 is wide enough to leave every mip level reachable.
  const d3d11::D3D11_SAMPLER_DESC samplerDesc{d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT,
                                              d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                              d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                              d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                              0,
                                              1,
                                              d3d11::D3D11_COMPARISON_ALWAYS,
                                              {},
                                              0,
                                              1000};
  d3d11::ID3D11SamplerState* sampler = nullptr;
  step(Kind::SamplerState, GraphicsApi_ID3D11Device_CreateSamplerState(&samplerDesc, &sampler));

  // Refused creations count nothing.
  d3d11::D3D11_TEXTURE2D_DESC empty = textureDesc;
  // The rest of the description is the one accepted above, so the zero width is what gets it
  // refused.
  empty.Width = 0;
  d3d11::ID3D11Texture2D* refused = nullptr;
  EXPECT_NE(GraphicsApi_ID3D11Device_CreateTexture2D(&empty, nullptr, &refused), win32::S_OK);
  d3d11::ID3D11GeometryShader* gs = nullptr;
  // Four bytes of vertex shader text are no usable geometry shader.
  EXPECT_NE(GraphicsApi_ID3D11Device_CreateGeometryShader(kVertexShader, 4, nullptr, &gs), win32::S_OK);
  d3d11::ID3D11Texture3D* volume = nullptr;
  const d3d11::D3D11_TEXTURE3D_DESC volumeDesc{4, 4, 4, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, 0, 0, 0};
  // The last argument 0 has the call made at once, so the refusal comes back as this function's
  // own result.
  EXPECT_NE(GraphicsApi_ID3D11Device_CreateTexture3D_ASync(&volumeDesc, nullptr, &volume, 0), win32::S_OK);
  // One comparison covers all three refusals, since the array holds the 2D texture, geometry
  // shader and 3D texture counts together.
  EXPECT_EQ(Counts(), made);

  // A reference taken outside the layer, given back through it: each
  // release through the layer counts, so this one shows as one less.
  texture->AddRef();
  // The extra reference keeps the texture alive through this release, yet its count drops from
  // start + 2 to start + 1: the layer counts calls, not destroyed objects.
  GraphicsApi_ID3D11Texture2D_Release(texture);
  EXPECT_EQ(Counts(), With(made, Kind::Texture2D, -1));
  made = With(made, Kind::Texture2D, -1);

  // Views go before the textures they were made on. A view holds a reference to its resource, so
  // the texture's last release could not return 0 while one was still alive.
  GraphicsApi_ID3D11SamplerState_Release(sampler);
  GraphicsApi_ID3D11RasterizerState_Release(raster);
  GraphicsApi_ID3D11DepthStencilState_Release(depthState);
  GraphicsApi_ID3D11BlendState_Release(blend);
  GraphicsApi_ID3D11InputLayout_Release(layout);
  GraphicsApi_ID3D11PixelShader_Release(ps);
  GraphicsApi_ID3D11VertexShader_Release(vs);
  GraphicsApi_ID3D11DepthStencilView_Release(dsv);
  GraphicsApi_ID3D11Texture2D_Release(depthTexture);
  GraphicsApi_ID3D11RenderTargetView_Release(rtv);
  GraphicsApi_ID3D11ShaderResourceView_Release(srv);
  // A result of 0 shows that neither the views nor the extra AddRef left a reference behind.
  EXPECT_EQ(GraphicsApi_ID3D11Texture2D_Release(texture), 0u);
  EXPECT_EQ(GraphicsApi_ID3D11Buffer_Release(buffer), 0u);
  // Two 2D textures were created and three releases went through the layer, so that kind ends at 2
  // - 3 = -1 from the start; every other kind is back where it began.
  EXPECT_EQ(Counts(), With(start, Kind::Texture2D, -1));
}

// The swap chain's back buffer is a live texture: counted when GetBuffer
// hands it out, and balanced by its release through the layer.
TEST_P(LiveCountTest, BackBuffersFromTheSwapChainCountAsTextures) {
  void* made = nullptr;
  ASSERT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, &made), win32::S_OK);
  // The factory is put into the layer's global by hand because the swap chain creation below takes
  // no factory argument.
  g_DXGIFactory = static_cast<dxgi::IDXGIFactory*>(made);
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  desc.BufferDesc = {16, 8, 60, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM};
  desc.SampleDesc = {1, 0};
  desc.BufferUsage = dxgi::DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 1;
  desc.Windowed = 1;
  dxgi::IDXGISwapChain* chain = nullptr;
  ASSERT_EQ(GraphicsApi_IDXGIFactory_CreateSwapChain(&desc, &chain), win32::S_OK);
  // Taken after the swap chain exists, so the comparisons below measure GetBuffer and the release
  // alone.
  const auto start = Counts();

  void* buffer = nullptr;
  ASSERT_EQ(GraphicsApi_IDXGISwapChain_GetBuffer(chain, 0, win32::IID_IUnknown, &buffer), win32::S_OK);
  EXPECT_EQ(Counts(), With(start, Kind::Texture2D, 1));
  void* none = nullptr;
  // With a buffer count of 1 the only valid index is 0, so index 1 is refused and the count must
  // stay at start + 1.
  EXPECT_EQ(GraphicsApi_IDXGISwapChain_GetBuffer(chain, 1, win32::IID_IUnknown, &none),
            dxgi::DXGI_ERROR_INVALID_CALL);
  EXPECT_EQ(Counts(), With(start, Kind::Texture2D, 1));
  // Calling the object's own Release here would leave the count one too high, because only the
  // layer's function takes it down.
  GraphicsApi_ID3D11Texture2D_Release(static_cast<d3d11::ID3D11Texture2D*>(buffer));
  EXPECT_EQ(Counts(), start);

  chain->Release();
  GraphicsApi_IDXGIFactory_Release();
}

INSTANTIATE_TEST_SUITE_P(StandInDevices, LiveCountTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The text becomes the last part of the test name, where GoogleTest
                           // accepts letters and digits but no spaces.
                           return std::string(info.param ? "OpenGL" : "Recording");
                         });

// Each case writes the global counts directly, with no device involved, and compares the complete
// report text.
TEST(D3D11ObjectReport, ListsTheKindsStillAliveAndTheirSum) {
  DxGlobalsGuard guard;
  struct Case {
    const char* name;
    // Kinds that a case does not name stay at 0.
    std::vector<std::pair<Kind, int>> counts;
    // Narrow literals are the game's code page here (CP932).
    std::string log;
  };
  // The sum can be checked by hand: 1 to 14 add up to 105, and without the 10 geometry shaders
  // that leaves 95. The sampler states, at 0, get no line.
  const Case cases[] = {
      {"everything released", {}, "Direct3D11 のオブジェクト数を出力\nDirect3D11 のオブジェクト合計数 : 0\n"},
      {"every kind but one",
       {{Kind::Buffer, 1},
        {Kind::Texture1D, 2},
        {Kind::Texture2D, 3},
        {Kind::Texture3D, 4},
        {Kind::ShaderResourceView, 5},
        {Kind::RenderTargetView, 6},
        {Kind::DepthStencilView, 7},
        {Kind::InputLayout, 8},
        {Kind::VertexShader, 9},
        {Kind::GeometryShader, 10},
        {Kind::PixelShader, 11},
        {Kind::BlendState, 12},
        {Kind::DepthStencilState, 13},
        {Kind::RasterizerState, 14},
        {Kind::SamplerState, 0}},
       "Direct3D11 のオブジェクト数を出力\n"
       "ID3D11Buffer : 1\nID3D11Texture1D : 2\nID3D11Texture2D : 3\nID3D11Texture3D : 4\n"
       "ID3D11ShaderResourceView : 5\nID3D11RenderTargetView : 6\nID3D11DepthStencilView : 7\n"
       "ID3D11InputLayout : 8\nID3D11VertexShader : 9\nID3D11PixelShader : 11\nID3D11BlendState : 12\n"
       "ID3D11DepthStencilState : 13\nID3D11RasterizerState : 14\n"
       "Direct3D11 のオブジェクト合計数 : 95\n"},
      // Over-released kinds (below 0) and the geometry shaders are neither
      // listed nor summed.
      {"over-released and geometry shaders",
       {{Kind::Texture2D, -2}, {Kind::GeometryShader, 5}, {Kind::SamplerState, 3}},
       "Direct3D11 のオブジェクト数を出力\nID3D11SamplerState : 3\nDirect3D11 のオブジェクト合計数 : 3\n"},
  };
  for (const Case& c : cases) {
    // Without this reset the counts of the previous case would show up in the next report.
    std::fill(std::begin(g_D3D11ObjectCount), std::end(g_D3D11ObjectCount), 0);
    for (auto [kind, count] : c.counts) g_D3D11ObjectCount[static_cast<int>(kind)] = count;
    // The memory log accumulates, so it is emptied to leave just this report for the comparison.
    Log_ClearMemoryText();
    GraphicsApi_D3D11_DumpObjectCount();
    EXPECT_EQ(LogInCp932(), c.log) << c.name;
  }
  Log_ClearMemoryText();
}

}  // namespace
}  // namespace dxcalls_test
