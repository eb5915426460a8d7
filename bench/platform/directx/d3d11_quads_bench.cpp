// The quad frame (quad_scene.h) through the Direct3D 11 stand-in on OpenGL:
//   Direct3D11OneDrawPerQuad: each quad's texture bound and its six vertices
//                             appended to a dynamic buffer with
//                             NO_OVERWRITE, then one Draw, as a back end
//                             drawing sprites of different textures does;
//   Direct3D11Batched:        one texture, the quads written into the
//                             buffer and drawn with one Draw per filled
//                             buffer.
// Each frame ends with a one-pixel read-back, which waits for the drawing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/platform/directx/quad_scene.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/platform/directx/d3d11_test_shaders.h"

namespace {

using namespace d3d11;
using namespace quad_scene;

// Measures the shared quad scene through Direct3D 11 with a texture for each quad, with one
// texture but still one draw per quad, and batched, which separates the cost of texture changes
// from that of draw calls. The first benchmark to run makes the device, all the textures and the
// pipeline state, and the others reuse them. Frames then clears, calls the drawing function it was
// given and waits for the result. The drawing functions bind the texture themselves, as the shared
// set-up leaves that slot empty.
constexpr UINT kBufferBytes = 65536;

// Laid out for the input elements in BindPipeline: position at byte 0, texture coordinates at 12,
// colour at 20, with a stride of 24 bytes.
struct Vertex {
  float x, y, z;
  float u, v;
  std::uint32_t colour;
};

// A device with the target, the shaders, the blend and the vertex buffer
// bound, and a view of every sprite's texture; null members when no
// context could be made.
struct StandIn {
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  ID3D11Texture2D* target = nullptr;
  ID3D11RenderTargetView* view = nullptr;
  ID3D11Buffer* vertices = nullptr;
  ID3D11Texture2D* staging = nullptr;
  // One view per quad of the scene, indexed by the quad's number modulo the number of textures in
  // use.
  std::vector<ID3D11ShaderResourceView*> sprites;
};

// Makes an immutable texture from the texels of sprite `index`. The texels are copied during
// creation, so the local vector may go afterwards, and the view keeps its texture alive.
ID3D11ShaderResourceView* MakeSprite(ID3D11Device* device, int index) {
  const std::vector<std::uint32_t> texels = SpriteTexels(index);
  const D3D11_TEXTURE2D_DESC desc{kSide, kSide, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0},
                                  D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
  const D3D11_SUBRESOURCE_DATA data{texels.data(), kSide * 4, 0};
  ID3D11Texture2D* texture = nullptr;
  device->CreateTexture2D(&desc, &data, &texture);
  ID3D11ShaderResourceView* view = nullptr;
  device->CreateShaderResourceView(texture, nullptr, &view);
  return view;
}

// Needs the device, context, target view and vertex buffer to exist already, so TheStandIn calls
// it last. What it binds stays bound for all frames.
void BindPipeline(const StandIn& s) {
  ID3D11VertexShader* vertexShader = nullptr;
  s.device->CreateVertexShader(d3d11_test::kVertexShader, sizeof d3d11_test::kVertexShader - 1, nullptr,
                               &vertexShader);
  ID3D11PixelShader* pixelShader = nullptr;
  s.device->CreatePixelShader(d3d11_test::kTexturedShader, sizeof d3d11_test::kTexturedShader - 1, nullptr,
                              &pixelShader);
  // The second and third offsets are worked out from the elements before them, as 12 and 20. A
  // change to Vertex must be matched here.
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
       D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT,
       D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  ID3D11InputLayout* layout = nullptr;
  s.device->CreateInputLayout(elements, 3, nullptr, 0, &layout);
  // The target's size in pixels for the vertex shader, filled up to the 16 bytes that constant
  // buffer sizes come in.
  const float screen[4] = {kWidth, kHeight, 0, 0};
  const D3D11_BUFFER_DESC screenDesc{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA screenData{screen, 0, 0};
  ID3D11Buffer* constants = nullptr;
  s.device->CreateBuffer(&screenDesc, &screenData, &constants);
  D3D11_BLEND_DESC blendDesc{};
  // Standard alpha blending: the source weighted by its alpha over the target weighted by the
  // rest. Since the target is read, quads must be drawn in the scene's order to give the same
  // picture.
  blendDesc.RenderTarget[0] = {1,
                               D3D11_BLEND_SRC_ALPHA,
                               D3D11_BLEND_INV_SRC_ALPHA,
                               D3D11_BLEND_OP_ADD,
                               D3D11_BLEND_ONE,
                               D3D11_BLEND_INV_SRC_ALPHA,
                               D3D11_BLEND_OP_ADD,
                               D3D11_COLOR_WRITE_ENABLE_ALL};
  ID3D11BlendState* blend = nullptr;
  s.device->CreateBlendState(&blendDesc, &blend);
  const D3D11_SAMPLER_DESC samplerDesc{D3D11_FILTER_MIN_MAG_MIP_POINT,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       D3D11_TEXTURE_ADDRESS_CLAMP,
                                       0,
                                       1,
                                       D3D11_COMPARISON_NEVER,
                                       {0, 0, 0, 0},
                                       0,
                                       0};
  ID3D11SamplerState* sampler = nullptr;
  s.device->CreateSamplerState(&samplerDesc, &sampler);
  const D3D11_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
  s.context->OMSetRenderTargets(1, &s.view, nullptr);
  s.context->RSSetViewports(1, &viewport);
  s.context->VSSetShader(vertexShader, nullptr, 0);
  s.context->PSSetShader(pixelShader, nullptr, 0);
  s.context->IASetInputLayout(layout);
  s.context->VSSetConstantBuffers(0, 1, &constants);
  s.context->PSSetSamplers(0, 1, &sampler);
  s.context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
  s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  const UINT stride = sizeof(Vertex);
  const UINT offset = 0;
  s.context->IASetVertexBuffers(0, 1, &s.vertices, &stride, &offset);
  // The context holds what is bound; the benchmark keeps the device for the
  // process's life.
}

// Tries once to make everything and returns the same object from then on. If the device fails, the
// members stay null and each benchmark skips itself.
const StandIn& TheStandIn() {
  static StandIn s;
  static bool made = false;
  if (made) return s;
  made = true;
  RasteriseOnCallingThread();
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  const HRESULT created = D3D11CreateDevice(nullptr, 0, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &s.device,
                                            nullptr, &s.context);
  // Put back before the result is looked at, so that a failure does not leave the interface
  // switched on.
  directx::RestoreAvailability();
  if (created != 0) return s;
  const D3D11_TEXTURE2D_DESC targetDesc{kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0},
                                        D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
  s.device->CreateTexture2D(&targetDesc, nullptr, &s.target);
  s.device->CreateRenderTargetView(s.target, nullptr, &s.view);
  const D3D11_TEXTURE2D_DESC stagingDesc{
      1, 1, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
  s.device->CreateTexture2D(&stagingDesc, nullptr, &s.staging);
  // All textures are made before any timing, so the loop measures only binding and drawing. Having
  // kQuads of them also keeps every index below a texture count of up to kQuads valid.
  for (int i = 0; i < kQuads; ++i) s.sprites.push_back(MakeSprite(s.device, i));
  const D3D11_BUFFER_DESC vertexDesc{
      kBufferBytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
  s.device->CreateBuffer(&vertexDesc, nullptr, &s.vertices);
  BindPipeline(s);
  return s;
}

// Writes two triangles, a-b-c and c-b-d, both clockwise on the screen, as the default rasteriser
// state culls the other side.
void QuadVertices(float x, float y, Vertex* out) {
  const Vertex a{x, y, 0, 0, 0, kColour};
  const Vertex b{x + kSide, y, 0, 1, 0, kColour};
  const Vertex c{x, y + kSide, 0, 0, 1, kColour};
  const Vertex d{x + kSide, y + kSide, 0, 1, 1, kColour};
  const Vertex quad[6] = {a, b, c, c, b, d};
  std::memcpy(out, quad, sizeof quad);
}

// Waits by mapping a pixel copied after the frame's draws; the mapping returns only when that copy
// is complete. Unmap is called only if the mapping succeeded.
void WaitForFrame(const StandIn& s) {
  const D3D11_BOX pixel{0, 0, 0, 1, 1, 1};
  s.context->CopySubresourceRegion(s.staging, 0, 0, 0, 0, s.target, 0, &pixel);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (s.context->Map(s.staging, 0, D3D11_MAP_READ, 0, &mapped) == 0) s.context->Unmap(s.staging, 0);
}

// 65536 / (6 * 24) rounds down to 455, so a quad never crosses the end of the buffer.
constexpr UINT kQuadsPerBuffer = kBufferBytes / (6 * sizeof(Vertex));

// `textures` must be from 1 to kQuads, as it is the divisor that picks the sprite. The texture is
// bound for each quad even when it is the same one, so runs with different counts make the same
// calls.
void DrawOnePerQuad(const StandIn& s, int textures) {
  // Begins as full, so the first quad of each frame discards the old contents instead of writing
  // over vertices still in use.
  UINT used = kQuadsPerBuffer;
  D3D11_MAPPED_SUBRESOURCE mapped{};
  for (int i = 0; i < kQuads; ++i) {
    const auto [x, y] = Places()[i];
    // With kQuads textures each quad gets its own; with 1 the remainder is always 0.
    s.context->PSSetShaderResources(0, 1, &s.sprites[i % textures]);
    const bool full = used == kQuadsPerBuffer;
    if (full) used = 0;
    // WRITE_DISCARD takes fresh storage when the buffer starts over. Otherwise NO_OVERWRITE
    // appends without waiting, which is allowed because the vertices of earlier draws are not
    // touched.
    s.context->Map(s.vertices, 0, full ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped);
    QuadVertices(x, y, static_cast<Vertex*>(mapped.pData) + used * 6);
    s.context->Unmap(s.vertices, 0);
    // `used` is raised only afterwards, so here it is still this quad's own index: index 2 starts
    // at vertex 12.
    s.context->Draw(6, used * 6);
    ++used;
  }
}

// The unnamed parameter is there only to match the function type Frames takes; the batch uses the
// first sprite throughout.
void DrawBatched(const StandIn& s, int) {
  s.context->PSSetShaderResources(0, 1, &s.sprites[0]);
  const std::vector<std::pair<float, float>>& places = Places();
  // Each pass fills one buffer from its start and draws it whole. A scene of 1,000 quads, for
  // example, would give batches of 455, 455 and 90.
  for (std::size_t first = 0; first < places.size(); first += kQuadsPerBuffer) {
    const std::size_t count = std::min<std::size_t>(kQuadsPerBuffer, places.size() - first);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    s.context->Map(s.vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
    for (std::size_t i = 0; i < count; ++i)
      QuadVertices(places[first + i].first, places[first + i].second, static_cast<Vertex*>(mapped.pData) + i * 6);
    // The buffer must be unmapped before the draw that reads it.
    s.context->Unmap(s.vertices, 0);
    s.context->Draw(static_cast<UINT>(count * 6), 0);
  }
}

// Runs one frame per iteration with the given drawing function, handing it the benchmark's
// argument as the number of textures. The device is fetched before the loop and so is not timed.
void Frames(benchmark::State& state, void (*draw)(const StandIn&, int)) {
  const StandIn& s = TheStandIn();
  if (s.device == nullptr) {
    state.SkipWithError(("no OpenGL context: " + LastDeviceFailure()).c_str());
    return;
  }
  const float clear[4] = {0, 0, 0, 1};
  for (auto _ : state) {
    s.context->ClearRenderTargetView(s.view, clear);
    draw(s, static_cast<int>(state.range(0)));
    WaitForFrame(s);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void Direct3D11OneDrawPerQuad(benchmark::State& state) { Frames(state, DrawOnePerQuad); }
// Runs twice, with a texture per quad and with a single one; the gap between the two is the price
// of changing textures.
BENCHMARK(Direct3D11OneDrawPerQuad)->Arg(kQuads)->Arg(1)->Unit(benchmark::kMillisecond);

void Direct3D11Batched(benchmark::State& state) { Frames(state, DrawBatched); }
// Frames reads the argument in every iteration, so one has to be given although DrawBatched
// ignores it.
BENCHMARK(Direct3D11Batched)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
