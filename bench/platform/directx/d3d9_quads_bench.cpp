// The quad frame (quad_scene.h) through the Direct3D 9 stand-in on OpenGL,
// with the fixed-function pipeline and the back end's textured 2D vertices
// (pre-transformed, at its half-pixel offset):
//   Direct3D9OneDrawPerSprite: each sprite's texture set, then one
//                              DrawPrimitiveUP of its strip, as the back end
//                              draws when every sprite has its own texture;
//   Direct3D9Batched:          one texture, one DrawPrimitiveUP per batch
//                              of triangles (the back end's batch).
// Each frame ends with a one-pixel copy read back, which waits for the
// drawing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/platform/directx/quad_scene.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace {

using namespace d3d9;
using namespace quad_scene;

// The device with its target and an alpha blend set, and every sprite's
// texture; null members when no context could be made.
struct StandIn9 {
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* target = nullptr;
  // Receives the one-pixel copy of the target at the end of a frame.
  IDirect3DSurface9* corner = nullptr;
  // System-memory copy of the corner. It has the same size and format because GetRenderTargetData
  // requires both to match.
  IDirect3DSurface9* cornerMemory = nullptr;
  std::vector<IDirect3DTexture9*> sprites;
};

// The member order and the 28-byte size must match the FVF set in SetAlphaBlendedSprites: position
// with rhw (16 bytes), diffuse (4), one texture coordinate pair (8). sizeof(Vertex9) is also the
// stride passed to each draw.
struct Vertex9 {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

IDirect3DTexture9* MakeSprite9(IDirect3DDevice9* device, int index) {
  IDirect3DTexture9* sprite = nullptr;
  device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sprite, nullptr);
  const std::vector<std::uint32_t> texels = SpriteTexels(index);
  D3DLOCKED_RECT locked{};
  sprite->LockRect(0, &locked, nullptr, 0);
  // Copied row by row because Pitch, the distance between rows in the locked texture, may be
  // larger than the 128 bytes of one row of texels.
  for (int y = 0; y < kSide; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, texels.data() + y * kSide, kSide * 4);
  sprite->UnlockRect(0);
  return sprite;
}

// Set once after the device is made; these states persist, so the draw functions change nothing
// but the texture. Alpha is texture times diffuse: an opaque texel gives 255 * 160 / 255 = 160,
// and the transparent border stays at 0.
void SetAlphaBlendedSprites(IDirect3DDevice9* device) {
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

// Builds the device and textures on the first call and hands out the same object afterwards. The
// flag is raised before the attempt, so a failure is not retried; callers recognise it by a null
// device.
const StandIn9& TheStandIn9() {
  static StandIn9 s;
  static bool made = false;
  if (made) return s;
  made = true;
  // Has to come before the device is created, since the setting is an environment variable meant
  // for the first context.
  RasteriseOnCallingThread();
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  IDirect3D9* object = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = kWidth;
  parameters.BackBufferHeight = kHeight;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.Windowed = 1;
  // A missing Direct3D object is turned into -1, so the one test of the result below covers both
  // ways to fail. Availability is restored and the object released before that test, on either
  // outcome.
  const HRESULT created =
      object != nullptr ? object->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &s.device) : -1;
  directx::RestoreAvailability();
  if (object != nullptr) object->Release();
  if (created != 0) return s;
  s.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s.target);
  s.device->CreateRenderTarget(1, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &s.corner, nullptr);
  s.device->CreateOffscreenPlainSurface(1, 1, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &s.cornerMemory, nullptr);
  for (int i = 0; i < kQuads; ++i) s.sprites.push_back(MakeSprite9(s.device, i));
  SetAlphaBlendedSprites(s.device);
  return s;
}

// A sprite's corners at the back end's half-pixel offset.
void QuadVertices9(float x, float y, Vertex9* out, bool list) {
  // Direct3D 9 has pixel centres at whole coordinates. A sprite at x = 10 therefore spans 9.5 to
  // 41.5 and covers pixels 10 to 41, one texel to each pixel.
  const Vertex9 a{x - 0.5f, y - 0.5f, 0, 1, kColour, 0, 0};
  const Vertex9 b{x + kSide - 0.5f, y - 0.5f, 0, 1, kColour, 1, 0};
  const Vertex9 c{x - 0.5f, y + kSide - 0.5f, 0, 1, kColour, 0, 1};
  const Vertex9 d{x + kSide - 0.5f, y + kSide - 0.5f, 0, 1, kColour, 1, 1};
  // The caller's buffer needs room for six vertices as a list and four as a strip. The list
  // repeats b and c, the diagonal shared by both triangles.
  if (list) {
    const Vertex9 quad[6] = {a, b, c, c, b, d};
    std::memcpy(out, quad, sizeof quad);
  } else {
    const Vertex9 strip[4] = {a, b, c, d};
    std::memcpy(out, strip, sizeof strip);
  }
}

// The benchmark argument is the number of textures to cycle through: kQuads gives each sprite its
// own, 1 sets sprites[0] every time. It must lie between 1 and kQuads, as it is a divisor and
// bounds the index.
void DrawOnePerSprite(const StandIn9& s, int textures) {
  Vertex9 strip[4];
  for (int i = 0; i < kQuads; ++i) {
    s.device->SetTexture(0, s.sprites[i % textures]);
    QuadVertices9(Places()[i].first, Places()[i].second, strip, false);
    s.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex9));
  }
}

// The unnamed argument is there only to fit the function pointer Frames9 takes.
void DrawBatched9(const StandIn9& s, int) {
  s.device->SetTexture(0, s.sprites[0]);
  static std::vector<Vertex9> vertices(kBatchVertices);
  std::size_t used = 0;
  for (const auto& [x, y] : Places()) {
    // Flushes before a sprite would overrun the buffer. A batch holds 2340 / 6 = 390 sprites, so
    // 2000 sprites make five full batches and a last one of 50, which the draw after the loop
    // sends as 100 triangles.
    if (used + 6 > kBatchVertices) {
      s.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(used / 3), vertices.data(), sizeof(Vertex9));
      used = 0;
    }
    QuadVertices9(x, y, vertices.data() + used, true);
    used += 6;
  }
  if (used > 0)
    s.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(used / 3), vertices.data(), sizeof(Vertex9));
}

void Frames9(benchmark::State& state, void (*draw)(const StandIn9&, int)) {
  const StandIn9& s = TheStandIn9();
  if (s.device == nullptr) {
    state.SkipWithError(("no OpenGL context: " + d3d9::LastDeviceFailure()).c_str());
    return;
  }
  const win32::RECT pixel{0, 0, 1, 1};
  for (auto _ : state) {
    s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    draw(s, static_cast<int>(state.range(0)));
    // GetRenderTargetData copies a whole surface, so the pixel is first copied to the 1 x 1
    // corner; this keeps the read-back small beside the drawing being measured.
    s.device->StretchRect(s.target, &pixel, s.corner, nullptr, D3DTEXF_POINT);
    s.device->GetRenderTargetData(s.corner, s.cornerMemory);
  }
  // Counts sprites, not frames, so the reported rate is sprites per second in both cases.
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void Direct3D9OneDrawPerSprite(benchmark::State& state) { Frames9(state, DrawOnePerSprite); }
BENCHMARK(Direct3D9OneDrawPerSprite)->Arg(kQuads)->Arg(1)->Unit(benchmark::kMillisecond);

void Direct3D9Batched(benchmark::State& state) { Frames9(state, DrawBatched9); }
BENCHMARK(Direct3D9Batched)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
