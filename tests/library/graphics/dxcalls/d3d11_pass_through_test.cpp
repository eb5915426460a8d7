// Each Direct3D 11 and DXGI function of the call layer hands its method the
// caller's arguments and passes the method's answer back unchanged, counting
// a created object only for an answer of exactly S_OK.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "tests/library/graphics/dxcalls/answering_fakes.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/dxcalls/pass_through_check.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using Kind = D3D11ObjectKind;
using win32::HRESULT;

// Turns a float into its bit pattern, to match the fakes' list of plain numbers: 1.0f becomes
// 0x3F800000 and 0.5f becomes 0x3F000000. The comparison is therefore exact, without rounding.
std::uintptr_t F(float value) { return std::bit_cast<std::uint32_t>(value); }

// For interfaces where Answering leaves nothing to implement, such as the shaders and the input
// layout; it just gives a type that can be instantiated.
template <typename Interface>
class Plain final : public Answering<Interface> {};
// For the state objects, whose GetDesc has to be defined before the class can be instantiated. It
// writes nothing, so the description must not be read after a call; the test that uses it calls
// Release.
template <typename Interface, typename Desc>
class WithDesc final : public Answering<Interface> {
 public:
  void GetDesc(Desc*) override {}
};
// For buffers and 3D textures, which have GetType besides GetDesc.
template <typename Interface, typename Desc>
class Resource final : public Answering<Interface> {
 public:
  // The caller's variable gets a defined value, 0, and not a real dimension.
  void GetType(int* dimension) override { *dimension = 0; }
  void GetDesc(Desc*) override {}
};
template <typename Interface, typename Desc>
class View final : public Answering<Interface> {
 public:
  // Gives back null, as this fake is not made on any resource.
  void GetResource(d3d11::ID3D11Resource** resource) override { *resource = nullptr; }
  void GetDesc(Desc*) override {}
};

using Case = PassThroughCase;

// Puts the answering fakes where the layer looks for its device, context and factory. A layer
// function then ends in a fake, which notes the method and its arguments and returns an answer
// chosen by the test.
class PassThroughTest : public ::testing::Test {
 protected:
  // Both factory globals point at the same fake, as they would for a single factory seen through
  // two interfaces. g_DXGIFactory1 is not set here; the factory release test sets it itself.
  PassThroughTest() {
    g_D3D11Device = &device_;
    g_D3D11DeviceContext = &context_;
    g_DXGIFactory = &factory_;
    g_DXGIFactory2 = &factory_;
  }

  // Gives the tests a function with a fixed parameter type, so that a braced list of rows converts
  // to a vector of cases.
  static void Check(const std::vector<Case>& cases) { CheckPassThrough(cases); }

  // Declared first, so it is built before the fakes and before the constructor changes the
  // globals, and destroyed after the fakes.
  DxGlobalsGuard guard_;
  AnsweringDevice device_;
  AnsweringContext context_;
  AnsweringFactory factory_;
};

// Each row names a layer function, the call, the device method it must reach, the arguments
// expected there and the kind to be counted. Arguments are compared as plain numbers, pointers by
// address, so what the descriptions contain plays no part.
TEST_F(PassThroughTest, DeviceCreationsPassTheAnswerBackAndCountOnlyExactSuccess) {
  // The descriptions are empty on purpose: the fake device creates nothing from them, and just
  // their addresses are compared.
  const d3d11::D3D11_BUFFER_DESC bufferDesc{};
  const d3d11::D3D11_SUBRESOURCE_DATA data{};
  const d3d11::D3D11_TEXTURE2D_DESC textureDesc{};
  const d3d11::D3D11_TEXTURE3D_DESC volumeDesc{};
  const d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc{};
  const d3d11::D3D11_RENDER_TARGET_VIEW_DESC rtvDesc{};
  const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{};
  const d3d11::D3D11_INPUT_ELEMENT_DESC elements[2]{};
  const d3d11::D3D11_BLEND_DESC blendDesc{};
  const d3d11::D3D11_DEPTH_STENCIL_DESC depthDesc{};
  const d3d11::D3D11_RASTERIZER_DESC rasterDesc{};
  const d3d11::D3D11_SAMPLER_DESC samplerDesc{};
  // The text is no real shader. The calls below pass the lengths 6, 5, 4 and 3 with it, so a
  // length mixed up between the functions, or measured from the text, would not match.
  const char code[] = "shader";
  // Borrowed addresses: the resource and the linkage are passed on as pointers and compared, not
  // used as such objects. They come from different fakes, so the two cannot be confused.
  auto* resource = reinterpret_cast<d3d11::ID3D11Resource*>(&context_);
  auto* linkage = reinterpret_cast<d3d11::ID3D11ClassLinkage*>(&factory_);
  // Each kind has an out-pointer of its own. The rows compare the address of that variable, which
  // proves that the layer hands the caller's own pointer to the device and not a local one.
  d3d11::ID3D11Buffer* buffer = nullptr;
  d3d11::ID3D11Texture2D* texture = nullptr;
  d3d11::ID3D11Texture3D* volume = nullptr;
  d3d11::ID3D11ShaderResourceView* srv = nullptr;
  d3d11::ID3D11RenderTargetView* rtv = nullptr;
  d3d11::ID3D11DepthStencilView* dsv = nullptr;
  d3d11::ID3D11InputLayout* layout = nullptr;
  d3d11::ID3D11VertexShader* vs = nullptr;
  d3d11::ID3D11GeometryShader* gs = nullptr;
  d3d11::ID3D11PixelShader* ps = nullptr;
  d3d11::ID3D11BlendState* blend = nullptr;
  d3d11::ID3D11DepthStencilState* depth = nullptr;
  d3d11::ID3D11RasterizerState* raster = nullptr;
  d3d11::ID3D11SamplerState* sampler = nullptr;
  win32::UINT support = 0;
  // The rows hold the kind as a plain number, so that -1 can stand for a call that counts nothing.
  auto kind = [](Kind k) { return static_cast<int>(k); };

  // The direct forms, and the _ASync forms called with the flag 0 (the
  // call made at once).
  for (int asAsync : {0, 1}) {
    // Adds the form to every failure message of this round, since the row names are the same in
    // both.
    SCOPED_TRACE(asAsync != 0 ? "asynchronous form, flag 0" : "direct form");
    // Both calls are wrapped, but just the chosen one goes into the row, so the other is not run
    // in that round.
    auto pick = [asAsync](std::function<HRESULT()> direct, std::function<HRESULT()> async) {
      return asAsync != 0 ? async : direct;
    };
    // The calls capture local variables by reference. That is sound because Check is handed the
    // rows and has finished before those variables go out of scope.
    Check({
        {"CreateBuffer",
         pick([&] { return GraphicsApi_ID3D11Device_CreateBuffer(&bufferDesc, &data, &buffer); },
              [&] { return GraphicsApi_ID3D11Device_CreateBuffer_ASync(&bufferDesc, &data, &buffer, 0); }),
         "CreateBuffer",
         {P(&bufferDesc), P(&data), P(&buffer)},
         kind(Kind::Buffer)},
        {"CreateTexture2D",
         pick([&] { return GraphicsApi_ID3D11Device_CreateTexture2D(&textureDesc, &data, &texture); },
              [&] {
                // The closing 0 is for the layer and is not among the expected arguments: four
                // values go in and three reach the device.
                return GraphicsApi_ID3D11Device_CreateTexture2D_ASync(&textureDesc, &data, &texture, 0);
              }),
         "CreateTexture2D",
         {P(&textureDesc), P(&data), P(&texture)},
         kind(Kind::Texture2D)},
        {"CreateShaderResourceView",
         pick([&] { return GraphicsApi_ID3D11Device_CreateShaderResourceView(resource, &srvDesc, &srv); },
              [&] {
                // The three view functions share one shape of resource, description and
                // out-pointer, so the differing description and out-pointer addresses are what
                // tells their rows apart beyond the method name.
                return GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(resource, &srvDesc, &srv, 0);
              }),
         "CreateShaderResourceView",
         {P(resource), P(&srvDesc), P(&srv)},
         kind(Kind::ShaderResourceView)},
        {"CreateRenderTargetView",
         pick([&] { return GraphicsApi_ID3D11Device_CreateRenderTargetView(resource, &rtvDesc, &rtv); },
              [&] {
                return GraphicsApi_ID3D11Device_CreateRenderTargetView_ASync(resource, &rtvDesc, &rtv, 0);
              }),
         "CreateRenderTargetView",
         {P(resource), P(&rtvDesc), P(&rtv)},
         kind(Kind::RenderTargetView)},
        {"CreateDepthStencilView",
         pick([&] { return GraphicsApi_ID3D11Device_CreateDepthStencilView(resource, &dsvDesc, &dsv); },
              [&] {
                return GraphicsApi_ID3D11Device_CreateDepthStencilView_ASync(resource, &dsvDesc, &dsv, 0);
              }),
         "CreateDepthStencilView",
         {P(resource), P(&dsvDesc), P(&dsv)},
         kind(Kind::DepthStencilView)},
        {"CreateVertexShader",
         pick([&] { return GraphicsApi_ID3D11Device_CreateVertexShader(code, 6, linkage, &vs); },
              [&] { return GraphicsApi_ID3D11Device_CreateVertexShader_ASync(code, 6, linkage, &vs, 0); }),
         "CreateVertexShader",
         {P(code), 6, P(linkage), P(&vs)},
         kind(Kind::VertexShader)},
        {"CreateGeometryShader",
         pick([&] { return GraphicsApi_ID3D11Device_CreateGeometryShader(code, 5, linkage, &gs); },
              [&] { return GraphicsApi_ID3D11Device_CreateGeometryShader_ASync(code, 5, linkage, &gs, 0); }),
         "CreateGeometryShader",
         {P(code), 5, P(linkage), P(&gs)},
         kind(Kind::GeometryShader)},
        {"CreatePixelShader",
         pick([&] { return GraphicsApi_ID3D11Device_CreatePixelShader(code, 4, linkage, &ps); },
              [&] { return GraphicsApi_ID3D11Device_CreatePixelShader_ASync(code, 4, linkage, &ps, 0); }),
         "CreatePixelShader",
         {P(code), 4, P(linkage), P(&ps)},
         kind(Kind::PixelShader)},
    });
  }
  // Functions listed in one form only. The asynchronous 3D texture creation must still reach the
  // ordinary CreateTexture3D method. CheckFormatSupport creates nothing, so its row names no kind
  // and no count may change.
  Check({
      {"CreateTexture3D_ASync",
       [&] { return GraphicsApi_ID3D11Device_CreateTexture3D_ASync(&volumeDesc, &data, &volume, 0); },
       "CreateTexture3D",
       {P(&volumeDesc), P(&data), P(&volume)},
       kind(Kind::Texture3D)},
      {"CreateInputLayout",
       [&] { return GraphicsApi_ID3D11Device_CreateInputLayout(elements, 2, code, 3, &layout); },
       "CreateInputLayout",
       {P(elements), 2, P(code), 3, P(&layout)},
       kind(Kind::InputLayout)},
      {"CreateBlendState",
       [&] { return GraphicsApi_ID3D11Device_CreateBlendState(&blendDesc, &blend); },
       "CreateBlendState",
       {P(&blendDesc), P(&blend)},
       kind(Kind::BlendState)},
      {"CreateDepthStencilState",
       [&] { return GraphicsApi_ID3D11Device_CreateDepthStencilState(&depthDesc, &depth); },
       "CreateDepthStencilState",
       {P(&depthDesc), P(&depth)},
       kind(Kind::DepthStencilState)},
      {"CreateRasterizerState",
       [&] { return GraphicsApi_ID3D11Device_CreateRasterizerState(&rasterDesc, &raster); },
       "CreateRasterizerState",
       {P(&rasterDesc), P(&raster)},
       kind(Kind::RasterizerState)},
      {"CreateSamplerState",
       [&] { return GraphicsApi_ID3D11Device_CreateSamplerState(&samplerDesc, &sampler); },
       "CreateSamplerState",
       {P(&samplerDesc), P(&sampler)},
       kind(Kind::SamplerState)},
      {"CheckFormatSupport",
       [&] { return GraphicsApi_ID3D11Device_CheckFormatSupport(87, &support); },
       "CheckFormatSupport",
       {87, P(&support)}},
  });
}

// Runs every release function twice on a fake, with two different reference counts as the answer,
// and checks the result, the object that was released and the count. No real object is destroyed,
// so one fake serves for both its direct and its asynchronous form.
TEST_F(PassThroughTest, ReleasesCountDownBeforeReleasingAndPassTheReferenceCountBack) {
  // One fake for each kind that has a release function in the table. They live on the stack and
  // outlast the calls, which refer to them.
  Resource<d3d11::ID3D11Buffer, d3d11::D3D11_BUFFER_DESC> buffer;
  AnsweringTexture texture;
  Resource<d3d11::ID3D11Texture3D, d3d11::D3D11_TEXTURE3D_DESC> volume;
  View<d3d11::ID3D11ShaderResourceView, d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC> srv;
  View<d3d11::ID3D11RenderTargetView, d3d11::D3D11_RENDER_TARGET_VIEW_DESC> rtv;
  View<d3d11::ID3D11DepthStencilView, d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC> dsv;
  Plain<d3d11::ID3D11InputLayout> layout;
  Plain<d3d11::ID3D11VertexShader> vs;
  Plain<d3d11::ID3D11GeometryShader> gs;
  Plain<d3d11::ID3D11PixelShader> ps;
  WithDesc<d3d11::ID3D11BlendState, d3d11::D3D11_BLEND_DESC> blend;
  WithDesc<d3d11::ID3D11DepthStencilState, d3d11::D3D11_DEPTH_STENCIL_DESC> depth;
  WithDesc<d3d11::ID3D11RasterizerState, d3d11::D3D11_RASTERIZER_DESC> raster;
  WithDesc<d3d11::ID3D11SamplerState, d3d11::D3D11_SAMPLER_DESC> sampler;
  // `object` is the address that must be noted as the released one, and `kind` the single count
  // that must go down.
  struct Release {
    const char* function;
    // Wrapping each call hides the different parameter types, so one loop can go through them all.
    std::function<win32::ULONG()> call;
    const void* object;
    Kind kind;
  };
  // The asynchronous forms are called with the flag 0 and must behave exactly like the direct
  // ones, which is why their rows repeat the same object and kind.
  const Release releases[] = {
      {"Buffer", [&] { return GraphicsApi_ID3D11Buffer_Release(&buffer); }, &buffer, Kind::Buffer},
      {"Buffer_ASync", [&] { return GraphicsApi_ID3D11Buffer_Release_ASync(&buffer, 0); }, &buffer,
       Kind::Buffer},
      {"Texture2D", [&] { return GraphicsApi_ID3D11Texture2D_Release(&texture); }, &texture, Kind::Texture2D},
      {"Texture2D_ASync", [&] { return GraphicsApi_ID3D11Texture2D_Release_ASync(&texture, 0); }, &texture,
       Kind::Texture2D},
      {"Texture3D", [&] { return GraphicsApi_ID3D11Texture3D_Release(&volume); }, &volume, Kind::Texture3D},
      {"Texture3D_ASync", [&] { return GraphicsApi_ID3D11Texture3D_Release_ASync(&volume, 0); }, &volume,
       Kind::Texture3D},
      {"ShaderResourceView", [&] { return GraphicsApi_ID3D11ShaderResourceView_Release(&srv); }, &srv,
       Kind::ShaderResourceView},
      {"RenderTargetView", [&] { return GraphicsApi_ID3D11RenderTargetView_Release(&rtv); }, &rtv,
       Kind::RenderTargetView},
      {"DepthStencilView", [&] { return GraphicsApi_ID3D11DepthStencilView_Release(&dsv); }, &dsv,
       Kind::DepthStencilView},
      {"DepthStencilView_ASync", [&] { return GraphicsApi_ID3D11DepthStencilView_Release_ASync(&dsv, 0); },
       &dsv, Kind::DepthStencilView},
      {"InputLayout", [&] { return GraphicsApi_ID3D11InputLayout_Release(&layout); }, &layout,
       Kind::InputLayout},
      {"VertexShader", [&] { return GraphicsApi_ID3D11VertexShader_Release(&vs); }, &vs, Kind::VertexShader},
      {"VertexShader_ASync", [&] { return GraphicsApi_ID3D11VertexShader_Release_ASync(&vs, 0); }, &vs,
       Kind::VertexShader},
      {"GeometryShader", [&] { return GraphicsApi_ID3D11GeometryShader_Release(&gs); }, &gs,
       Kind::GeometryShader},
      {"PixelShader", [&] { return GraphicsApi_ID3D11PixelShader_Release(&ps); }, &ps, Kind::PixelShader},
      {"PixelShader_ASync", [&] { return GraphicsApi_ID3D11PixelShader_Release_ASync(&ps, 0); }, &ps,
       Kind::PixelShader},
      {"BlendState", [&] { return GraphicsApi_ID3D11BlendState_Release(&blend); }, &blend, Kind::BlendState},
      {"DepthStencilState", [&] { return GraphicsApi_ID3D11DepthStencilState_Release(&depth); }, &depth,
       Kind::DepthStencilState},
      {"RasterizerState", [&] { return GraphicsApi_ID3D11RasterizerState_Release(&raster); }, &raster,
       Kind::RasterizerState},
      {"SamplerState", [&] { return GraphicsApi_ID3D11SamplerState_Release(&sampler); }, &sampler,
       Kind::SamplerState},
  };
  for (const Release& r : releases) {
    // 0 stands for the last reference and 3 for an object that others still hold. The count goes
    // down by one in both cases, because the layer counts releases made through it and not the end
    // of objects.
    for (win32::ULONG remaining : {0u, 3u}) {
      g_releaseAnswer = remaining;
      // Read anew in each round, because each call before has lowered a count: buffers alone lose
      // four over their two rows. Comparing the whole array also shows that no other kind moved.
      auto expected = Counts();
      --expected[static_cast<int>(r.kind)];
      // The number the object gives back must reach the caller as it is, since callers use it to
      // see whether the object is gone.
      EXPECT_EQ(r.call(), remaining) << r.function;
      EXPECT_EQ(g_lastCall.method, "Release") << r.function;
      // Release has no parameters, so the fake notes the object's own address; this proves that
      // the call reached the object passed in.
      EXPECT_EQ(g_lastCall.args, std::vector<std::uintptr_t>{P(r.object)}) << r.function;
      EXPECT_EQ(Counts(), expected) << r.function;
    }
  }
}

// Most of these functions return nothing, so what can be checked is the method reached and its
// arguments. The calls go to the fake context in g_D3D11DeviceContext, which they do not name.
TEST_F(PassThroughTest, ContextCallsReachTheContextWithTheirArguments) {
  // Two resources with different addresses, so that a swapped source and destination in
  // CopyResource or ResolveSubresource shows.
  auto* resource = reinterpret_cast<d3d11::ID3D11Resource*>(&device_);
  auto* other = reinterpret_cast<d3d11::ID3D11Resource*>(&factory_);
  // One address stands in for all the shaders, states and views below. The layer passes the
  // pointers on, so it does not matter that no such object lies behind them; the method names keep
  // the rows apart.
  auto* object = reinterpret_cast<void*>(&factory_);
  // The arrays hold null pointers, as just the array's address and the number of entries are
  // compared. Their lengths match the counts given in the calls.
  d3d11::ID3D11Buffer* buffers[2] = {};
  d3d11::ID3D11ShaderResourceView* views[1] = {};
  d3d11::ID3D11SamplerState* samplers[3] = {};
  d3d11::ID3D11ClassInstance* instances[1] = {};
  d3d11::ID3D11RenderTargetView* targets[2] = {};
  // Strides and offsets have the same type and stand side by side in IASetVertexBuffers, so they
  // are separate arrays whose addresses show a mix-up.
  const win32::UINT strides[2] = {};
  const win32::UINT offsets[2] = {};
  const float factor[4] = {};
  const d3d11::D3D11_VIEWPORT viewport{};
  const d3d11::D3D11_BOX box{};
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  const char bytes[4] = {};
  // Four different values, so that channels in the wrong order cannot pass. The fake notes the
  // colour as four numbers and not as an address, and the rows expect the bits of each.
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  // Fits a function without a result into a row, which needs a call that returns an HRESULT. It
  // returns g_answer, the value the fakes are set to give, so the answer always agrees and the row
  // tests the method and arguments.
  auto none = [](std::function<void()> call) {
    // `call` is captured by copy, because the returned function is used after this parameter is
    // gone.
    return [call] {
      call();
      return g_answer;
    };
  };
  // As above, for the asynchronous forms of methods without a result. These return an int of their
  // own, which must be 0 whatever g_answer holds, so it is checked here and not passed on.
  auto noneAsync = [](std::function<int()> call) {
    return [call] {
      EXPECT_EQ(call(), 0);
      return g_answer;
    };
  };
  // Casting from void* lets one address take each parameter type without declaring an object for
  // it.
  auto* vsObject = static_cast<d3d11::ID3D11VertexShader*>(object);
  auto* psObject = static_cast<d3d11::ID3D11PixelShader*>(object);
  auto* gsObject = static_cast<d3d11::ID3D11GeometryShader*>(object);
  auto* hsObject = static_cast<d3d11::ID3D11HullShader*>(object);
  auto* dsObject = static_cast<d3d11::ID3D11DomainShader*>(object);
  auto* csObject = static_cast<d3d11::ID3D11ComputeShader*>(object);
  auto* layout = static_cast<d3d11::ID3D11InputLayout*>(object);
  auto* blend = static_cast<d3d11::ID3D11BlendState*>(object);
  auto* depth = static_cast<d3d11::ID3D11DepthStencilState*>(object);
  auto* raster = static_cast<d3d11::ID3D11RasterizerState*>(object);
  auto* rtv = static_cast<d3d11::ID3D11RenderTargetView*>(object);
  auto* dsv = static_cast<d3d11::ID3D11DepthStencilView*>(object);
  auto* buffer = static_cast<d3d11::ID3D11Buffer*>(object);
  // Needed for the last row, where the texture itself receives the call and not the context. Its
  // address is therefore the first number expected there.
  AnsweringTexture texture;
  d3d11::D3D11_TEXTURE2D_DESC textureDesc{};
  // Rows ending in -1 and false belong to calls that count nothing and have no answer of their
  // own; Map has one, so its rows leave these out. A null pointer is expected as 0. The base
  // vertex -4 of DrawIndexed must arrive with its sign extended to pointer width,
  // 0xFFFFFFFFFFFFFFFC on a 64-bit build, so passing it on as an unsigned 32-bit number would
  // fail.
  Check({
      {"VSSetConstantBuffers",
       none([&] { GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers(1, 2, buffers); }),
       "VSSetConstantBuffers",
       {1, 2, P(buffers)},
       -1,
       false},
      {"PSSetConstantBuffers",
       none([&] { GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(3, 2, buffers); }),
       "PSSetConstantBuffers",
       {3, 2, P(buffers)},
       -1,
       false},
      {"PSSetShaderResources",
       none([&] { GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(2, 1, views); }),
       "PSSetShaderResources",
       {2, 1, P(views)},
       -1,
       false},
      {"PSSetSamplers",
       none([&] { GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 3, samplers); }),
       "PSSetSamplers",
       {0, 3, P(samplers)},
       -1,
       false},
      {"VSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_VSSetShader(vsObject, instances, 1); }),
       "VSSetShader",
       {P(vsObject), P(instances), 1},
       -1,
       false},
      {"PSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_PSSetShader(psObject, instances, 1); }),
       "PSSetShader",
       {P(psObject), P(instances), 1},
       -1,
       false},
      {"GSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_GSSetShader(gsObject, nullptr, 0); }),
       "GSSetShader",
       {P(gsObject), 0, 0},
       -1,
       false},
      {"HSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_HSSetShader(hsObject, nullptr, 0); }),
       "HSSetShader",
       {P(hsObject), 0, 0},
       -1,
       false},
      {"DSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_DSSetShader(dsObject, nullptr, 0); }),
       "DSSetShader",
       {P(dsObject), 0, 0},
       -1,
       false},
      {"CSSetShader",
       none([&] { GraphicsApi_ID3D11DeviceContext_CSSetShader(csObject, nullptr, 0); }),
       "CSSetShader",
       {P(csObject), 0, 0},
       -1,
       false},
      {"DrawIndexed",
       none([&] { GraphicsApi_ID3D11DeviceContext_DrawIndexed(6, 12, -4); }),
       "DrawIndexed",
       {6, 12, static_cast<std::uintptr_t>(-4)},
       -1,
       false},
      {"Draw", none([&] { GraphicsApi_ID3D11DeviceContext_Draw(3, 9); }), "Draw", {3, 9}, -1, false},
      {"Map",
       [&] { return GraphicsApi_ID3D11DeviceContext_Map(resource, 2, 4, 0, &mapped); },
       "Map",
       {P(resource), 2, 4, 0, P(&mapped)}},
      {"Map_ASync",
       [&] { return GraphicsApi_ID3D11DeviceContext_Map_ASync(resource, 1, 4, 0, &mapped, 0); },
       "Map",
       {P(resource), 1, 4, 0, P(&mapped)}},
      {"Unmap_ASync",
       noneAsync([&] { return GraphicsApi_ID3D11DeviceContext_Unmap_ASync(resource, 1, 0); }),
       "Unmap",
       {P(resource), 1},
       -1,
       false},
      {"IASetInputLayout",
       none([&] { GraphicsApi_ID3D11DeviceContext_IASetInputLayout(layout); }),
       "IASetInputLayout",
       {P(layout)},
       -1,
       false},
      {"IASetVertexBuffers",
       none([&] { GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 2, buffers, strides, offsets); }),
       "IASetVertexBuffers",
       {0, 2, P(buffers), P(strides), P(offsets)},
       -1,
       false},
      {"IASetIndexBuffer",
       none([&] { GraphicsApi_ID3D11DeviceContext_IASetIndexBuffer(buffer, 57, 8); }),
       "IASetIndexBuffer",
       {P(buffer), 57, 8},
       -1,
       false},
      {"IASetPrimitiveTopology",
       none([&] { GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(5); }),
       "IASetPrimitiveTopology",
       {5},
       -1,
       false},
      {"OMSetRenderTargets",
       none([&] { GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(2, targets, dsv); }),
       "OMSetRenderTargets",
       {2, P(targets), P(dsv)},
       -1,
       false},
      {"OMSetBlendState",
       none([&] { GraphicsApi_ID3D11DeviceContext_OMSetBlendState(blend, factor, 0xFFu); }),
       "OMSetBlendState",
       {P(blend), P(factor), 0xFFu},
       -1,
       false},
      {"OMSetDepthStencilState",
       none([&] { GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(depth, 7); }),
       "OMSetDepthStencilState",
       {P(depth), 7},
       -1,
       false},
      {"RSSetState",
       none([&] { GraphicsApi_ID3D11DeviceContext_RSSetState(raster); }),
       "RSSetState",
       {P(raster)},
       -1,
       false},
      {"RSSetViewports",
       none([&] { GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &viewport); }),
       "RSSetViewports",
       {1, P(&viewport)},
       -1,
       false},
      {"CopyResource",
       none([&] { GraphicsApi_ID3D11DeviceContext_CopyResource(resource, other); }),
       "CopyResource",
       {P(resource), P(other)},
       -1,
       false},
      {"UpdateSubresource",
       none([&] { GraphicsApi_ID3D11DeviceContext_UpdateSubresource(resource, 3, &box, bytes, 16, 64); }),
       "UpdateSubresource",
       {P(resource), 3, P(&box), P(bytes), 16, 64},
       -1,
       false},
      {"UpdateSubresource_ASync",
       noneAsync([&] {
         // Seven values go in and six arrive. The last 0 is the flag that has the call made at
         // once, the null box is noted as 0, and the 0 before the flag is the depth pitch, which
         // does reach the method.
         return GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(resource, 0, nullptr, bytes, 8, 0, 0);
       }),
       "UpdateSubresource",
       {P(resource), 0, 0, P(bytes), 8, 0},
       -1,
       false},
      {"ClearRenderTargetView",
       none([&] { GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(rtv, colour); }),
       "ClearRenderTargetView",
       {P(rtv), F(0.25f), F(0.5f), F(0.75f), F(1.0f)},
       -1,
       false},
      {"ClearRenderTargetView_ASync",
       noneAsync([&] { return GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(rtv, colour, 0); }),
       "ClearRenderTargetView",
       {P(rtv), F(0.25f), F(0.5f), F(0.75f), F(1.0f)},
       -1,
       false},
      {"ClearDepthStencilView",
       none([&] { GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView(dsv, 3, 0.5f, 9); }),
       "ClearDepthStencilView",
       {P(dsv), 3, F(0.5f), 9},
       -1,
       false},
      {"ClearDepthStencilView_ASync",
       noneAsync(
           [&] { return GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView_ASync(dsv, 1, 1.0f, 0, 0); }),
       "ClearDepthStencilView",
       {P(dsv), 1, F(1.0f), 0},
       -1,
       false},
      {"ResolveSubresource",
       none([&] { GraphicsApi_ID3D11DeviceContext_ResolveSubresource(resource, 1, other, 2, 87); }),
       "ResolveSubresource",
       {P(resource), 1, P(other), 2, 87},
       -1,
       false},
      {"Texture2D_GetDesc",
       none([&] { GraphicsApi_ID3D11Texture2D_GetDesc(&texture, &textureDesc); }),
       "GetDesc",
       {P(static_cast<void*>(&texture)), P(&textureDesc)},
       -1,
       false},
  });
}

// Covers the factory, adapter, output and swap chain functions. GetBuffer is the one row with a
// kind: a back buffer is a 2D texture handed to the caller, while the adapters, outputs and swap
// chains obtained here belong to no counted kind.
TEST_F(PassThroughTest, DxgiCallsPassTheAnswerBackAndOnlyGetBufferCounts) {
  // These three are passed to the layer as arguments, unlike the factory, which it takes from its
  // globals.
  AnsweringAdapter adapter;
  AnsweringOutput output;
  AnsweringSwapChain chain;
  // A borrowed address that is compared and not called. It replaces the fixture's device in the
  // global, so the CreateSwapChain row can show that the layer adds the global's current value,
  // which the caller does not pass.
  auto* device = reinterpret_cast<d3d11::ID3D11Device*>(&context_);
  g_D3D11Device = device;
  dxgi::IDXGIAdapter* adapterOut = nullptr;
  dxgi::IDXGIOutput* outputOut = nullptr;
  dxgi::IDXGISwapChain* chainOut = nullptr;
  dxgi::IDXGISwapChain1* chain1Out = nullptr;
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  const dxgi::DXGI_SWAP_CHAIN_DESC1 desc1{};
  const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullScreen{};
  dxgi::DXGI_ADAPTER_DESC adapterDesc{};
  dxgi::DXGI_OUTPUT_DESC outputDesc{};
  // GetBuffer's result is untyped. Its row asks for the id of an output, which has nothing to do
  // with textures, and still expects a 2D texture to be counted: the layer goes by the function
  // called and not by the id.
  void* surface = nullptr;
  // An invented handle; no window is needed, as the number is just passed through.
  auto* window = reinterpret_cast<win32::HWND>(std::uintptr_t{0x1234});
  auto* unknown = reinterpret_cast<win32::IUnknown*>(&adapter);
  // Where an object receives the call, its own address is expected first, taken as void*. Where
  // the output is an argument, it is converted to IDXGIOutput* before its address is taken,
  // because that is the pointer the layer receives and a conversion to a base may change the
  // address.
  Check({
      {"EnumAdapters",
       [&] { return GraphicsApi_IDXGIFactory_EnumAdapters(0, &adapterOut); },
       "EnumAdapters",
       {0, P(&adapterOut)}},
      // The device given is the Direct3D 11 device.
      {"CreateSwapChain",
       [&] { return GraphicsApi_IDXGIFactory_CreateSwapChain(&desc, &chainOut); },
       "CreateSwapChain",
       {P(device), P(&desc), P(&chainOut)}},
      {"MakeWindowAssociation",
       [&] { return GraphicsApi_IDXGIFactory_MakeWindowAssociation(window, 2); },
       "MakeWindowAssociation",
       {P(window), 2}},
      {"CreateSwapChainForHwnd",
       [&] {
         // This call goes through g_DXGIFactory2, which the fixture points at the same fake as
         // g_DXGIFactory. The device is passed by the caller here, in contrast to CreateSwapChain,
         // so `unknown` and not the global is expected.
         return GraphicsApi_IDXGIFactory2_CreateSwapChainForHwnd(unknown, window, &desc1, &fullScreen,
                                                                 &output, &chain1Out);
       },
       "CreateSwapChainForHwnd",
       {P(unknown), P(window), P(&desc1), P(&fullScreen), P(static_cast<dxgi::IDXGIOutput*>(&output)),
        P(&chain1Out)}},
      {"Adapter GetDesc",
       [&] { return GraphicsApi_IDXGIAdapter_GetDesc(&adapter, &adapterDesc); },
       "GetDesc",
       {P(static_cast<void*>(&adapter)), P(&adapterDesc)}},
      {"EnumOutputs",
       [&] { return GraphicsApi_IDXGIAdapter_EnumOutputs(&adapter, 1, &outputOut); },
       "EnumOutputs",
       {P(static_cast<void*>(&adapter)), 1, P(&outputOut)}},
      {"Output GetDesc",
       [&] { return GraphicsApi_IDXGIOutput_GetDesc(&output, &outputDesc); },
       "GetDesc",
       {P(static_cast<void*>(&output)), P(&outputDesc)}},
      {"WaitForVBlank",
       [&] { return GraphicsApi_IDXGIOutput_WaitForVBlank(&output); },
       "WaitForVBlank",
       {P(static_cast<void*>(&output))}},
      {"Present",
       [&] { return GraphicsApi_IDXGISwapChain_Present(&chain, 1, 0); },
       "Present",
       {P(static_cast<void*>(&chain)), 1, 0}},
      {"GetBuffer",
       [&] { return GraphicsApi_IDXGISwapChain_GetBuffer(&chain, 0, dxgi::IID_IDXGIOutput, &surface); },
       "GetBuffer",
       {P(static_cast<void*>(&chain)), 0, P(&dxgi::IID_IDXGIOutput), P(&surface)},
       static_cast<int>(Kind::Texture2D)},
      {"SetFullscreenState",
       [&] { return GraphicsApi_IDXGISwapChain_SetFullscreenState(&chain, 1, &output); },
       "SetFullscreenState",
       {P(static_cast<void*>(&chain)), 1, P(static_cast<dxgi::IDXGIOutput*>(&output))}},
      {"ResizeBuffers",
       [&] { return GraphicsApi_IDXGISwapChain_ResizeBuffers(&chain, 2, 640, 480, 87, 2); },
       "ResizeBuffers",
       {P(static_cast<void*>(&chain)), 2, 640, 480, 87, 2}},
      {"GetContainingOutput",
       [&] { return GraphicsApi_IDXGISwapChain_GetContainingOutput(&chain, &outputOut); },
       "GetContainingOutput",
       {P(static_cast<void*>(&chain)), P(&outputOut)}},
  });
}

// The three globals are views of one object and hold a single reference between them, so one
// release has to clear them all; a view left behind would point at a released factory.
TEST_F(PassThroughTest, FactoryReleaseReleasesOnceAndForgetsTheViews) {
  // Completes the set, since the fixture fills in just the other two.
  g_DXGIFactory1 = &factory_;
  // The fake reports that no reference is left, as a real factory would after its last release.
  g_releaseAnswer = 0;
  // Emptied so that a Release found below must come from this call.
  g_lastCall = {};
  EXPECT_EQ(GraphicsApi_IDXGIFactory_Release(), 0);
  EXPECT_EQ(g_lastCall.method, "Release");
  EXPECT_EQ(g_DXGIFactory, nullptr);
  EXPECT_EQ(g_DXGIFactory1, nullptr);
  EXPECT_EQ(g_DXGIFactory2, nullptr);
  EXPECT_EQ(GraphicsApi_IDXGIFactory_IsValid(), 0);
  // Without a factory: nothing.
  g_lastCall = {};
  // A second release is allowed and also returns 0. The method name stays empty, which shows that
  // no fake was called once the globals were null.
  EXPECT_EQ(GraphicsApi_IDXGIFactory_Release(), 0);
  EXPECT_EQ(g_lastCall.method, "");
}

}  // namespace
}  // namespace dxcalls_test
