// 2,000 alpha-blended textured 32 x 32 quads a frame on a 640 x 480 target,
// one core (run it under taskset -c N; llvmpipe then draws on that core's
// threads too, so the figures compare like for like):
//   QuadsStandInOneDrawEach: through the Direct3D 11 stand-in on OpenGL
//                            (Mesa's llvmpipe without a GPU), one Draw per
//                            quad from a dynamic buffer appended with
//                            NO_OVERWRITE, as a back end drawing sprites
//                            of different textures would;
//   QuadsStandInBatched:     the same quads in one Draw per filled buffer;
//   QuadsDirect3D9DrawPrimitiveUP: through the Direct3D 9 stand-in on
//                            OpenGL, one DrawPrimitiveUP per quad (a strip of
//                            the back end's textured 2D vertices) with the
//                            fixed-function pipeline, as the back end draws
//                            when every sprite has its own texture;
//   QuadsDirect3D9Batched:   the same in one DrawPrimitiveUP per 2,340
//                            vertices, the back end's batch;
//   QuadsSoftwarePath:       the same sprites through the layer's software
//                            graph draw (Graphics_Graph_DrawAt, alpha 160,
//                            transparent border).
// The stand-in's frames end with a one-pixel read-back, which waits for the
// drawing to finish.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/library/graphics/bench_sprite.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "platform/win32/modules/com.h"
#include "tests/platform/directx/d3d11_test_shaders.h"

namespace {

using namespace d3d11;

// Times the same alpha-blended sprite at one shared list of positions through three drawing
// routes, so that their quads per second can be set side by side. Each route builds its device or
// graphics state on first use and keeps it in function-level statics, so set-up stays out of the
// timed loop and later runs reuse it. A route that cannot start skips its benchmark. The Direct3D
// frames clear the target, draw the places in order, one call per quad or batched, and then read a
// pixel back; the software frames only draw.
constexpr int kQuads = 2000;
constexpr int kSide = 32;
constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;
// Holds 455 whole quads: a quad is 6 vertices of 24 bytes, 144 bytes, and 65536 / 144 rounds down
// to 455. The last 16 bytes stay unused.
constexpr UINT kBufferBytes = 65536;

// The field order and sizes must match the input layout in TheStandIn: position at byte 0, texture
// coordinates at 12, colour at 20, 24 bytes in all.
struct Vertex {
  float x, y, z;
  float u, v;
  std::uint32_t colour;
};

// Made once from a fixed seed, so every route and every frame in a run draws the same places in
// the same order. The positions are whole numbers kept as floats for the vertex code.
const std::vector<std::pair<float, float>>& Places() {
  static const std::vector<std::pair<float, float>> places = [] {
    std::vector<std::pair<float, float>> made;
    std::mt19937 random(97);
    // From half a sprite beyond the left edge to half a sprite beyond the right: at -16 or at 624,
    // 16 of the 32 columns are on the 640-wide target. The rows work the same way with 480, so
    // some quads are clipped but none is wholly outside.
    std::uniform_int_distribution<int> x(-16, 624);
    std::uniform_int_distribution<int> y(-16, 464);
    for (int i = 0; i < kQuads; ++i)
      made.emplace_back(static_cast<float>(x(random)), static_cast<float>(y(random)));
    return made;
  }();
  return places;
}

// The sprite's texels as bench_sprite.h makes them, its border transparent.
std::vector<std::uint32_t> SpriteTexels() {
  std::vector<std::uint32_t> texels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // A frame two texels wide, which leaves 28 x 28 = 784 of the 1,024 texels opaque.
      const bool border = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
      // The value reads as 0xAARRGGBB. Red grows with x and blue with y: at x = 2, y = 2 the sum
      // is 0x204080 + 0x0A000E, giving 0xFF2A408E. From y = 19 on blue passes 255 and carries one
      // into green; red reaches at most 0xB1, so alpha stays 0xFF.
      texels.push_back(border ? 0
                              : 0xFF000000u | (0x204080u + static_cast<std::uint32_t>(x * 5 << 16 | y * 7)));
    }
  }
  return texels;
}

// A device with the target, the sprite texture, the shaders and an alpha
// blend bound; null members when no context could be made.
struct StandIn {
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  ID3D11Texture2D* target = nullptr;
  ID3D11RenderTargetView* view = nullptr;
  // The one dynamic buffer both drawing ways fill; it stays bound for the life of the device.
  ID3D11Buffer* vertices = nullptr;
  // A single CPU-readable pixel, the destination of the read-back in WaitForFrame.
  ID3D11Texture2D* staging = nullptr;
};

// Makes the device and binds the whole pipeline on the first call; later calls return the same
// object. The attempt is made only once, so after a failure every later caller sees the null
// device too and skips.
const StandIn& TheStandIn() {
  static StandIn s;
  static bool made = false;
  if (made) return s;
  made = true;
  // Available only while the device is made, so that the layer's start in
  // QuadsSoftwarePath keeps to its software path.
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  // The null and zero arguments leave the adapter, driver flags and feature levels at their
  // defaults.
  const HRESULT created = D3D11CreateDevice(nullptr, 0, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &s.device,
                                            nullptr, &s.context);
  // Comes before the result is tested, so that the setting is put back on failure as well.
  directx::RestoreAvailability();
  if (created != 0) return s;
  const D3D11_TEXTURE2D_DESC targetDesc{kWidth,
                                        kHeight,
                                        1,
                                        1,
                                        dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                        {1, 0},
                                        D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_RENDER_TARGET,
                                        0,
                                        0};
  s.device->CreateTexture2D(&targetDesc, nullptr, &s.target);
  s.device->CreateRenderTargetView(s.target, nullptr, &s.view);
  // Same format as the target, which the copy between them needs. Staging usage with read access
  // is what lets the CPU map it.
  const D3D11_TEXTURE2D_DESC stagingDesc{
      1, 1, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
  s.device->CreateTexture2D(&stagingDesc, nullptr, &s.staging);
  const std::vector<std::uint32_t> texels = SpriteTexels();
  const D3D11_TEXTURE2D_DESC spriteDesc{kSide,
                                        kSide,
                                        1,
                                        1,
                                        dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                        {1, 0},
                                        D3D11_USAGE_IMMUTABLE,
                                        D3D11_BIND_SHADER_RESOURCE,
                                        0,
                                        0};
  // The pitch is 32 x 4 = 128 bytes a row, with no padding. An immutable texture must get its
  // texels here, as it cannot be written later.
  const D3D11_SUBRESOURCE_DATA spriteData{texels.data(), kSide * 4, 0};
  ID3D11Texture2D* sprite = nullptr;
  s.device->CreateTexture2D(&spriteDesc, &spriteData, &sprite);
  ID3D11ShaderResourceView* spriteView = nullptr;
  s.device->CreateShaderResourceView(sprite, nullptr, &spriteView);
  ID3D11VertexShader* vertexShader = nullptr;
  s.device->CreateVertexShader(d3d11_test::kVertexShader, sizeof d3d11_test::kVertexShader - 1, nullptr,
                               &vertexShader);
  ID3D11PixelShader* pixelShader = nullptr;
  s.device->CreatePixelShader(d3d11_test::kTexturedShader, sizeof d3d11_test::kTexturedShader - 1, nullptr,
                              &pixelShader);
  // The appended offsets follow from the sizes before them: 12 bytes of position, then 8 of
  // texture coordinates. The colour is read as BGRA bytes, so a 0xAARRGGBB integer in
  // little-endian memory arrives with its channels in place.
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
       D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT,
       D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  ID3D11InputLayout* layout = nullptr;
  s.device->CreateInputLayout(elements, 3, nullptr, 0, &layout);
  const D3D11_BUFFER_DESC vertexDesc{
      kBufferBytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
  s.device->CreateBuffer(&vertexDesc, nullptr, &s.vertices);
  // Gives the vertex shader the target's size, since the vertices are in pixels. The two zeros pad
  // the data to 16 bytes, because a constant buffer's size must be a multiple of 16.
  const float screen[4] = {kWidth, kHeight, 0, 0};
  const D3D11_BUFFER_DESC screenDesc{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA screenData{screen, 0, 0};
  ID3D11Buffer* constants = nullptr;
  s.device->CreateBuffer(&screenDesc, &screenData, &constants);
  D3D11_BLEND_DESC blendDesc{};
  // Colour becomes source x alpha + target x (1 - alpha): a source alpha of 160 takes 160 / 255,
  // about 0.63, of the source and 0.37 of the target. The blend reads the target, so overlapping
  // quads depend on the drawing order.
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
  // Point sampling is enough, as a 32-texel sprite covers 32 pixels at whole positions and each
  // pixel meets one texel.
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
  s.context->PSSetShaderResources(0, 1, &spriteView);
  s.context->PSSetSamplers(0, 1, &sampler);
  s.context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
  s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  const UINT stride = sizeof(Vertex);
  const UINT offset = 0;
  // One binding serves all frames: mapping with WRITE_DISCARD may change the memory behind the
  // buffer, but not the buffer object that is bound.
  s.context->IASetVertexBuffers(0, 1, &s.vertices, &stride, &offset);
  // The context holds what is bound; the benchmark keeps the device for the
  // process's life.
  return s;
}

// Writes six vertices to `out`, which must have room for them. The corners are a top left, b top
// right, c bottom left and d bottom right.
void QuadVertices(float x, float y, Vertex* out) {
  const std::uint32_t colour = 0xA0FFFFFFu;  // alpha 160
  const Vertex a{x, y, 0, 0, 0, colour};
  const Vertex b{x + kSide, y, 0, 1, 0, colour};
  const Vertex c{x, y + kSide, 0, 0, 1, colour};
  const Vertex d{x + kSide, y + kSide, 0, 1, 1, colour};
  // Both triangles, a-b-c and c-b-d, run clockwise on the screen. No rasteriser state is set, so
  // the default one culls back faces and a triangle turned the other way would vanish.
  const Vertex quad[6] = {a, b, c, c, b, d};
  std::memcpy(out, quad, sizeof quad);
}

// The copy is queued behind the frame's draws, and a read mapping without the do-not-wait flag
// returns only when the copy is done. The pixel's value is not used.
void WaitForFrame(const StandIn& s) {
  // Left, top, front, then right, bottom, back, the last three exclusive: the one pixel at the top
  // left.
  const D3D11_BOX pixel{0, 0, 0, 1, 1, 1};
  s.context->CopySubresourceRegion(s.staging, 0, 0, 0, 0, s.target, 0, &pixel);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (s.context->Map(s.staging, 0, D3D11_MAP_READ, 0, &mapped) == 0) s.context->Unmap(s.staging, 0);
}

// Fills the vertex buffer from the start, and takes fresh storage whenever 455 quads are in it.
// Unbatched, each quad is mapped, unmapped and drawn by itself; batched, the buffer stays mapped
// until it is full or the places run out. For 2,000 quads that is 2,000 draws against five: four
// of 455 quads and one of 180.
void DrawFrame(const StandIn& s, bool batched) {
  const float clear[4] = {0, 0, 0, 1};
  s.context->ClearRenderTargetView(s.view, clear);
  constexpr UINT kQuadsPerBuffer = kBufferBytes / (6 * sizeof(Vertex));
  // Starting as if full makes the first quad take the WRITE_DISCARD branch, so a frame never
  // writes over vertices the previous frame may still be reading.
  UINT used = kQuadsPerBuffer;
  // Quads written but not yet drawn. It stays 0 in the unbatched mode, so the draw below runs only
  // for batches.
  UINT pending = 0;
  D3D11_MAPPED_SUBRESOURCE mapped{};
  for (const auto& [x, y] : Places()) {
    if (used == kQuadsPerBuffer) {
      // The buffer was unmapped when its last quad went in, so it can be drawn here. This must
      // come before the WRITE_DISCARD mapping, which gives up the contents.
      if (pending > 0) s.context->Draw(pending * 6, (used - pending) * 6);
      pending = 0;
      used = 0;
      s.context->Map(s.vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
    } else if (!batched) {
      // NO_OVERWRITE promises to leave alone what earlier draws may still read. That holds because
      // `used` only grows until the next discard.
      s.context->Map(s.vertices, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped);
    }
    // In a batch, pData is still the pointer from the last WRITE_DISCARD mapping; unbatched, it is
    // new for each quad.
    QuadVertices(x, y, static_cast<Vertex*>(mapped.pData) + used * 6);
    ++used;
    if (batched) {
      ++pending;
      // A full buffer is unmapped at once, but drawn when the next quad arrives or after the loop.
      if (used == kQuadsPerBuffer) s.context->Unmap(s.vertices, 0);
    } else {
      s.context->Unmap(s.vertices, 0);
      // `used` already counts this quad, so its first vertex is (used - 1) * 6: the third quad in
      // the buffer starts at vertex 12.
      s.context->Draw(6, (used - 1) * 6);
    }
  }
  if (batched && pending > 0) {
    // When the last quad filled the buffer exactly, the loop has already unmapped it, and a second
    // Unmap would have no matching Map.
    if (used != kQuadsPerBuffer) s.context->Unmap(s.vertices, 0);
    s.context->Draw(pending * 6, (used - pending) * 6);
  }
  WaitForFrame(s);
}

void StandInFrames(benchmark::State& state, bool batched) {
  // Fetched before the timed loop, so that making the device is not measured.
  const StandIn& s = TheStandIn();
  if (s.device == nullptr) {
    state.SkipWithError(("no OpenGL context: " + LastDeviceFailure()).c_str());
    return;
  }
  for (auto _ : state) DrawFrame(s, batched);
  // One item is one quad, which makes the reported rate comparable between the benchmarks whatever
  // their number of draw calls.
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void QuadsStandInOneDrawEach(benchmark::State& state) { StandInFrames(state, false); }
BENCHMARK(QuadsStandInOneDrawEach)->Unit(benchmark::kMillisecond);

void QuadsStandInBatched(benchmark::State& state) { StandInFrames(state, true); }
BENCHMARK(QuadsStandInBatched)->Unit(benchmark::kMillisecond);

// The Direct3D 9 device with its target, the sprite texture and an alpha
// blend set; null members when no context could be made.
struct StandIn9 {
  d3d9::IDirect3DDevice9* device = nullptr;
  d3d9::IDirect3DSurface9* target = nullptr;
  // The one-pixel render target and its system-memory twin carry the read-back in two steps; see
  // DrawFrame9.
  d3d9::IDirect3DSurface9* corner = nullptr;
  d3d9::IDirect3DSurface9* cornerMemory = nullptr;
};

// The order is fixed by the vertex format set in TheStandIn9: position with rhw, diffuse colour,
// one pair of texture coordinates, 28 bytes in all. The positions are already in screen space, so
// no transform applies.
struct Vertex9 {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

// Like TheStandIn, tries once and keeps the outcome. The states set here are not changed again, so
// the frames only clear, draw and read back.
const StandIn9& TheStandIn9() {
  static StandIn9 s;
  static bool made = false;
  if (made) return s;
  made = true;
  using namespace d3d9;
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  IDirect3D9* object = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = kWidth;
  parameters.BackBufferHeight = kHeight;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.Windowed = 1;
  const HRESULT created =
      object != nullptr ? object->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &s.device) : -1;
  directx::RestoreAvailability();
  if (object != nullptr) object->Release();
  if (created != 0) return s;
  // The back buffer is the device's render target from the start, so it needs no binding; the
  // pointer is fetched for the read-back.
  s.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s.target);
  s.device->CreateRenderTarget(1, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &s.corner, nullptr);
  s.device->CreateOffscreenPlainSurface(1, 1, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &s.cornerMemory, nullptr);
  IDirect3DTexture9* sprite = nullptr;
  s.device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sprite, nullptr);
  const std::vector<std::uint32_t> texels = SpriteTexels();
  D3DLOCKED_RECT locked{};
  sprite->LockRect(0, &locked, nullptr, 0);
  // Copied row by row, because the locked pitch may be larger than the 128 bytes of a row of
  // texels.
  for (int y = 0; y < kSide; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, texels.data() + y * kSide, kSide * 4);
  sprite->UnlockRect(0);
  s.device->SetTexture(0, sprite);
  sprite->Release();  // the device holds it
  s.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  s.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  s.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  s.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Direct3D 9 culls counter-clockwise triangles by default; without culling the winding of the
  // quads does not matter.
  s.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Alpha is texel x diffuse: an opaque texel gives 255 x 160 / 255 = 160, and the border gives 0
  // and leaves the target as it is. By default the first stage would take the texture's alpha
  // alone.
  s.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  s.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  s.device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  return s;
}

// A sprite's corners at the back end's half-pixel offset.
void QuadVertices9(float x, float y, Vertex9* out, bool list) {
  const std::uint32_t colour = 0xA0FFFFFFu;  // alpha 160
  // Direct3D 9 has pixel centres at whole coordinates. A sprite at x = 100 spans 99.5 to 131.5 and
  // so covers exactly the pixels 100 to 131, each centre falling on a texel centre. An rhw of 1
  // means no perspective.
  const Vertex9 a{x - 0.5f, y - 0.5f, 0, 1, colour, 0, 0};
  const Vertex9 b{x + kSide - 0.5f, y - 0.5f, 0, 1, colour, 1, 0};
  const Vertex9 c{x - 0.5f, y + kSide - 0.5f, 0, 1, colour, 0, 1};
  const Vertex9 d{x + kSide - 0.5f, y + kSide - 0.5f, 0, 1, colour, 1, 1};
  // A list needs six vertices per quad but lets separate quads share one call; a strip needs four,
  // but would join neighbouring quads together.
  if (list) {
    const Vertex9 quad[6] = {a, b, c, c, b, d};
    std::memcpy(out, quad, sizeof quad);
  } else {
    const Vertex9 strip[4] = {a, b, c, d};
    std::memcpy(out, strip, sizeof strip);
  }
}

void DrawFrame9(const StandIn9& s, bool batched) {
  using namespace d3d9;
  s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  // 2,340 vertices are 390 quads, so a frame of 2,000 takes six calls: five full ones and one of
  // 50 quads.
  constexpr std::size_t kBatchVertices = 2340;
  // Static, so that no frame after the first pays for the allocation. The unbatched mode uses just
  // the first four entries.
  static std::vector<Vertex9> vertices(kBatchVertices);
  std::size_t used = 0;
  for (const auto& [x, y] : Places()) {
    if (!batched) {
      QuadVertices9(x, y, vertices.data(), false);
      // The call has taken the vertices by the time it returns, so the next quad can overwrite
      // them at once.
      s.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(Vertex9));
      continue;
    }
    // Tests for room before writing: at 2,340 used vertices the batch is drawn as 780 triangles
    // and filling starts again at 0.
    if (used + 6 > kBatchVertices) {
      s.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(used / 3), vertices.data(), sizeof(Vertex9));
      used = 0;
    }
    QuadVertices9(x, y, vertices.data() + used, true);
    used += 6;
  }
  // Draws what is left, here 50 quads as 300 vertices or 100 triangles.
  if (used > 0)
    s.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(used / 3), vertices.data(), sizeof(Vertex9));
  // One pixel copied out waits for the drawing to finish.
  const win32::RECT pixel{0, 0, 1, 1};
  // GetRenderTargetData copies a whole surface into one of the same size and format. Going through
  // the one-pixel target first keeps the read-back from copying all 640 x 480 pixels.
  s.device->StretchRect(s.target, &pixel, s.corner, nullptr, D3DTEXF_POINT);
  s.device->GetRenderTargetData(s.corner, s.cornerMemory);
}

void Direct3D9Frames(benchmark::State& state, bool batched) {
  const StandIn9& s = TheStandIn9();
  if (s.device == nullptr) {
    state.SkipWithError(("no OpenGL context: " + d3d9::LastDeviceFailure()).c_str());
    return;
  }
  for (auto _ : state) DrawFrame9(s, batched);
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void QuadsDirect3D9DrawPrimitiveUP(benchmark::State& state) { Direct3D9Frames(state, false); }
BENCHMARK(QuadsDirect3D9DrawPrimitiveUP)->Unit(benchmark::kMillisecond);

void QuadsDirect3D9Batched(benchmark::State& state) { Direct3D9Frames(state, true); }
BENCHMARK(QuadsDirect3D9Batched)->Unit(benchmark::kMillisecond);

// Draws into the layer's software target with the blend set once during set-up. Its frames have no
// clear and no read-back.
void QuadsSoftwarePath(benchmark::State& state) {
  using namespace RuZiv;
  // Runs once per process, however often the benchmark function is called. The window mode and
  // colour depth are in place before Graphics_Initialize, and the blend set after it stays in
  // force for all the draws below.
  static const ObjectHandle sprite = [] {
    directx::RestoreAvailability();
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    BaseImage_Initialize();
    g_GraphicsScreen.colorBits = 32;
    Graphics_Initialize();
    g_SystemWin.started = 1;
    Graphics_DrawState_SetBlend(kBlendAlpha, 160);
    return MakeBenchSprite(kSide);
  }();
  // A trial draw outside the timing. It must succeed and a software target must exist, otherwise
  // the loop would time failed calls or another drawing path.
  if (Graphics_Graph_DrawAt(0, 0, sprite, 1) != 0 || g_GraphicsState.softwareTarget == nullptr) {
    state.SkipWithError("the software path does not draw");
    return;
  }
  for (auto _ : state) {
    // The places were made from integers, so the casts back lose nothing.
    for (const auto& [x, y] : Places())
      Graphics_Graph_DrawAt(static_cast<int>(x), static_cast<int>(y), sprite, 1);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(QuadsSoftwarePath)->Unit(benchmark::kMillisecond);

}  // namespace
