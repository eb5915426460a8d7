// A textured 2D draw through the Direct3D 9 draw settings and vertex batch
// on the OpenGL device (llvmpipe, no window), once on a device that takes
// shaders (the standard 2D pixel shader draws) and once on the old-card
// profile (the texture-stage programs draw). Each blend mode's pixels are
// checked against its blend worked out here in floats, and the two devices
// against each other. A textured 3D draw shows the image through the front
// end's texture transform.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/numeric/RzModelMath.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/float_rgba.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/texture_transform_hand_over.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
namespace f = d3d9_draw_flags;

constexpr int kTextureSide = 16;
constexpr std::uint32_t kDestination = 0x00406080u;
constexpr int kBlendParam = 160;
// The tint as the front end keeps it: blue, green, red.
constexpr std::uint8_t kTint[3] = {96, 200, 255};

// Half alpha over the left half; on the right it runs down the rows.
std::uint32_t SettingsTexel(int x, int y) {
  const std::uint32_t a = x < kTextureSide / 2 ? 128u : static_cast<std::uint32_t>(64 + y * 8);
  const std::uint32_t r = static_cast<std::uint32_t>(x * 16 + 8);
  const std::uint32_t g = static_cast<std::uint32_t>(255 - y * 15);
  const std::uint32_t b = static_cast<std::uint32_t>((x * 7 + y * 13) * 5 % 256);
  return a << 24 | r << 16 | g << 8 | b;
}

// The source colour of an alpha-channel image drawn with the tint and the
// blend parameter, by the blend mode's colour function; then the mode's
// blend onto the destination. Only the colour is compared (the back
// buffer keeps no alpha). An untextured shape of these modes is drawn as
// an image of white opaque texels would be.
struct BlendModeCase {
  const char* name;
  int blendMode;
  bool textured;
};

Rgba ExpectedBlend(int blendMode, Rgba t, Rgba d, Rgba dst) {
  const auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  Rgba s{t.r * d.r, t.g * d.g, t.b * d.b, t.a * d.a};
  switch (blendMode) {
    case 1:  // alpha
      break;
    case 10:  // inverted colour, alpha
      s = {(1 - t.r) * d.r, (1 - t.g) * d.g, (1 - t.b) * d.b, s.a};
      break;
    case 11:  // multiply, toward the white texture factor where the image is clear
      s = {s.r * s.a + (1 - s.a), s.g * s.a + (1 - s.a), s.b * s.a + (1 - s.a), s.a};
      return {dst.r * s.r, dst.g * s.g, dst.b * s.b, 0};
    case 12:  // four times, alpha
      s = {clamp01(4 * t.r * d.r), clamp01(4 * t.g * d.g), clamp01(4 * t.b * d.b), s.a};
      break;
    case 17:  // premultiplied by the tint's alpha, then over
      return {clamp01(s.r * d.a + dst.r * (1 - s.a)), clamp01(s.g * d.a + dst.g * (1 - s.a)),
              clamp01(s.b * d.a + dst.b * (1 - s.a)), 0};
    default:
      ADD_FAILURE() << "mode " << blendMode;
  }
  return {s.r * s.a + dst.r * (1 - s.a), s.g * s.a + dst.g * (1 - s.a), s.b * s.a + dst.b * (1 - s.a), 0};
}

std::uint32_t ToRgb(Rgba c) {
  const auto byte = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

int RgbDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most,
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// The textured 2D vertex of the batch.
struct TexturedVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

// The textured 3D vertex of the batch.
struct TexturedVertex3D {
  float x, y, z;
  std::uint32_t diffuse;
  float u, v;
};

class D3D9DrawSettingsPathsTest : public GraphicsTest {
 protected:
  D3D9DrawSettingsPathsTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }
  ~D3D9DrawSettingsPathsTest() override { d3d9::SetCapsProfile(d3d9::CapsProfile::Current); }

  void Start(d3d9::CapsProfile profile) {
    d3d9::SetCapsProfile(profile);
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(
        GraphicsApi_IDirect3DDevice9_CreateTexture(kTextureSide, kTextureSide, 1, 0, d3d9::D3DFMT_A8R8G8B8,
                                                   d3d9::D3DPOOL_MANAGED, &texture_, nullptr),
        win32::S_OK);
    d3d9::D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), win32::S_OK);
    for (int y = 0; y < kTextureSide; ++y)
      for (int x = 0; x < kTextureSide; ++x)
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
            SettingsTexel(x, y);
    texture_->UnlockRect(0);
    for (int c = 0; c < 3; ++c) g_GraphicsState.tint[c] = kTint[c];
    g_GraphicsState.blendParam = kBlendParam;
  }

  void End() {
    Graphics_D3D9_StateCache_SetDrawTexture(nullptr);
    if (texture_ != nullptr) GraphicsApi_IUnknown_Release(texture_);
    texture_ = nullptr;
    Graphics_Terminate();
    Graphics_Hardware_Terminate();
    ResetGraphics();
    d3d9::SetCapsProfile(d3d9::CapsProfile::Current);
  }

  // Clears the back buffer, draws the image over its top left square the
  // way a graph draw does (settings, then vertices into the batch, then
  // the flush) and reads the square back as 0x00RRGGBB.
  std::vector<std::uint32_t> DrawImage(int blendMode, bool textured) {
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, kDestination, 1.0f, 0);
    g_GraphicsState.blendMode = blendMode;
    g_GraphicsState.stateChanged = 1;
    Graphics_D3D9_StateCache_SetDrawTexture(textured ? texture_ : nullptr);
    const int flags = textured ? f::kTextured | f::kTransparent | f::kPixelAligned | f::kImageAlphaChannel
                               : f::kUseVertexColor;
    if (Graphics_D3D9_DrawSettingsNeeded(flags) != 0) Graphics_D3D9_ApplyDrawSettings(flags);
    EXPECT_EQ(g_D3D9VertexBatch.vertexKind, textured ? 1 : 0);
    // The untextured vertex is the textured one without its coordinates.
    const std::size_t stride = textured ? sizeof(TexturedVertex) : offsetof(TexturedVertex, u);
    const std::uint32_t diffuse = Graphics_D3D9_GetDiffuseColor();
    const float e = kTextureSide - 0.5f;
    const TexturedVertex quad[6] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0}, {e, -0.5f, 0, 1, diffuse, 1, 0},
                                    {-0.5f, e, 0, 1, diffuse, 0, 1},     {e, -0.5f, 0, 1, diffuse, 1, 0},
                                    {e, e, 0, 1, diffuse, 1, 1},         {-0.5f, e, 0, 1, diffuse, 0, 1}};
    static_assert(sizeof(TexturedVertex) == 28);
    unsigned char* at = Graphics_D3D9_VertexBatch_Reserve(0, d3d9::D3DPT_TRIANGLELIST, 6);
    EXPECT_NE(at, nullptr);
    if (at == nullptr) return {};
    for (const TexturedVertex& vertex : quad) {
      std::memcpy(at, &vertex, stride);
      at += stride;
    }
    Graphics_D3D9_VertexBatch_Commit(6);
    EXPECT_EQ(Graphics_D3D9_FlushBatch(0), 0);
    Graphics_D3D9_EndScene();
    return ReadSquare();
  }

  static std::vector<std::uint32_t> ReadSquare() {
    std::vector<std::uint32_t> pixels;
    d3d9::D3DSURFACE_DESC desc{};
    if (GraphicsApi_IDirect3DSurface9_GetDesc(g_D3D9BackBuffer, &desc) != win32::S_OK) return pixels;
    d3d9::IDirect3DSurface9* copy = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
            desc.Width, desc.Height, desc.Format, d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) != win32::S_OK)
      return pixels;
    d3d9::D3DLOCKED_RECT locked{};
    if (GraphicsApi_IDirect3DDevice9_GetRenderTargetData(g_D3D9BackBuffer, copy) == win32::S_OK &&
        GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) ==
            win32::S_OK) {
      for (int y = 0; y < kTextureSide; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
        for (int x = 0; x < kTextureSide; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
      }
      GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
    }
    GraphicsApi_IUnknown_Release(copy);
    return pixels;
  }

  d3d9::IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(D3D9DrawSettingsPathsTest, AHalfAlphaImageDrawsAlikeWithTheStandardShaderAndTheStages) {
  const BlendModeCase modes[] = {{"alpha", 1, true},
                                 {"inverted", 10, true},
                                 {"multiply", 11, true},
                                 {"four times", 12, true},
                                 {"premultiplied", 17, true},
                                 {"shape, alpha", 1, false},
                                 {"shape, multiply", 11, false},
                                 {"shape, four times", 12, false}};
  std::vector<std::uint32_t> byProfile[2][std::size(modes)];
  const d3d9::CapsProfile profiles[2] = {d3d9::CapsProfile::Current, d3d9::CapsProfile::FixedFunctionOnly};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p == 0 ? "shader device" : "old card");
    Start(profiles[p]);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Graphics_D3D9_StandardShadersUsable(), p == 0);
    for (std::size_t m = 0; m < std::size(modes); ++m) {
      SCOPED_TRACE(modes[m].name);
      byProfile[p][m] = DrawImage(modes[m].blendMode, modes[m].textured);
      // The shader device draws with a standard pixel shader and no stages;
      // the old card with the stages and no pixel shader.
      EXPECT_EQ(g_D3D9StandardPixelShaderSet, p == 0 ? 1 : 0);
      EXPECT_EQ(g_D3D9StateCache.pixelShader != nullptr, p == 0);
    }
    End();
  }

  const Rgba diffuse =
      FromArgb(static_cast<std::uint32_t>(kBlendParam) << 24 | kTint[2] << 16 | kTint[1] << 8 | kTint[0]);
  for (std::size_t m = 0; m < std::size(modes); ++m) {
    SCOPED_TRACE(modes[m].name);
    ASSERT_EQ(byProfile[0][m].size(), static_cast<std::size_t>(kTextureSide * kTextureSide));
    ASSERT_EQ(byProfile[1][m].size(), static_cast<std::size_t>(kTextureSide * kTextureSide));
    int off[3] = {0, 0, 0};
    std::string first;
    for (int y = 0; y < kTextureSide; ++y) {
      for (int x = 0; x < kTextureSide; ++x) {
        const std::uint32_t expected = ToRgb(
            ExpectedBlend(modes[m].blendMode, FromArgb(modes[m].textured ? SettingsTexel(x, y) : 0xFFFFFFFFu),
                          diffuse, FromArgb(kDestination)));
        const std::uint32_t shaded = byProfile[0][m][y * kTextureSide + x];
        const std::uint32_t staged = byProfile[1][m][y * kTextureSide + x];
        const bool bad[3] = {RgbDifference(shaded, expected) > 1, RgbDifference(staged, expected) > 1,
                             RgbDifference(shaded, staged) > 1};
        for (int i = 0; i < 3; ++i) off[i] += bad[i] ? 1 : 0;
        if (first.empty() && (bad[0] || bad[1] || bad[2])) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d,%d) expected %06X shader %06X stages %06X", x, y, expected,
                        shaded, staged);
          first = text;
        }
      }
    }
    EXPECT_EQ(off[0], 0) << "shader: " << first;
    EXPECT_EQ(off[1], 0) << "stages: " << first;
    EXPECT_EQ(off[2], 0) << "shader against stages: " << first;
  }
}

// A textured 3D draw after a model mesh switched the stages' transform off
// shows the image through the front end's transform again: u halved and
// moved on by a half, so the image's right half spreads over the square,
// two pixels a texel.
TEST_F(D3D9DrawSettingsPathsTest, AThreeDDrawAfterAModelMeshsOwnTransformShowsTheFrontEndsAgain) {
  Start(d3d9::CapsProfile::FixedFunctionOnly);
  if (HasFatalFailure()) return;
  GraphicsState& g = g_GraphicsState;
  for (int c = 0; c < 3; ++c) g.tint[c] = 255;
  g.blendMode = 0;
  d3d9::D3DSURFACE_DESC desc{};
  ASSERT_EQ(GraphicsApi_IDirect3DSurface9_GetDesc(g_D3D9BackBuffer, &desc), win32::S_OK);
  Matrix4 identity{};
  ModelMath_Mat4Identity(&identity);
  ASSERT_EQ(Graphics_D3D9_SetWorldMatrix(&identity), 0);
  ASSERT_EQ(SendPixelCamera(static_cast<int>(desc.Width), static_cast<int>(desc.Height)), 0);
  const Matrix4 halfOnward = TextureScaleAndOffset(0.5f, 0.5f);
  ASSERT_EQ(Graphics_Transform_SetTextureMatrix(1, &halfOnward, -1), 0);
  for (int stage = 0; stage < 4; ++stage) Graphics_Transform_SendTextureMatrix(0, nullptr, stage);

  GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, kDestination, 1.0f, 0);
  Graphics_D3D9_StateCache_SetDrawTexture(texture_);
  if (Graphics_D3D9_DrawSettingsNeeded(f::kTextured) != 0) Graphics_D3D9_ApplyDrawSettings(f::kTextured);
  const float e = kTextureSide - 0.5f;
  const TexturedVertex3D quad[6] = {{-0.5f, -0.5f, 10, 0xFFFFFFFFu, 0, 0}, {e, -0.5f, 10, 0xFFFFFFFFu, 1, 0},
                                    {-0.5f, e, 10, 0xFFFFFFFFu, 0, 1},     {e, -0.5f, 10, 0xFFFFFFFFu, 1, 0},
                                    {e, e, 10, 0xFFFFFFFFu, 1, 1},         {-0.5f, e, 10, 0xFFFFFFFFu, 0, 1}};
  static_assert(sizeof(TexturedVertex3D) == 24);
  unsigned char* at = Graphics_D3D9_VertexBatch_Reserve(1, d3d9::D3DPT_TRIANGLELIST, 6);
  ASSERT_NE(at, nullptr);
  ASSERT_EQ(g_D3D9VertexBatch.vertexKind, 1);
  std::memcpy(at, quad, sizeof quad);
  Graphics_D3D9_VertexBatch_Commit(6);
  ASSERT_EQ(Graphics_D3D9_FlushBatch(0), 0);
  Graphics_D3D9_EndScene();
  const std::vector<std::uint32_t> pixels = ReadSquare();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kTextureSide * kTextureSide));

  int off = 0;
  std::string first;
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      const std::uint32_t expected = SettingsTexel(kTextureSide / 2 + x / 2, y) & 0xFFFFFFu;
      const std::uint32_t drawn = pixels[y * kTextureSide + x];
      if (RgbDifference(drawn, expected) <= 2) continue;
      if (off++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "(%d,%d) expected %06X drawn %06X", x, y, expected, drawn);
        first = text;
      }
    }
  }
  EXPECT_EQ(off, 0) << first;
  End();
}

}  // namespace
}  // namespace graphics_test
