// The Direct3D 11 state cache on a recording device: how often settings
// reach the device (counted by a context standing in front of it), the
// state objects its fixed tables hold, and the whole state going out again.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/d3d11/counting_context.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/support/call_recording.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Checks which state changes the Direct3D 11 cache lets through to the device and which it holds
// back. The fixture brings up a recording device, applies the default state, and only then puts a
// counting context in front, so a test starts with an empty call list. Tests change settings
// through the setters, push them out with an apply call, and compare three views: the calls
// counted, the record of what the device last received, and the global cache record. Because the
// cache is global, tests that end the device or use targets of their own take the counting context
// off or unbind first.
class StateCacheTest : public GraphicsTest {
 protected:
  // The order matters: the recording switch has to be on before the start creates a device, and
  // the counting context comes last so that none of the start-up's own calls are counted.
  void SetUp() override {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(true);
    // The counters are global, so later checks compare against these starting values instead of
    // assuming zero.
    for (int kind = 0; kind < kD3D11ObjectKindCount; ++kind) baseline_[kind] = g_D3D11ObjectCount[kind];
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    // The tests bind targets of their own sizes: the start-up's screen-sized
    // depth buffer would keep them from the device.
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    // Setting the default state and applying it leaves nothing pending; a leftover change would
    // otherwise show up in the first call list a test compares.
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    counting_ = std::make_unique<CountingContext>();
  }
  void TearDown() override {
    // The force flag is a global and would carry over into the next test, making its redundant
    // sets reach the device.
    g_D3D11StateForceSet = 0;
    counting_.reset();
    d3d11::RestoreDeviceSwitches();
  }

  CountingContext& Device() { return *counting_; }
  // Returns a copy read from the inner context, so a stored result is a snapshot that later device
  // calls do not alter, and taking it adds nothing to the counted calls.
  d3d11::ContextRecord Record() { return d3d11::RecordOf(counting_->inner()); }
  // Counts the batch flushes in the call trace since it was last cleared, so a test calls
  // CallTrace_Clear first when it wants the flushes of one step.
  static int Flushes() {
    int n = 0;
    for (const std::string& call : CallTrace_Get()) n += call == "Graphics_D3D11_FlushBatch" ? 1 : 0;
    return n;
  }

  // Makes a texture with one mip level, one array slice and one sample, plus a render target view
  // on it. It is bindable as a shader resource too, because the shader-resource test makes its
  // views on the same kind of texture. The caller gets plain pointers; their release is queued for
  // ReleaseMade.
  d3d11::ID3D11Texture2D* Target(unsigned int width, unsigned int height,
                                 d3d11::ID3D11RenderTargetView** view) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {
        width,
        height,
        1,
        1,
        dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
        {1, 0},
        d3d11::D3D11_USAGE_DEFAULT,
        d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
        0,
        0};
    d3d11::ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &texture), win32::S_OK);
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(texture, nullptr, view), win32::S_OK);
    // The view pointer is copied into the closure because the caller's variable may be gone or
    // changed by the time the release runs. The view goes before the texture it was made on.
    made_.push_back([texture, v = *view] {
      GraphicsApi_ID3D11RenderTargetView_Release(v);
      GraphicsApi_ID3D11Texture2D_Release(texture);
    });
    return texture;
  }
  // Releases in the order of creation and empties the list, so a second call does nothing.
  // TearDown does not call it: a test that uses Target calls it at its end, after taking the views
  // out of the cache.
  void ReleaseMade() {
    for (auto& release : made_) release();
    made_.clear();
  }

  // The live-object counts before this test's device was made.
  int baseline_[kD3D11ObjectKindCount] = {};
  test_support::CallRecording recording_;
  // Tests reset this before ending the device or releasing its objects, and make a new one once
  // another device exists.
  std::unique_ptr<CountingContext> counting_;
  std::vector<std::function<void()>> made_;
};

// One setting: a call that changes it away from the default state, the
// device call that carries it, and whether a change waits for the 2D batch
// to be drawn first.
struct Setting {
  const char* name;
  // Returns the setter's own result: 0 when the value was taken, -1 when there is no device.
  std::function<int()> set;
  // The bare method name. Recorded calls may carry slot numbers, as in "PSSetSamplers 2+3", and
  // the count goes by the name in front of them.
  const char* deviceCall;
  bool flushes;
};

// Each value must differ from the default state, otherwise the first set would already be
// redundant and the expected single device call would not come. Two tests walk this table: one
// with a device and one after it has ended.
const Setting kSettings[] = {
    {"depth function", [] { return Graphics_D3D11_StateCache_SetDepthFunc(d3d11::D3D11_COMPARISON_LESS); },
     "OMSetDepthStencilState", true},
    {"depth enable", [] { return Graphics_D3D11_StateCache_SetDepthEnable(1); }, "OMSetDepthStencilState",
     true},
    {"depth write", [] { return Graphics_D3D11_StateCache_SetDepthWriteEnable(1); }, "OMSetDepthStencilState",
     true},
    {"cull mode", [] { return Graphics_D3D11_StateCache_SetCullMode(1); }, "RSSetState", true},
    {"fill mode", [] { return Graphics_D3D11_StateCache_SetFillMode(d3d11::D3D11_FILL_WIREFRAME); },
     "RSSetState", true},
    {"depth bias", [] { return Graphics_D3D11_StateCache_SetDepthBias(3); }, "RSSetState", true},
    {"blend mode", [] { return Graphics_D3D11_StateCache_SetBlendMode(2, 0); }, "OMSetBlendState", true},
    {"draw filter", [] { return Graphics_D3D11_SetFilter(1); }, "PSSetSamplers", true},
    {"address of one slot", [] { return Graphics_D3D11_StateCache_SetTextureAddress(1, 3); }, "PSSetSamplers",
     true},
    {"anisotropy", [] { return Graphics_D3D11_StateCache_SetMaxAnisotropy(2, -1); }, "PSSetSamplers", true},
    {"topology", [] { return Graphics_D3D11_StateCache_SetPrimitiveTopology(5); }, "IASetPrimitiveTopology",
     false},
    {"viewport", [] { return Graphics_D3D11_StateCache_SetViewportRect(1.0f, 2.0f, 300.0f, 200.0f); },
     "RSSetViewports", true},
    {"fog colour", [] { return Graphics_D3D11_SetFogRgb(0x204060u); }, "UpdateSubresource", true},
    {"material",
     [] {
       // The second colour is the ambient one and the last number the power, the same order the
       // light and material test relies on.
       const MaterialSettings material = {{1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {}, {}, 4.0f};
       return Graphics_D3D11_StateCache_SetMaterial(&material);
     },
     "UpdateSubresource", true},
};

// Set twice and drawn: one device call and one flush. Set a third time:
// nothing. Forced: the device gets it again, and only the viewport skips
// the flush then.
TEST_F(StateCacheTest, RedundantSetsReachTheDeviceOnceAndForcedSetsAlways) {
  for (const Setting& setting : kSettings) {
    SCOPED_TRACE(setting.name);
    // Going back to the applied default for each row keeps one row's value from hiding or adding
    // to the device calls of the next.
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    // Both lists are cleared after the default state went out, so what follows belongs to this
    // setting alone.
    Device().Clear();
    CallTrace_Clear();
    EXPECT_EQ(setting.set(), 0);
    EXPECT_EQ(setting.set(), 0);
    // Counting after the apply covers both kinds of setter, those that send at once and those that
    // only mark a change for the apply to send.
    EXPECT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    EXPECT_EQ(Device().Count(setting.deviceCall), 1);
    EXPECT_EQ(Flushes(), setting.flushes ? 1 : 0);

    Device().Clear();
    CallTrace_Clear();
    EXPECT_EQ(setting.set(), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    // The streamed front() is evaluated only when the expectation fails, which means the list has
    // an element, so an empty vector is not read.
    EXPECT_TRUE(Device().calls().empty()) << Device().calls().front();
    EXPECT_EQ(Flushes(), 0);

    // The value is still the recorded one, so only the flag can make it go out. Both lists are
    // known to be empty here from the checks just above and need no clearing.
    g_D3D11StateForceSet = 1;
    EXPECT_EQ(setting.set(), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
    // Cleared before the checks so that the next row's default state and sets are compared
    // normally again.
    g_D3D11StateForceSet = 0;
    EXPECT_EQ(Device().Count(setting.deviceCall), 1);
    // The conversion to std::string makes this a comparison of text; two plain character pointers
    // would compare addresses. The whole && condition selects between 1 and 0, so topology and
    // viewport expect 0 and the other rows 1.
    EXPECT_EQ(Flushes(), setting.flushes && std::string(setting.deviceCall) != "RSSetViewports" ? 1 : 0);
  }
}

TEST_F(StateCacheTest, WithoutADeviceSettersFailAndRecordNothing) {
  // The first row of kSettings sets another depth function, so an unchanged value afterwards shows
  // that a refused setter leaves the record alone.
  const int func = g_D3D11StateCache.depthStencilDesc.DepthFunc;
  // The counting context stands in front of the device's context and has to go before that context
  // does.
  counting_.reset();
  ASSERT_EQ(Graphics_Hardware_Terminate(), 0);
  for (const Setting& setting : kSettings) EXPECT_EQ(setting.set(), -1) << setting.name;
  EXPECT_EQ(g_D3D11StateCache.depthStencilDesc.DepthFunc, func);
  EXPECT_EQ(Graphics_D3D11_ReapplyDeviceState(), -1);
}

// Consecutive changed sampler slots go out in one call per run.
TEST_F(StateCacheTest, ChangedSamplerSlotsGoOutAsRuns) {
  // Slots 2, 3 and 4 are neighbours and 9 stands alone, which gives two runs.
  for (int slot : {2, 3, 4, 9}) ASSERT_EQ(Graphics_D3D11_StateCache_SetTextureAddressU(1, slot), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
  // Each entry reads first slot + number of slots: 2+3 covers slots 2 to 4, and 9+1 is slot 9
  // alone. The exact comparison also rules out a call for the untouched slots between them.
  EXPECT_EQ(Device().calls(), (std::vector<std::string>{"PSSetSamplers 2+3", "PSSetSamplers 9+1"}));
  const d3d11::ContextRecord sent = Record();
  for (int slot = 0; slot < 16; ++slot) {
    const bool changed = slot == 2 || slot == 3 || slot == 4 || slot == 9;
    // In Direct3D numbering 1 is wrap and 3 is clamp; the slots left alone keep the clamp of the
    // default state.
    EXPECT_EQ(sent.samplers[slot].AddressU, changed ? 1 : 3) << slot;
  }
}

// Shader-resource slots go out as one range from the first to the last
// slot that changed.
TEST_F(StateCacheTest, ChangedShaderResourcesGoOutAsOneRange) {
  d3d11::ID3D11RenderTargetView* view = nullptr;
  d3d11::ID3D11Texture2D* texture = Target(8, 8, &view);
  const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC desc = {
      dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, d3d11::D3D11_SRV_DIMENSION_TEXTURE2D, {0, 1}};
  d3d11::ID3D11ShaderResourceView* a = nullptr;
  d3d11::ID3D11ShaderResourceView* b = nullptr;
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateShaderResourceView(texture, &desc, &a), win32::S_OK);
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateShaderResourceView(texture, &desc, &b), win32::S_OK);
  // The slots start out empty, so only slot 0 differs and the first call is 0+1 although five
  // slots are passed.
  d3d11::ID3D11ShaderResourceView* const first[5] = {a, nullptr, nullptr, nullptr, nullptr};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(0, 5, first), 0);
  // Slots 2 and 4 change, 3 between them does not: one call for 2 to 4.
  d3d11::ID3D11ShaderResourceView* const second[5] = {a, nullptr, b, nullptr, b};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(0, 5, second), 0);
  // The same five views again change nothing and must add no third call to the list.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(0, 5, second), 0);
  EXPECT_EQ(Device().calls(),
            (std::vector<std::string>{"PSSetShaderResources 0+1", "PSSetShaderResources 2+3"}));
  EXPECT_EQ(Record().shaderResources[4], b);
  d3d11::ID3D11ShaderResourceView* const none[5] = {};
  // Unbinds the views before they are released, so that the global cache is not left holding
  // pointers to them.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(0, 5, none), 0);
  GraphicsApi_ID3D11ShaderResourceView_Release(a);
  GraphicsApi_ID3D11ShaderResourceView_Release(b);
  // Slots 126 to 128 are asked for, but Direct3D 11 has 128 shader-resource slots per stage, 0 to
  // 127, so the range is refused whole.
  EXPECT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(126, 3, none), -1);
  ReleaseMade();
}

// The blend-mode table as it stands, row by row (Direct3D numbering: 1 zero,
// 2 one, 3 src colour, 4 inv src colour, 5 src alpha, 6 inv src alpha, 8 inv
// dest alpha, 9 dest colour, 10 inv dest colour; ops 1 add, 3 reverse
// subtract).
struct BlendRow {
  // Compared with the table's pixelShaderKind; unlike the blend factors it is not part of the
  // state object sent to the device.
  int kind;
  int on;
  // Colour factors and operation first, then the same three for alpha. The alpha ones apply only
  // when the destination alpha is not kept.
  int src, dest, op, srcAlpha, destAlpha, opAlpha;
  int autoAlphaTest;
};
// The row's position is its mode number, so rows must not be reordered. Mode 3, for example, is
// {0, 1, 10, 1, 1, 8, 1, 1, 1}: blending on, colour from inv dest colour and zero with add, alpha
// from inv dest alpha and zero with add.
const BlendRow kBlendRows[32] = {
    {0, 0, 2, 1, 1, 2, 1, 1, 1},  {0, 1, 5, 6, 1, 5, 6, 1, 1}, {0, 1, 5, 2, 1, 5, 2, 1, 1},
    {0, 1, 10, 1, 1, 8, 1, 1, 1}, {0, 1, 1, 3, 1, 1, 5, 1, 0}, {0, 1, 5, 2, 1, 5, 2, 1, 1},
    {0, 0, 2, 1, 1, 2, 1, 1, 1},  {0, 0, 2, 1, 1, 2, 1, 1, 1}, {0, 1, 1, 2, 1, 1, 2, 1, 0},
    {0, 1, 10, 1, 1, 8, 1, 1, 0}, {2, 1, 5, 6, 1, 5, 6, 1, 1}, {1, 1, 1, 3, 1, 1, 5, 1, 1},
    {3, 1, 5, 6, 1, 5, 6, 1, 1},  {3, 1, 5, 2, 1, 5, 2, 1, 1}, {0, 1, 2, 1, 1, 2, 1, 1, 0},
    {0, 1, 2, 6, 1, 2, 6, 1, 0},  {0, 1, 5, 2, 3, 5, 2, 3, 1}, {4, 1, 2, 6, 1, 2, 6, 1, 1},
    {4, 1, 2, 2, 1, 2, 2, 1, 1},  {4, 1, 2, 2, 3, 2, 2, 3, 1}, {5, 1, 2, 6, 1, 2, 6, 1, 1},
    {6, 1, 2, 6, 1, 2, 6, 1, 1},  {6, 1, 2, 2, 1, 2, 2, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 6, 1, 2, 6, 1, 0},  {0, 1, 2, 2, 1, 1, 2, 1, 0}, {0, 1, 9, 6, 1, 1, 2, 1, 0},
    {0, 1, 1, 4, 1, 1, 6, 1, 0},  {0, 1, 5, 6, 1, 2, 6, 1, 0}, {0, 1, 5, 2, 1, 2, 2, 1, 0},
    {0, 1, 9, 6, 1, 6, 6, 1, 0},  {0, 1, 2, 4, 1, 4, 4, 1, 0},
};

// Every mode with and without the kept destination alpha, as the device
// receives it: all eight targets the row, alpha ZERO/ONE/ADD when kept.
TEST_F(StateCacheTest, BlendModesReachTheDeviceAsTheirTableRows) {
  for (int mode = 0; mode < 32; ++mode) {
    const BlendRow& row = kBlendRows[mode];
    EXPECT_EQ(g_D3D11BlendModeTable[mode].pixelShaderKind, row.kind) << mode;
    EXPECT_EQ(g_D3D11BlendModeTable[mode].autoAlphaTest, row.autoAlphaTest) << mode;
    for (int keep = 0; keep < 2; ++keep) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " keep " << keep);
      ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode(mode, keep), 0);
      ASSERT_EQ(Graphics_D3D11_StateCache_ApplyBlend(), 0);
      const d3d11::ContextRecord sent = Record();
      ASSERT_TRUE(sent.hasBlend);
      EXPECT_EQ(sent.blend.AlphaToCoverageEnable, 0);
      EXPECT_EQ(sent.blend.IndependentBlendEnable, 0);
      // With IndependentBlendEnable at 0 Direct3D uses only the first target's entry, but the
      // cache fills all eight alike, and the check holds it to that.
      for (const d3d11::D3D11_RENDER_TARGET_BLEND_DESC& t : sent.blend.RenderTarget) {
        EXPECT_EQ(t.BlendEnable, row.on);
        EXPECT_EQ(t.SrcBlend, row.src);
        EXPECT_EQ(t.DestBlend, row.dest);
        EXPECT_EQ(t.BlendOp, row.op);
        // Kept alpha works out as 0 x source + 1 x destination, so what the target already holds
        // stays, whatever the row says.
        EXPECT_EQ(t.SrcBlendAlpha, keep ? 1 : row.srcAlpha);
        EXPECT_EQ(t.DestBlendAlpha, keep ? 2 : row.destAlpha);
        EXPECT_EQ(t.BlendOpAlpha, keep ? 1 : row.opAlpha);
        // 15 is the sum of the four channel bits 1, 2, 4 and 8: red, green, blue and alpha are all
        // written.
        EXPECT_EQ(t.RenderTargetWriteMask, 15);
      }
      // Two entries per mode, the second for kept alpha: mode 15 with keep is entry 31, and mode
      // 31 with keep is the last, 63.
      EXPECT_EQ(g_D3D11StateCache.blend, g_D3D11StateCache.blendTable[mode * 2 + keep]);
      // An object from the table belongs to the table, so it must not be marked for release when
      // the blend state next changes.
      EXPECT_EQ(g_D3D11StateCache.blendOwned, 0);
    }
  }
}

// The table entries common descriptions land in, worked out here from the
// filter order 0, 1, 4, 5, 0x10, 0x11, 0x14, 0x15, 0x55, 0x80, 0x81, 0x84,
// 0x85, 0x90, 0x91, 0x94, 0x95, 0xD5 and anisotropy 1, 2, 16.
TEST_F(StateCacheTest, CommonSamplersComeFromTheirTableEntry) {
  // The filterNumber and anisotropyNumber members are positions in the two orders listed above,
  // not Direct3D values: filter 0x94 is number 15, anisotropy 16 is number 2.
  struct Row {
    int filter;
    int filterNumber;
    int u, v, w;
    int anisotropy;
    int anisotropyNumber;
  };
  const Row rows[] = {{0x15, 7, 3, 3, 3, 16, 2},
                      {0xD5, 17, 5, 5, 5, 16, 2},
                      {0x55, 8, 1, 2, 3, 2, 1},
                      {0x0, 0, 1, 1, 1, 1, 0},
                      {0x94, 15, 4, 2, 1, 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetSampleFilter(row.filter, 5), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetTextureAddressUVW(row.u, row.v, row.w, 5), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetMaxAnisotropy(row.anisotropy, 5), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
    // The address modes run from 1 to 5 and are used unshifted, hence the factor 6. The first row
    // gives ((7 x 6 + 3) x 6 + 3) x 6 + 3 = 1641, then 1641 x 3 + 2 = 4925. The largest possible
    // entry is 11663, for filter number 17, all addresses 5 and anisotropy 16.
    const int entry = (((row.filterNumber * 6 + row.u) * 6 + row.v) * 6 + row.w) * 3 + row.anisotropyNumber;
    // Without this check the next comparison would also pass if both pointers were null.
    EXPECT_NE(g_D3D11StateCache.samplerTable[entry], nullptr);
    EXPECT_EQ(g_D3D11StateCache.sampler[5], g_D3D11StateCache.samplerTable[entry]);
    EXPECT_EQ(g_D3D11StateCache.samplerOwned[5], 0);
    const d3d11::D3D11_SAMPLER_DESC& sent = Record().samplers[5];
    EXPECT_EQ(sent.Filter, row.filter);
    EXPECT_EQ(sent.AddressU, row.u);
    EXPECT_EQ(sent.AddressV, row.v);
    EXPECT_EQ(sent.AddressW, row.w);
    EXPECT_EQ(sent.MaxAnisotropy, static_cast<unsigned>(row.anisotropy));
  }
  // Slot 5 was set by itself, so no single draw filter or anisotropy describes all the slots any
  // more, and both shared values stand at -1.
  EXPECT_EQ(g_D3D11StateCache.drawFilterKind, -1);
  EXPECT_EQ(g_D3D11StateCache.maxAnisotropy, -1);
}

// Anisotropy 8 has no table entry: the slot gets an object of its own,
// released as soon as the slot changes; 16's table object stays until the
// device goes.
TEST_F(StateCacheTest, AnUncommonSamplerIsOwnedAndReleasedWhenTheSlotChanges) {
  // A reference, so each use reads the current count, while the value saved in the next line stays
  // fixed.
  auto& live = g_D3D11ObjectCount[static_cast<int>(D3D11ObjectKind::SamplerState)];
  const int before = live;
  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaxAnisotropy(8, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
  EXPECT_EQ(g_D3D11StateCache.samplerOwned[0], 1);
  EXPECT_EQ(live, before + 1);
  EXPECT_EQ(Record().samplers[0].MaxAnisotropy, 8u);

  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaxAnisotropy(16, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
  EXPECT_EQ(g_D3D11StateCache.samplerOwned[0], 0);
  // The owned one went; slot 0's default description is already in the
  // table.
  EXPECT_EQ(live, before);
  // Remembered to show later that returning to 16 finds this same object and does not make
  // another.
  d3d11::ID3D11SamplerState* const tableObject = g_D3D11StateCache.sampler[0];
  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaxAnisotropy(2, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
  // Anisotropy 2 has a table entry, which is filled here for the first time: one object more,
  // while the one for 16 stays alive although no longer in slot 0.
  EXPECT_EQ(live, before + 1);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaxAnisotropy(16, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplySamplers(), 0);
  EXPECT_EQ(g_D3D11StateCache.sampler[0], tableObject);
  // Nothing was made and nothing released: the entries for 2 and 16 both remain in the table.
  EXPECT_EQ(live, before + 1);
}

// Rasterizer entry fill x 4 + cull x 16 + depth clip x 2 + multisample;
// depth-stencil entry function + 9 x (enable x 2 + writes all).
TEST_F(StateCacheTest, RasterizerAndDepthStatesComeFromTheirTableEntry) {
  // The arguments are the setters' own numbers and the other two the Direct3D values they become.
  // Fill passes through unchanged, while cull 0, 1 and 2 become 1 (none), 3 (back) and 2 (front).
  struct RasterRow {
    int fillArgument, cullArgument;
    int fill, cull;
  };
  for (const RasterRow& row : {RasterRow{3, 0, 3, 1}, RasterRow{2, 1, 2, 3}, RasterRow{3, 2, 3, 2}}) {
    ASSERT_EQ(Graphics_D3D11_StateCache_SetFillMode(row.fillArgument), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetCullMode(row.cullArgument), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplyRasterizer(), 0);
    // Depth clip and multisample are both on in the default state, which accounts for the fixed 2
    // + 1. The three rows give 12 + 16 + 3 = 31, 8 + 48 + 3 = 59 and 12 + 32 + 3 = 47.
    const int entry = row.fill * 4 + row.cull * 16 + 1 * 2 + 1;
    EXPECT_EQ(g_D3D11StateCache.rasterizer, g_D3D11StateCache.rasterizerTable[entry]) << entry;
    const d3d11::ContextRecord sent = Record();
    EXPECT_EQ(sent.rasterizer.FillMode, row.fill);
    EXPECT_EQ(sent.rasterizer.CullMode, row.cull);
    EXPECT_EQ(sent.rasterizer.DepthClipEnable, 1);
    EXPECT_EQ(sent.rasterizer.MultisampleEnable, 1);
  }
  // A depth bias makes the description uncommon.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthBias(2), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplyRasterizer(), 0);
  // The table index has no place for a bias, so the cache makes an object of its own and has to
  // release it itself.
  EXPECT_EQ(g_D3D11StateCache.rasterizerOwned, 1);
  EXPECT_EQ(Record().rasterizer.DepthBias, 2);

  struct DepthRow {
    int enable, write, func;
  };
  for (const DepthRow& row : {DepthRow{0, 0, 4}, DepthRow{1, 0, 2}, DepthRow{1, 1, 8}, DepthRow{0, 1, 1}}) {
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthEnable(row.enable), 0);
    // Passes 7 instead of 1 to show that a non-zero argument counts as on: the device must still
    // receive a write mask of 1.
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthWriteEnable(row.write * 7), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthFunc(row.func), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_ApplyDepthStencil(), 0);
    // The functions run from 1 to 8, hence the factor 9. Row {1, 0, 2} gives 2 + 9 x 2 = 20, and
    // {1, 1, 8} gives 8 + 9 x 3 = 35.
    const int entry = row.func + 9 * (row.enable * 2 + row.write);
    EXPECT_EQ(g_D3D11StateCache.depthStencil, g_D3D11StateCache.depthStencilTable[entry]) << entry;
    const d3d11::ContextRecord sent = Record();
    EXPECT_EQ(sent.depthStencil.DepthEnable, row.enable);
    EXPECT_EQ(sent.depthStencil.DepthWriteMask, row.write);
    EXPECT_EQ(sent.depthStencil.DepthFunc, row.func);
  }
}

// A state object the device cannot make: the place is logged, the apply
// answers -1 and the slot is left without an object.
TEST_F(StateCacheTest, AStateObjectThatCannotBeMadeIsLoggedWithItsPlace) {
  // One way to make an apply fail. The change only alters the record; apply then tries to make the
  // object, and leftEmpty looks at the place where it would have gone.
  struct Failure {
    const char* name;
    std::function<void()> change;
    std::function<int()> apply;
    std::function<bool()> leftEmpty;
    // The whole text expected in the log. The place number at its end is 2 for an object meant for
    // the table and 1 for one the slot would own.
    std::u16string line;
  };
  // The rows run in this order on one cache with no reset between them. When the second row fails
  // on slot 1, a single log line also shows that slot 0, which failed before, is not tried again.
  // Blend mode -1 lies outside the 32 table modes and so needs an object of its own.
  const Failure failures[] = {
      {"table sampler", [] { Graphics_D3D11_StateCache_SetTextureAddress(2, 0); },
       Graphics_D3D11_StateCache_ApplySamplers, [] { return g_D3D11StateCache.sampler[0] == nullptr; },
       u"ID3D11SamplerState の作成に失敗しました　箇所２\n"},
      {"own sampler", [] { Graphics_D3D11_StateCache_SetMaxAnisotropy(8, 1); },
       Graphics_D3D11_StateCache_ApplySamplers, [] { return g_D3D11StateCache.sampler[1] == nullptr; },
       u"ID3D11SamplerState の作成に失敗しました　箇所１\n"},
      {"table rasterizer", [] { Graphics_D3D11_StateCache_SetCullMode(2); },
       Graphics_D3D11_StateCache_ApplyRasterizer, [] { return g_D3D11StateCache.rasterizer == nullptr; },
       u"ID3D11RasterizerState の作成に失敗しました　箇所２\n"},
      {"own rasterizer", [] { Graphics_D3D11_StateCache_SetDepthBias(5); },
       Graphics_D3D11_StateCache_ApplyRasterizer, [] { return g_D3D11StateCache.rasterizer == nullptr; },
       u"ID3D11RasterizerState の作成に失敗しました　箇所１\n"},
      {"table depth-stencil", [] { Graphics_D3D11_StateCache_SetDepthFunc(2); },
       Graphics_D3D11_StateCache_ApplyDepthStencil, [] { return g_D3D11StateCache.depthStencil == nullptr; },
       u"ID3D11DepthStencilState の作成に失敗しました　箇所２\n"},
      {"own depth-stencil",
       [] {
         // Stencil is not part of the table index, so turning it on makes the description
         // uncommon. It is written straight into the record, which means the changed flag has to
         // be raised by hand as well.
         g_D3D11StateCache.depthStencilDesc.StencilEnable = 1;
         g_D3D11StateCache.depthStencilChanged = 1;
       },
       Graphics_D3D11_StateCache_ApplyDepthStencil, [] { return g_D3D11StateCache.depthStencil == nullptr; },
       u"ID3D11DepthStencilState の作成に失敗しました　箇所１\n"},
      {"table blend", [] { Graphics_D3D11_StateCache_SetBlendMode(9, 0); }, Graphics_D3D11_StateCache_ApplyBlend,
       [] { return g_D3D11StateCache.blend == nullptr; }, u"ID3D11BlendState の作成に失敗しました　箇所２\n"},
      {"own blend", [] { Graphics_D3D11_StateCache_SetBlendMode(-1, 0); }, Graphics_D3D11_StateCache_ApplyBlend,
       [] { return g_D3D11StateCache.blend == nullptr; }, u"ID3D11BlendState の作成に失敗しました　箇所１\n"},
  };
  // From here on the device refuses to create objects, so every row's apply has to take its
  // failure path.
  d3d11::SetDeviceRemoved(g_D3D11Device, win32::E_FAIL);
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    // Each row compares the full log text, so the line of the row before must be gone.
    Log_ClearMemoryText();
    failure.change();
    EXPECT_EQ(failure.apply(), -1);
    EXPECT_TRUE(failure.leftEmpty());
    EXPECT_EQ(Log(), failure.line);
  }
  // Undoes the direct write above, since the cache record is global.
  g_D3D11StateCache.depthStencilDesc.StencilEnable = 0;
}

// After a present the whole record goes out again, even onto a context
// that forgot everything.
TEST_F(StateCacheTest, TheWholeRecordGoesOutAgainAfterAPresent) {
  d3d11::ID3D11RenderTargetView* view = nullptr;
  d3d11::ID3D11Texture2D* texture = Target(64, 32, &view);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(texture, view, 0), 0);
  // The arguments are the edges left, top, right and bottom, not a size: the width becomes 60 - 4
  // = 56 and the height 30 - 5 = 25, as checked below.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetViewportRect(4.0f, 5.0f, 60.0f, 30.0f), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthFunc(d3d11::D3D11_COMPARISON_GREATER), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetCullMode(2), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode(15, 1), 0);
  ASSERT_EQ(Graphics_D3D11_SetFilter(2), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_LINELIST), 0);
  ASSERT_EQ(Graphics_D3D11_SetFogRgb(0x336699u), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);

  // Cleared on the inner context, behind the cache's back: the record still believes everything is
  // set, so ordinary redundant sets would send nothing.
  counting_->inner()->ClearState();
  ASSERT_FALSE(Record().hasBlend);
  Device().Clear();
  // Called directly, without a present before it; the emptied context stands in for what a present
  // may leave.
  ASSERT_EQ(Graphics_Hardware_ReapplyDeviceState(), 0);

  const d3d11::ContextRecord sent = Record();
  ASSERT_TRUE(sent.hasRasterizer && sent.hasDepthStencil && sent.hasBlend);
  EXPECT_EQ(sent.rasterizer.CullMode, d3d11::D3D11_CULL_FRONT);
  EXPECT_EQ(sent.depthStencil.DepthFunc, d3d11::D3D11_COMPARISON_GREATER);
  // The last of the eight targets is looked at. Mode 15 blends one with inverse source alpha; the
  // alpha factor below is one and not inverse source alpha because the mode was set with the
  // destination alpha kept.
  EXPECT_EQ(sent.blend.RenderTarget[7].SrcBlend, d3d11::D3D11_BLEND_ONE);
  EXPECT_EQ(sent.blend.RenderTarget[7].DestBlend, d3d11::D3D11_BLEND_INV_SRC_ALPHA);
  EXPECT_EQ(sent.blend.RenderTarget[7].DestBlendAlpha, d3d11::D3D11_BLEND_ONE);
  for (int slot = 0; slot < 16; ++slot) {
    ASSERT_TRUE(sent.hasSampler[slot]);
    EXPECT_EQ(sent.samplers[slot].Filter, d3d11::D3D11_FILTER_ANISOTROPIC);
  }
  ASSERT_EQ(sent.viewports.size(), 1u);
  EXPECT_EQ(sent.viewports[0].TopLeftX, 4.0f);
  EXPECT_EQ(sent.viewports[0].Width, 56.0f);
  EXPECT_EQ(sent.viewports[0].Height, 25.0f);
  EXPECT_EQ(sent.topology, d3d11::D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
  EXPECT_EQ(sent.renderTargets[0], view);
  // The seven standard buffers are uploaded whole and bound.
  EXPECT_EQ(Device().Count("UpdateSubresource"), 7);
  // Slots 0 to 3 are bound in a single call, once for the vertex stage and once for the pixel
  // stage.
  EXPECT_EQ(Device().Count("VSSetConstantBuffers 0+4"), 1);
  EXPECT_EQ(Device().Count("PSSetConstantBuffers 0+4"), 1);
  // The colour is packed with red in the high byte: 0x336699 gives 51, 102 and 153 out of 255,
  // that is 0.2, 0.4 and 0.6, with alpha fixed at 1.
  const float fog[4] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBCommon, d3d11_cb::kFogColour + 4 * c), fog[c]);
  EXPECT_EQ(g_D3D11CBCommon->dirty, 0);
  // The flag has to be back at 0 after the reapply, otherwise each later set would go to the
  // device whether it changed anything or not.
  EXPECT_EQ(g_D3D11StateForceSet, 0);
  // The view is taken out of the cache before ReleaseMade lets go of it.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(nullptr, nullptr, 0), 0);
  ReleaseMade();
}

// A mode change makes a new device: the old objects go, the new device
// starts from the default state, the tables fill again on demand.
TEST_F(StateCacheTest, ANewDeviceGetsTheDefaultStateAndFreshObjects) {
  // Applying a mode other than the default fills a blend table entry, so the release below has
  // something to remove and the new device something to forget.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode(3, 0), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
  counting_.reset();
  const auto kinds = {D3D11ObjectKind::SamplerState, D3D11ObjectKind::BlendState,
                      D3D11ObjectKind::RasterizerState, D3D11ObjectKind::DepthStencilState};
  ASSERT_EQ(Graphics_D3D11_ReleaseDeviceObjects(), 0);
  for (D3D11ObjectKind kind : kinds)
    EXPECT_EQ(g_D3D11ObjectCount[static_cast<int>(kind)], baseline_[static_cast<int>(kind)]);
  // Entries left over from the old device would be taken for ready-made objects on the new one.
  for (d3d11::ID3D11BlendState* entry : g_D3D11StateCache.blendTable) EXPECT_EQ(entry, nullptr);

  ASSERT_EQ(Graphics_D3D11_ChangeScreenMode(0, 0, 0, 0, 0), 0);
  // The counting context is off here, so the record is read straight from the new device's
  // context.
  const d3d11::ContextRecord sent = d3d11::RecordOf(g_D3D11DeviceContext);
  ASSERT_TRUE(sent.hasBlend);
  EXPECT_EQ(sent.blend.RenderTarget[0].BlendEnable, 0);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 0);
  // Mode 0 without kept alpha is entry 0 x 2 + 0 = 0, which was null a moment ago and has been
  // filled again for the new device.
  EXPECT_EQ(g_D3D11StateCache.blend, g_D3D11StateCache.blendTable[0]);
  for (int slot = 0; slot < 16; ++slot) EXPECT_TRUE(sent.hasSampler[slot]);
  counting_ = std::make_unique<CountingContext>();
}

// An end and a new start: the 2D draw state of the run before (its blend
// mode, its textures of the device released) is gone, and the mode change
// of the new run starts from the default blend.
TEST_F(StateCacheTest, AStartAfterAnEndBeginsFromTheDefault2DSettings) {
  // Sets the blend mode through the 2D settings, which are stored apart from the cache record and
  // have to be reset separately.
  ASSERT_EQ(Graphics_D3D11_StateCache_SetBlendMode2D(5, 1, 1), 0);
  ASSERT_EQ(g_D3D11Draw2DSettings.blendMode, 5);
  counting_.reset();
  ASSERT_EQ(Graphics_Hardware_Terminate(), 0);
  EXPECT_EQ(g_D3D11Draw2DSettings.blendMode, 0);
  EXPECT_EQ(g_D3D11Draw2DSettings.drawTexture, nullptr);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  // The mode change takes up the 2D settings again, so a blend mode of 5 surviving the end would
  // show up in the cache here.
  ASSERT_EQ(Graphics_D3D11_ChangeScreenMode(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 0);
  counting_ = std::make_unique<CountingContext>();
}

TEST_F(StateCacheTest, TheDefaultStateMakesTheFiltersMakeTheirShadersAgain) {
  // Gives every handle a value of 0 or more, so that it counts as a made shader and the reset can
  // be seen.
  for (int i = 0; i < kImageFilterShaderCount; ++i) g_ImageFilterShaderHandles[static_cast<std::size_t>(i)] = i;
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  int made = 0;
  // Counts the handles that still look valid; the two checks after it pin the first and last to
  // exactly -1, so the reset reaches both ends of the array.
  for (ObjectHandle handle : g_ImageFilterShaderHandles) made += handle >= 0 ? 1 : 0;
  EXPECT_EQ(made, 0);
  EXPECT_EQ(g_ImageFilterShaderHandles.front(), -1);
  EXPECT_EQ(g_ImageFilterShaderHandles.back(), -1);
}

// Direct3D wants all bound render targets to be the same size. A mismatched set is accepted into
// the record with a result of 0 but held back, and the device keeps its previous targets until the
// record fits again.
TEST_F(StateCacheTest, TargetsOfDifferentSizesAreNotSent) {
  d3d11::ID3D11RenderTargetView* small = nullptr;
  d3d11::ID3D11RenderTargetView* large = nullptr;
  d3d11::ID3D11Texture2D* smallTexture = Target(256, 256, &small);
  d3d11::ID3D11Texture2D* largeTexture = Target(512, 512, &large);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(smallTexture, small, 0), 0);
  // No apply call is needed: setting a target sends it at once.
  EXPECT_EQ(Device().Count("OMSetRenderTargets"), 1);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(largeTexture, large, 1), 0);
  EXPECT_EQ(Device().Count("OMSetRenderTargets"), 1);
  EXPECT_EQ(Record().renderTargets[0], small);
  EXPECT_EQ(Record().renderTargets[1], nullptr);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(nullptr, nullptr, 1), 0);
  // With slot 1 empty the record is consistent again and goes out, the second call in all.
  EXPECT_EQ(Device().Count("OMSetRenderTargets"), 2);
  // The target slots are 0 to 7, so slot 8 is refused.
  EXPECT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(smallTexture, small, 8), -1);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(nullptr, nullptr, 0), 0);
  ReleaseMade();
}

// ---- the shading values in the constant buffers ---------------------------

float Common(int offset) { return Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBCommon, offset); }

// The fixed values are chosen to give easy results: range 3 squares to 9, the cone angles 0.5 and
// 1.0 halve to 0.25 and 0.5, and the direction is plain +z. Fields not named here stay zero.
LightRecord PointLight(float x, float y, float z) {
  LightRecord light{};
  light.kind = 1;
  light.ambient[0] = 0.5f;
  light.ambient[1] = 0.25f;
  light.ambient[2] = 1.0f;
  light.ambient[3] = 1.0f;
  light.position[0] = x;
  light.position[1] = y;
  light.position[2] = z;
  light.direction[2] = 1.0f;
  light.range = 3.0f;
  light.theta = 0.5f;
  light.phi = 1.0f;
  return light;
}

TEST_F(StateCacheTest, TheHighestEnabledLightFollowsSwitchingOff) {
  // Switches off all six lights first, so the result does not depend on what the default state
  // left enabled.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Graphics_D3D11_EnableLight(i, 0), 0);
  for (int i : {0, 2, 3}) ASSERT_EQ(Graphics_D3D11_EnableLight(i, 1), 0);
  EXPECT_EQ(g_D3D11StateCache.highestLight, 3);
  ASSERT_EQ(Graphics_D3D11_EnableLight(3, 0), 0);
  // The search goes down past light 1, which is off, to the next one still on.
  EXPECT_EQ(g_D3D11StateCache.highestLight, 2);
  ASSERT_EQ(Graphics_D3D11_EnableLight(2, 0), 0);
  ASSERT_EQ(Graphics_D3D11_EnableLight(0, 0), 0);
  // With no light enabled the value is also 0, so it does not by itself say whether light 0 is on.
  EXPECT_EQ(g_D3D11StateCache.highestLight, 0);
  EXPECT_EQ(Graphics_D3D11_EnableLight(6, 1), -1);
}

// Worked out from the light and the view matrix: the block holds the
// position and direction in view space, the squared range, the cone terms
// and light ambient x material ambient; the material power never falls
// below 1e-11.
TEST_F(StateCacheTest, LightsAndMaterialLandInTheCommonBuffer) {
  // The power of 0 is there to hit the lower limit; the ambient of 0.5 halves whatever it is
  // multiplied with.
  const MaterialSettings material = {
      {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {}, {0.1f, 0.2f, 0.3f, 0.4f}, 0.0f};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaterial(&material), 0);
  EXPECT_EQ(Common(d3d11_cb::kMaterialPower), 1e-11f);
  const float globalAmbient[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetAmbient(globalAmbient), 0);
  // Global ambient x material ambient + emissive, per channel: red is 1.0 x 0.5 + 0.1 = 0.6, blue
  // 0.0 x 0.5 + 0.3 = 0.3.
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(Common(d3d11_cb::kAmbientTerm + 4 * c), globalAmbient[c] * 0.5f + material.emissive[c]) << c;

  // A view that moves everything by (10, 20, 30) and swaps x and y.
  Matrix4 view{};
  // Points are row vectors, so the translation sits in the last row. The point (1, 2, 3) becomes
  // (2 + 10, 1 + 20, 3 + 30) = (12, 21, 33).
  const float rows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  for (int i = 0; i < 16; ++i) view.m[i] = rows[i];
  ASSERT_EQ(Graphics_D3D11_SetViewMatrix(&view), 0);
  const LightRecord light = PointLight(1.0f, 2.0f, 3.0f);
  ASSERT_EQ(Graphics_D3D11_SetLight(4, &light), 0);
  ASSERT_EQ(Graphics_D3D11_EnableLight(4, 1), 0);
  // Each light takes 112 bytes from the start of the buffer, so light 4 begins at byte 448.
  const int block = 4 * 112;
  EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadInt(g_D3D11CBCommon, block), 1);
  EXPECT_EQ(Common(block + 16), 12.0f);
  EXPECT_EQ(Common(block + 20), 21.0f);
  EXPECT_EQ(Common(block + 24), 33.0f);
  // The range of 3 is stored squared.
  EXPECT_EQ(Common(block + 28), 9.0f);
  EXPECT_EQ(Common(block + 32), 0.0f);
  // The direction is turned but not moved: its z stays 1 and does not pick up the view's
  // translation of 30.
  EXPECT_EQ(Common(block + 40), 1.0f);
  // The cosine of half the outer angle phi. The next value is the reciprocal of the difference
  // between the inner and outer half-angle cosines.
  EXPECT_FLOAT_EQ(Common(block + 60), std::cos(0.5f));
  EXPECT_FLOAT_EQ(Common(block + 76), 1.0f / (std::cos(0.25f) - std::cos(0.5f)));
  const float ambient[4] = {0.25f, 0.125f, 0.5f, 0.5f};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Common(block + 80 + 4 * c), ambient[c]) << c;

  // A new view matrix moves the light with it.
  view.m[12] = 0.0f;
  ASSERT_EQ(Graphics_D3D11_SetViewMatrix(&view), 0);
  // With the x translation gone, the swapped y of 2 is all that remains. SetLight was not called
  // again, so the position is worked out anew from the stored light.
  EXPECT_EQ(Common(block + 16), 2.0f);
  ASSERT_EQ(Graphics_D3D11_EnableLight(4, 0), 0);
}

// The projection the front end's draw area gives 2D drawing, written
// transposed: row c of the buffer is column c of the matrix.
TEST_F(StateCacheTest, MatricesAreWrittenTransposed) {
  Matrix4 world{};
  // Sixteen different values, so an element written to the wrong place cannot pass unnoticed.
  for (int i = 0; i < 16; ++i) world.m[i] = static_cast<float>(i + 1);
  ASSERT_EQ(Graphics_D3D11_SetWorldMatrix(&world), 0);
  // The first three columns are checked, each as a run of four floats: column 0 is 1, 5, 9, 13 and
  // column 1 is 2, 6, 10, 14.
  for (int column = 0; column < 3; ++column)
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(
          Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, d3d11_cb::kWorldMatrix + 16 * column + 4 * r),
          world.m[r * 4 + column]);
  ASSERT_EQ(Graphics_D3D11_SetTextureAddressTransform(1, &world), 0);
  for (int column = 0; column < 2; ++column)
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBTexTransform,
                                                     d3d11_cb::kTextureTransform + 16 * column + 4 * r),
                world.m[r * 4 + column]);
  // Switching the transform off needs no matrix and puts identity values in place of the old ones:
  // byte 4 held 5 and becomes 0, byte 20 held 6 and becomes 1.
  ASSERT_EQ(Graphics_D3D11_SetTextureAddressTransform(0, nullptr), 0);
  EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBTexTransform, d3d11_cb::kTextureTransform + 4),
            0.0f);
  EXPECT_EQ(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBTexTransform, d3d11_cb::kTextureTransform + 20),
            1.0f);
}

TEST_F(StateCacheTest, FogRangeGivesTheShaderItsFactors) {
  ASSERT_EQ(Graphics_D3D11_SetFogRange(10.0f, 50.0f), 0);
  // The first two factors give linear fog as end / (end - start) - distance / (end - start). With
  // 10 and 50 that is 1.25 - 0.025 x distance: 1 at distance 10 and 0 at distance 50.
  EXPECT_EQ(Common(d3d11_cb::kFogParam), 50.0f / 40.0f);
  EXPECT_EQ(Common(d3d11_cb::kFogParam + 4), -1.0f / 40.0f);
  EXPECT_EQ(Common(d3d11_cb::kFogParam + 8), 1.0f);
  EXPECT_EQ(Common(d3d11_cb::kFogParam + 12), 2.7182817f);
}

}  // namespace
}  // namespace graphics_test
