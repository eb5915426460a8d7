// The Direct3D 9 stand-in's cube and volume textures and multisampled
// surfaces, drawn headless: a direction samples the texel Direct3D's face
// table gives it, whichever way the faces were filled; three coordinates
// sample the texel of their slice, row and column; a multisampled target
// resolves to partly covered pixels along edges that run through pixel
// centres.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/directx/d3d9_fixture.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

constexpr UINT kEdge = 4;
constexpr int kFaces = 6;

// A texel of each face that differs from every other texel of the cube.
std::uint32_t CubeTexel(int face, UINT x, UINT y) {
  return 0xFF000000u | static_cast<std::uint32_t>(face * 40 + 20) << 16 | (x * 60 + 10) << 8 | (y * 60 + 10);
}

std::vector<std::uint32_t> FaceTexels(int face) {
  std::vector<std::uint32_t> texels;
  for (UINT y = 0; y < kEdge; ++y)
    for (UINT x = 0; x < kEdge; ++x) texels.push_back(CubeTexel(face, x, y));
  return texels;
}

void FillFace(IDirect3DCubeTexture9* cube, int face) {
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(cube->LockRect(face, 0, &locked, nullptr, 0), 0);
  const std::vector<std::uint32_t> texels = FaceTexels(face);
  for (UINT y = 0; y < kEdge; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                texels.data() + y * kEdge, kEdge * 4);
  }
  ASSERT_EQ(cube->UnlockRect(face, 0), 0);
}

// Pixel (px, py) of a 24 x 4 target looks at face px / 4, texel (px % 4,
// py), through the direction Direct3D's face table gives that texel's
// centre: with s and t from -1 to 1 across the face (t down), +x is
// (1, -t, -s), -x (-1, -t, s), +y (s, 1, t), -y (s, -1, -t), +z (s, -t, 1)
// and -z (-s, -t, -1).
const char kDirectionVertexShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec3 POSITION0;\n"
    "out vec2 pixel;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITION0.x * vs_c[0].x + vs_c[0].z, POSITION0.y * vs_c[0].y + vs_c[0].w, 0.0, 1.0);\n"
    "  pixel = POSITION0.xy;\n"
    "}\n";
const char kCubeSampleShader[] =
    "#version 330 core\n"
    "uniform samplerCube t0;\n"
    "in vec2 pixel;\n"
    "out vec4 SV_Target0;\n"
    "void main() {\n"
    "  int px = int(floor(pixel.x + 0.5));\n"
    "  int py = int(floor(pixel.y + 0.5));\n"
    "  int face = px / 4;\n"
    "  float s = 2.0 * (float(px % 4) + 0.5) / 4.0 - 1.0;\n"
    "  float t = 2.0 * (float(py) + 0.5) / 4.0 - 1.0;\n"
    "  vec3 d = face == 0 ? vec3(1.0, -t, -s) : face == 1 ? vec3(-1.0, -t, s)\n"
    "         : face == 2 ? vec3(s, 1.0, t) : face == 3 ? vec3(s, -1.0, -t)\n"
    "         : face == 4 ? vec3(s, -t, 1.0) : vec3(-s, -t, -1.0);\n"
    "  SV_Target0 = texture(t0, d);\n"
    "}\n";

struct PositionVertex {
  float x, y, z;
};

// Draws a quad over a `width` x 4 target, each pixel through the direction
// vertex shader and `pixelShaderCode` sampling `texture` on `stage` (sampled as
// `setSampling` sets), and reads the target back.
class D3D9TextureSampling : public D3D9Drawing {
 protected:
  std::vector<std::uint32_t> SampleAcross(UINT width, const char* pixelShaderCode, DWORD stage,
                                          IDirect3DBaseTexture9* texture, const std::function<void()>& setSampling) {
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device_->CreateRenderTarget(width, kEdge, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr),
              0);
    if (target == nullptr) return {};
    Keep(target);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(reinterpret_cast<const DWORD*>(kDirectionVertexShader), &vertexShader), 0);
    EXPECT_EQ(device_->CreatePixelShader(reinterpret_cast<const DWORD*>(pixelShaderCode), &pixelShader), 0);
    if (vertexShader == nullptr || pixelShader == nullptr) return {};
    Keep(vertexShader);
    Keep(pixelShader);
    const float toClip[4] = {2.0f / static_cast<float>(width), -2.0f / kEdge, -1, 1};
    device_->SetVertexShaderConstantF(0, toClip, 1);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    EXPECT_EQ(device_->CreateVertexDeclaration(elements, &declaration), 0);
    Keep(declaration);
    device_->SetRenderTarget(0, target);
    device_->SetRenderState(d3d9::D3DRS_ZENABLE, 0);
    device_->SetVertexDeclaration(declaration);
    device_->SetVertexShader(vertexShader);
    device_->SetPixelShader(pixelShader);
    device_->SetTexture(stage, texture);
    setSampling();
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), 0);
    const float right = static_cast<float>(width) - 0.5f;
    const float bottom = kEdge - 0.5f;
    const PositionVertex strip[] = {{-0.5f, -0.5f, 0}, {right, -0.5f, 0}, {-0.5f, bottom, 0}, {right, bottom, 0}};
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(PositionVertex)), 0);
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetTexture(stage, nullptr);
    return ReadBack(target);
  }
};

class D3D9Cube : public D3D9TextureSampling {
 protected:
  // Every face sampled at every texel centre into a 24 x 4 target.
  std::vector<std::uint32_t> SampleEveryTexel(IDirect3DCubeTexture9* cube) {
    return SampleAcross(kEdge * kFaces, kCubeSampleShader, 0, cube, [this] { PointSampling(); });
  }

  static std::vector<std::uint32_t> EveryTexel() {
    std::vector<std::uint32_t> expected;
    for (UINT y = 0; y < kEdge; ++y)
      for (int face = 0; face < kFaces; ++face)
        for (UINT x = 0; x < kEdge; ++x) expected.push_back(CubeTexel(face, x, y));
    return expected;
  }
};

// Filled through locks of its faces (managed), through a system-memory
// cube and UpdateTexture (default pool), and by drawing into each face as
// a render target: every way reaches the texel Direct3D's table names.
TEST_F(D3D9Cube, ADirectionSamplesTheTexelOfDirect3DsFaceTable) {
  IDirect3DCubeTexture9* managed = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), 0);
  Keep(managed);
  for (int face = 0; face < kFaces; ++face) FillFace(managed, face);
  {
    SCOPED_TRACE("locked faces");
    EXPECT_TRUE(SameImage(SampleEveryTexel(managed), EveryTexel(), kEdge * kFaces));
  }

  IDirect3DCubeTexture9* memory = nullptr;
  IDirect3DCubeTexture9* onCard = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory,
                                       nullptr),
            0);
  Keep(memory);
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &onCard, nullptr), 0);
  Keep(onCard);
  for (int face = 0; face < kFaces; ++face) FillFace(memory, face);
  ASSERT_EQ(device_->UpdateTexture(memory, onCard), 0);
  {
    SCOPED_TRACE("updated from system memory");
    EXPECT_TRUE(SameImage(SampleEveryTexel(onCard), EveryTexel(), kEdge * kFaces));
  }

  IDirect3DCubeTexture9* drawn = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &drawn,
                                       nullptr),
            0);
  Keep(drawn);
  PointSampling();
  device_->SetRenderState(d3d9::D3DRS_ZENABLE, 0);
  for (int face = 0; face < kFaces; ++face) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(drawn->GetCubeMapSurface(face, 0, &surface), 0);
    Keep(surface);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), 0);
    device_->SetTexture(0, Texture(kEdge, kEdge, FaceTexels(face)));
    DrawStrip(Strip(-0.5f, -0.5f, kEdge - 0.5f, kEdge - 0.5f));
    SCOPED_TRACE("face " + std::to_string(face));
    EXPECT_TRUE(SameImage(ReadBack(surface), FaceTexels(face), kEdge));
  }
  {
    SCOPED_TRACE("drawn into each face");
    EXPECT_TRUE(SameImage(SampleEveryTexel(drawn), EveryTexel(), kEdge * kFaces));
  }
}

TEST_F(D3D9Cube, FacesAndLevelsAreCheckedAtEveryCall) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), 0);
  Keep(cube);
  IDirect3DSurface9* surface = nullptr;
  EXPECT_EQ(cube->GetCubeMapSurface(6, 0, &surface), D3DERR_INVALIDCALL);
  EXPECT_EQ(cube->GetCubeMapSurface(-1, 0, &surface), D3DERR_INVALIDCALL);
  EXPECT_EQ(cube->GetCubeMapSurface(0, 3, &surface), D3DERR_INVALIDCALL);  // 4, 2, 1: three levels
  ASSERT_EQ(cube->GetCubeMapSurface(5, 2, &surface), 0);
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 1u);
  surface->Release();
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(cube->LockRect(6, 0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(cube->LockRect(2, 1, &locked, nullptr, 0), 0);
  EXPECT_EQ(cube->UnlockRect(3, 1), D3DERR_INVALIDCALL);  // another face than the one locked
  EXPECT_EQ(cube->UnlockRect(2, 1), 0);
  IDirect3DCubeTexture9* none = nullptr;
  EXPECT_EQ(device_->CreateCubeTexture(0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &none, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateCubeTexture(kEdge, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &none,
                                       nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
  // A cube and a plain texture of the same size are no pair for an update.
  IDirect3DCubeTexture9* memory = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr), 0);
  Keep(memory);
  IDirect3DTexture9* plain = nullptr;
  ASSERT_EQ(device_->CreateTexture(kEdge, kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), 0);
  Keep(plain);
  EXPECT_EQ(device_->UpdateTexture(memory, plain), D3DERR_INVALIDCALL);
}

// Pixel (px, py) of a 16 x 4 target samples texel (px % 4, py) of slice
// px / 4 at its centre, through sampler 6 (where the model renderer binds
// its volume).
const char kVolumeSampleShader[] =
    "#version 330 core\n"
    "uniform sampler3D t6;\n"
    "in vec2 pixel;\n"
    "out vec4 SV_Target0;\n"
    "void main() {\n"
    "  int px = int(floor(pixel.x + 0.5));\n"
    "  int py = int(floor(pixel.y + 0.5));\n"
    "  SV_Target0 = texture(t6, (vec3(px % 4, py, px / 4) + 0.5) / 4.0);\n"
    "}\n";

std::uint32_t VolumeTexel(UINT x, UINT y, UINT z) { return 0xFF000000u | (x * 60 + 5) << 16 | (y * 60 + 5) << 8 | (z * 60 + 5); }

// Writes `texel(x, y, z)` into the box of a locked level.
template <typename Texel>
void FillBox(const D3DLOCKED_BOX& locked, const D3DBOX& box, Texel texel) {
  for (UINT z = box.Front; z < box.Back; ++z) {
    for (UINT y = box.Top; y < box.Bottom; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   static_cast<std::size_t>(z - box.Front) * locked.SlicePitch +
                                                   static_cast<std::size_t>(y - box.Top) * locked.RowPitch);
      for (UINT x = box.Left; x < box.Right; ++x) row[x - box.Left] = texel(x, y, z);
    }
  }
}

class D3D9Volume : public D3D9TextureSampling {
 protected:
  std::vector<std::uint32_t> SampleEveryTexel(IDirect3DVolumeTexture9* volume) {
    return SampleAcross(16, kVolumeSampleShader, 6, volume, [this] {
      for (DWORD type : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER}) device_->SetSamplerState(6, type, D3DTEXF_POINT);
    });
  }

  // The 16 x 4 image of `texel` over the 4 x 4 x 4 volume.
  template <typename Texel>
  static std::vector<std::uint32_t> Unfolded(Texel texel) {
    std::vector<std::uint32_t> image;
    for (UINT y = 0; y < kEdge; ++y)
      for (UINT px = 0; px < 16; ++px) image.push_back(texel(px % 4, y, px / 4));
    return image;
  }
};

// Filled as the back end fills its brightness volume (X8R8G8B8, a
// system-memory volume locked whole, then UpdateTexture into the default
// pool), and through a managed volume locked in two boxes: every texel
// lands at its column, row and slice.
TEST_F(D3D9Volume, ThreeCoordinatesSampleTheTexelOfTheirSliceRowAndColumn) {
  IDirect3DVolumeTexture9* memory = nullptr;
  IDirect3DVolumeTexture9* onCard = nullptr;
  ASSERT_EQ(device_->CreateVolumeTexture(kEdge, kEdge, kEdge, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &memory,
                                         nullptr),
            0);
  Keep(memory);
  ASSERT_EQ(device_->CreateVolumeTexture(kEdge, kEdge, kEdge, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &onCard,
                                         nullptr),
            0);
  Keep(onCard);
  D3DLOCKED_BOX locked{};
  ASSERT_EQ(memory->LockBox(0, &locked, nullptr, 0), 0);
  EXPECT_EQ(locked.RowPitch, 16);
  EXPECT_EQ(locked.SlicePitch, 64);
  // X8: the fourth byte is left at zero and reads as opaque.
  FillBox(locked, D3DBOX{0, 0, kEdge, kEdge, 0, kEdge},
          [](UINT x, UINT y, UINT z) { return VolumeTexel(x, y, z) & 0x00FFFFFFu; });
  ASSERT_EQ(memory->UnlockBox(0), 0);
  EXPECT_EQ(onCard->LockBox(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // default pool: not locked
  ASSERT_EQ(device_->UpdateTexture(memory, onCard), 0);
  {
    SCOPED_TRACE("updated from system memory");
    EXPECT_TRUE(SameImage(SampleEveryTexel(onCard), Unfolded(VolumeTexel), 16));
  }

  IDirect3DVolumeTexture9* managed = nullptr;
  ASSERT_EQ(device_->CreateVolumeTexture(kEdge, kEdge, kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed,
                                         nullptr),
            0);
  Keep(managed);
  const D3DBOX inner{1, 1, 3, 3, 1, 4};
  const auto inside = [&](UINT x, UINT y, UINT z) {
    return x >= inner.Left && x < inner.Right && y >= inner.Top && y < inner.Bottom && z >= inner.Front &&
           z < inner.Back;
  };
  const auto texel = [&](UINT x, UINT y, UINT z) { return inside(x, y, z) ? 0x80FF00FFu : VolumeTexel(x, y, z); };
  ASSERT_EQ(managed->LockBox(0, &locked, nullptr, 0), 0);
  FillBox(locked, D3DBOX{0, 0, kEdge, kEdge, 0, kEdge}, VolumeTexel);
  ASSERT_EQ(managed->UnlockBox(0), 0);
  ASSERT_EQ(managed->LockBox(0, &locked, &inner, 0), 0);
  FillBox(locked, inner, texel);
  ASSERT_EQ(managed->UnlockBox(0), 0);
  {
    SCOPED_TRACE("managed, locked in boxes");
    EXPECT_TRUE(SameImage(SampleEveryTexel(managed), Unfolded(texel), 16));
  }
  const D3DBOX outside{0, 0, 5, 1, 0, 1};
  EXPECT_EQ(managed->LockBox(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(managed->LockBox(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // one level only
  EXPECT_EQ(device_->UpdateTexture(managed, onCard), D3DERR_INVALIDCALL);
}

using D3D9Multisample = D3D9Drawing;

constexpr UINT kTargetWidth = 12;
constexpr UINT kTargetHeight = 8;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A white box from the corner of pixel (0, 0) to the centres of column 6
// and row 4. Drawn with one sample a pixel, Direct3D's fill rule leaves
// column 6 and row 4 out (their centres lie on the right and bottom
// edges); with several samples spread about the centre they are partly
// covered, and the resolve averages the samples.
void CheckResolvedBox(const std::vector<std::uint32_t>& pixels, UINT width, UINT columnScale) {
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * kTargetHeight);
  for (UINT y = 0; y < kTargetHeight; ++y) {
    for (UINT x = 0; x < width; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
      const UINT column = x / columnScale;
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      const int grey = static_cast<int>(pixel & 0xFF);
      EXPECT_EQ(pixel >> 24, 0xFFu);
      EXPECT_EQ(pixel >> 16 & 0xFF, pixel & 0xFF);
      if (column < 6 && y < 4) {
        EXPECT_EQ(pixel, kWhite);
      } else if (column > 6 || y > 4) {
        EXPECT_EQ(pixel, kBlack);
      } else {
        // Some samples on each side: a whole number of quarters (of the
        // two or four samples), neither none nor all.
        EXPECT_GT(grey, 0);
        EXPECT_LT(grey, 255);
        const int quarters = (grey * 4 + 127) / 255;
        EXPECT_NEAR(grey, quarters * 255 / 4, 2);
      }
    }
  }
  // The corner pixel has no more samples inside than the edges beside it.
  const int corner = static_cast<int>(pixels[4 * width + 6 * columnScale] & 0xFF);
  EXPECT_LE(corner, static_cast<int>(pixels[4 * width + 5 * columnScale] & 0xFF));
  EXPECT_LE(corner, static_cast<int>(pixels[3 * width + 6 * columnScale] & 0xFF));
}

TEST_F(D3D9Multisample, AMultisampledTargetResolvesToPartlyCoveredEdgePixels) {
  for (const int samples : {2, 4}) {
    SCOPED_TRACE(std::to_string(samples) + " samples");
    DWORD levels = 0;
    ASSERT_EQ(object_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, samples, &levels), 0);
    EXPECT_EQ(levels, 1u);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(kTargetWidth, kTargetHeight, D3DFMT_A8R8G8B8, samples, 0, 0, &target,
                                          nullptr),
              0);
    Keep(target);
    ASSERT_EQ(device_->CreateDepthStencilSurface(kTargetWidth, kTargetHeight, D3DFMT_D24S8, samples, 0, 0, &depth,
                                                 nullptr),
              0);
    Keep(depth);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    EXPECT_EQ(desc.MultiSampleType, samples);
    ASSERT_EQ(device_->SetRenderTarget(0, target), 0);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), 0);
    device_->SetRenderState(d3d9::D3DRS_ZENABLE, 1);
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1, 0), 0);
    DrawStrip(Strip(-0.5f, -0.5f, 6.0f, 4.0f, kWhite));

    // Resolved at its size into a drawable texture's level, as the back
    // end does when a multisampled graph stops being the target.
    IDirect3DTexture9* resolved = nullptr;
    ASSERT_EQ(device_->CreateTexture(kTargetWidth, kTargetHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &resolved, nullptr),
              0);
    Keep(resolved);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(resolved->GetSurfaceLevel(0, &level), 0);
    Keep(level);
    ASSERT_EQ(device_->StretchRect(target, nullptr, level, nullptr, D3DTEXF_NONE), 0);
    {
      SCOPED_TRACE("resolved");
      CheckResolvedBox(ReadBack(level), kTargetWidth, 1);
    }
    // Resolved and stretched to twice the width, point sampled: each
    // resolved pixel twice.
    IDirect3DSurface9* wide = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(kTargetWidth * 2, kTargetHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                          0, &wide, nullptr),
              0);
    Keep(wide);
    ASSERT_EQ(device_->StretchRect(target, nullptr, wide, nullptr, D3DTEXF_POINT), 0);
    {
      SCOPED_TRACE("resolved and stretched");
      CheckResolvedBox(ReadBack(wide), kTargetWidth * 2, 2);
    }
  }
}

TEST_F(D3D9Multisample, OnlyTheOfferedTypesAreMadeAndNoneIsLockedOrReadDirectly) {
  DWORD levels = 0;
  for (const int type : {1, 3, 8, 16})
    EXPECT_EQ(object_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, type, &levels),
              D3DERR_NOTAVAILABLE)
        << type;
  IDirect3DSurface9* surface = nullptr;
  EXPECT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, 3, 0, 0, &surface, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, 4, 0, 1, &surface, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface, nullptr);
  ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, 4, 0, 0, &surface, nullptr), 0);
  Keep(surface);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
  IDirect3DSurface9* memory = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr), 0);
  Keep(memory);
  EXPECT_EQ(device_->GetRenderTargetData(surface, memory), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->UpdateSurface(memory, nullptr, surface, nullptr), D3DERR_INVALIDCALL);
  IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &plain, nullptr), 0);
  Keep(plain);
  EXPECT_EQ(device_->StretchRect(plain, nullptr, surface, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9_test
