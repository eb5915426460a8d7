// The standard shaders made from the basic package and drawn on OpenGL
// (llvmpipe in tests): every 2D pixel shader once, against the colours
// worked out here from what each shader must do; start-up stopping at a
// shader the device refuses; input layouts; and a shader handle made again
// from its kept code on a new device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/graphics/d3d11/backend_device.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Width of the target and of the test textures. Each pixel carries its own texel, blend texel and
// vertex colour, so one draw checks four input cases side by side.
constexpr int kPixels = 4;

// Channels are fractions of full brightness. Intermediate results may leave 0 to 1, since
// ReferenceColour clamps only where a blend kind needs it and once more at the end.
struct ShaderColour {
  double r, g, b, a;
};
struct ByteRgba {
  int r, g, b, a;
};

ShaderColour FromBytes(ByteRgba c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }
// With t = 0 the result is x, with t = 1 it is y; alpha is mixed like the colours.
ShaderColour Mix(ShaderColour x, ShaderColour y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// One draw's inputs, per pixel and for the whole draw.
struct DrawInputs {
  // The drawn texture, one texel per pixel; untextured draws ignore it.
  ByteRgba texel[kPixels];
  // The second texture. ReferenceColour takes the whole colour for group 1 but only the red
  // channel for groups 2 and 3.
  ByteRgba blendTexel[kPixels];
  ByteRgba diffuse[kPixels];
  // The factor colour. Group 1 reads element 3 as its cross-fade ratio; group 2 reads element 2 as
  // the slope and element 3 as the offset of its ramp.
  float factor[4];
  // Per channel, how far the variant shaders lift red, green and blue towards white.
  float variant[3];
  int alphaTestMode;
  // Held in 8-bit steps, as the test compares bytes; WritePixelConstants divides it by 255 for the
  // shader.
  int alphaTestRef;
};

// What a 2D pixel shader must give: the drawn texel (when textured) through
// its blend texture group, times the vertex colour, treated by the blend
// kind, then the alpha test on the 8-bit alpha. Nothing when discarded;
// `ambiguous` is set when the alpha lies so close to a rounding step that
// the test could go either way on the device.
std::optional<ShaderColour> ReferenceColour(bool textured, int shader, int pixel, const DrawInputs& in,
                                            bool* ambiguous) {
  // The shader number packs its options. Textured shaders come 56 to a group, 8 to a blend kind,
  // and the rest of the division by 8 holds variant (4), opaque (2) and free alpha test (1).
  // Shader 79 is group 1, index 23, so kind 2 with remainder 7: all three options on. Untextured
  // shaders have only the alpha-test option, two to a kind.
  const int group = textured ? shader / 56 : -1;
  const int index = textured ? shader % 56 : shader;
  const int kind = textured ? index / 8 : index / 2;
  const bool variant = textured && (index % 8) / 4 == 1;
  const bool opaque = textured && (index % 4) / 2 == 1;
  const bool anyAlphaTest = index % 2 == 1;
  const ShaderColour tint = FromBytes(in.diffuse[pixel]);

  // White is neutral in the product below, so an untextured draw comes out as the plain vertex
  // colour.
  ShaderColour texel{1, 1, 1, 1};
  if (group >= 0) {
    texel = FromBytes(in.texel[pixel]);
    // Forced before the blend texture is applied, so groups 2 and 3 can still lower the alpha of
    // an opaque shader.
    if (opaque) texel.a = 1;
    if (variant) {
      // Moves the channel the given share of the way to white and leaves alpha alone. Red 200 with
      // share 0.25 becomes 200 + 55 * 0.25 = 213.75 in byte steps.
      texel.r += (1 - texel.r) * in.variant[0];
      texel.g += (1 - texel.g) * in.variant[1];
      texel.b += (1 - texel.b) * in.variant[2];
    }
    const ShaderColour blend = FromBytes(in.blendTexel[pixel]);
    if (group == 1) {
      // The ratio weights the drawn texel: at 192 / 255 about three quarters come from it and the
      // rest from the blend texel. An opaque shader needs both alphas at 1, or the mix would bring
      // the blend texture's alpha back in.
      ShaderColour faded = blend;
      if (opaque) faded.a = 1;
      texel = Mix(faded, texel, in.factor[3]);
    } else if (group == 2) {
      // A linear ramp over the blend texel's red, cut off at both ends. With slope 2 and offset
      // -65 / 255, red 128 gives 126 / 255, red 255 is cut to 1 and red 64 falls below zero and
      // gives 0.
      texel.a *= Clamp01((blend.r + in.factor[3]) * in.factor[2]);
    } else if (group == 3) {
      texel.a *= blend.r;
    }
  }
  // Alpha is final from here on: the blend kinds below change only the colours, and the alpha test
  // reads this value.
  ShaderColour c{texel.r * tint.r, texel.g * tint.g, texel.b * tint.b, texel.a * tint.a};
  // Runs f on each colour channel with the product, the texel and the vertex colour, because the
  // inverse kinds need the two factors apart and not just their product.
  auto each = [&](auto f) {
    c.r = f(c.r, texel.r, tint.r);
    c.g = f(c.g, texel.g, tint.g);
    c.b = f(c.b, texel.b, tint.b);
  };
  switch (kind) {
    case 1:  // multiply with alpha
      // Fades towards white as alpha falls. At alpha 0 the result is 1, which leaves the
      // destination unchanged when multiplied in.
      each([&](double v, double, double) { return 1 + (v - 1) * c.a; });
      break;
    case 2:  // inverse
      // With a texture only the texel is inverted and the vertex colour still tints it; without
      // one there is no texel, so the vertex colour itself is inverted.
      each([&](double, double t, double d) { return group < 0 ? 1 - d : (1 - t) * d; });
      break;
    case 3:  // four times as bright
      each([](double v, double, double) { return std::min(1.0, v * 4); });
      break;
    case 4:  // premultiplied
      // The texel is taken as already multiplied by its own alpha, so only the vertex alpha is
      // still to be applied.
      each([&](double v, double, double) { return v * tint.a; });
      break;
    case 5:  // premultiplied inverse
      each([&](double, double t, double d) {
        // In premultiplied form white is the texel's alpha, not 1, so the inverse is alpha minus
        // colour. The test texels are not premultiplied: red 255 with alpha 32 goes negative here,
        // and the clamp at the end makes it 0.
        return group < 0 ? (1 - d) * tint.a : (texel.a - t) * d * tint.a;
      });
      break;
    case 6:  // premultiplied, four times as bright
      each([&](double v, double, double) { return std::min(1.0, v * tint.a * 4); });
      break;
    default:
      break;
  }
  // The 8-bit alpha is alpha * 255 rounded to nearest. An alpha of exactly 16.5 steps gives 17.0
  // here, where a tiny difference decides between 16 and 17; anything within 0.01 of such a point
  // is reported as ambiguous.
  const double steps = c.a * 255 + 0.5;
  *ambiguous = std::abs(steps - std::floor(steps + 0.5)) < 0.01;
  const int value = static_cast<int>(std::floor(steps));
  // Shaders without the free alpha test have "greater than 16" built in and ignore the reference
  // and mode from the inputs: byte alpha 16 is discarded and 17 is drawn.
  const int ref = anyAlphaTest ? in.alphaTestRef : 16;
  const int mode = anyAlphaTest ? in.alphaTestMode : 5;
  bool passes = true;
  switch (mode) {
    case 1:
      passes = false;
      break;
    case 2:
      passes = value < ref;
      break;
    case 3:
      passes = value == ref;
      break;
    case 4:
      passes = value <= ref;
      break;
    case 5:
      passes = value > ref;
      break;
    case 6:
      passes = value != ref;
      break;
    case 7:
      passes = value >= ref;
      break;
    // Mode 8 lands here and lets the pixel pass whatever its alpha.
    default:
      break;
  }
  if (!passes) return std::nullopt;
  // An 8-bit target holds nothing outside 0 to 1, so the negative or overbright results of the
  // blend kinds are cut off as they would be when stored.
  return ShaderColour{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

// Copies the raw bytes, so the offset needs no alignment. There is no range check: the caller must
// have sized the vector to hold the value.
template <typename T>
void Put(std::vector<std::uint8_t>* bytes, std::size_t at, T value) {
  std::memcpy(bytes->data() + at, &value, sizeof value);
}
void PutColour(std::vector<std::uint8_t>* bytes, std::size_t at, ByteRgba c) {
  // Blue, green, red, alpha: the back end's vertex colour order.
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                             static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.a)};
  std::memcpy(bytes->data() + at, b, 4);
}

// Fixture that brings up the back end with its standard shaders, a kPixels x 1 target to draw into
// and a staging copy to read it from. Tests write the constants first, then call Draw or
// DrawTransfer, and compare the returned bytes with Near. ShaderHandlesTest runs this SetUp a
// second time after a device change, so it must work on a fixture whose objects have been
// released.
class StandardShadersTest : public BackEndDevice {
 protected:
  StandardShadersTest() : BackEndDevice(true) {}

  void SetUp() override {
    BackEndDevice::SetUp();
    // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to be
    // checked here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(StartShaders(), 0) << d3d11::LastShaderMessage(g_D3D11Device);
    // Room for the largest vertex set: six corners for each of four pixels at 40 bytes, 960 bytes
    // in all. The form with two texture coordinates ends at byte 40, its last float starting at
    // 36.
    ASSERT_EQ(Graphics_D3D11_CommonVertexBuffer_Setup(6 * kPixels * 40), 0);
    // Made by the same helper as the source textures, with the render-target bind flag that the
    // view on the next line requires.
    target_ = Texture(std::vector<ByteRgba>(kPixels, ByteRgba{0, 0, 0, 0}), true);
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target_, nullptr, &targetView_), win32::S_OK);
    // The target has default usage and cannot be mapped, so pixels are read through this
    // CPU-readable copy. CopyResource needs both to have the same size and format.
    const d3d11::D3D11_TEXTURE2D_DESC staging = {kPixels,
                                                 1,
                                                 1,
                                                 1,
                                                 dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
                                                 {1, 0},
                                                 d3d11::D3D11_USAGE_STAGING,
                                                 0,
                                                 d3d11::D3D11_CPU_ACCESS_READ,
                                                 0};
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&staging, nullptr, &staging_), win32::S_OK);
    d3d11::D3D11_SAMPLER_DESC point{};
    // Point sampling with clamped addresses returns exactly one texel for a coordinate at its
    // centre, so the expected colours need no filtering.
    point.Filter = d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT;
    point.AddressU = point.AddressV = point.AddressW = d3d11::D3D11_TEXTURE_ADDRESS_CLAMP;
    point.MaxAnisotropy = 1;
    point.MaxLOD = 1000;
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateSamplerState(&point, &sampler_), win32::S_OK);
  }
  // Runs even when SetUp stopped half way, which is why the single objects are checked for null.
  // The objects belong to the device and must go before the base tears it down.
  void TearDown() override {
    for (d3d11::ID3D11ShaderResourceView* view : views_) GraphicsApi_ID3D11ShaderResourceView_Release(view);
    // The target texture is in this list too, so target_ is not released by itself.
    for (d3d11::ID3D11Texture2D* texture : textures_) GraphicsApi_ID3D11Texture2D_Release(texture);
    if (targetView_ != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(targetView_);
    if (staging_ != nullptr) GraphicsApi_ID3D11Texture2D_Release(staging_);
    if (sampler_ != nullptr) GraphicsApi_ID3D11SamplerState_Release(sampler_);
    BackEndDevice::TearDown();
  }

  // A kPixels x 1 texture of R8G8B8A8 texels.
  d3d11::ID3D11Texture2D* Texture(const std::vector<ByteRgba>& texels, bool target = false) {
    std::vector<std::uint8_t> bytes;
    for (const ByteRgba& t : texels)
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g),
                                 static_cast<std::uint8_t>(t.b), static_cast<std::uint8_t>(t.a)});
    const d3d11::D3D11_TEXTURE2D_DESC desc = {
        kPixels,
        1,
        1,
        1,
        dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
        {1, 0},
        d3d11::D3D11_USAGE_DEFAULT,
        d3d11::D3D11_BIND_SHADER_RESOURCE | (target ? d3d11::D3D11_BIND_RENDER_TARGET : 0u),
        0,
        0};
    // The row pitch is 16 bytes: four texels of four bytes. The initial data is handed over here,
    // so a default-usage texture needs no later upload.
    const d3d11::D3D11_SUBRESOURCE_DATA data = {bytes.data(), 4 * kPixels, 0};
    d3d11::ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, &data, &texture), win32::S_OK);
    // The fixture owns the texture from here on; callers use the pointer but must not release it.
    textures_.push_back(texture);
    return texture;
  }
  // Makes a new texture for each view. Both are kept until TearDown, so a test may reuse the view
  // for several draws.
  d3d11::ID3D11ShaderResourceView* View(const std::vector<ByteRgba>& texels) {
    d3d11::ID3D11ShaderResourceView* view = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateShaderResourceView(Texture(texels), nullptr, &view),
              win32::S_OK);
    views_.push_back(view);
    return view;
  }

  // The pixel-base constants of a draw.
  static void WritePixelConstants(const DrawInputs& in) {
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, d3d11_cb::kFactorColour, in.factor, 4);
    // The shader compares in the 0 to 1 range, so reference 17 goes over as 17 / 255, about
    // 0.0667.
    const float ref = static_cast<float>(in.alphaTestRef) / 255.0f;
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, d3d11_cb::kAlphaTestRef, &ref, 1);
    Graphics_D3D11_ConstBuffer_WriteInt(g_D3D11CBPixelBase, d3d11_cb::kAlphaTestMode, in.alphaTestMode);
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, 48, in.variant, 3);
  }
  // 2D positions are pixels; the projection turns them into clip space.
  static void WritePixelProjection() {
    // Each group of four is one output component, with its offset last: x becomes x * 2 / 4 - 1
    // and y becomes 1 - 2 * y. Pixel edges 0 and 4 land on -1 and 1, and y = 0 is the top of the
    // one-pixel-high target.
    const float columns[16] = {2.0f / kPixels, 0, 0, -1, 0, -2.0f, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBBase, d3d11_cb::kProjectionMatrix, columns, 16);
  }

  // One one-pixel quad per pixel in the vertex form of the draw, each with
  // its pixel's colour and texel centres.
  static std::vector<std::uint8_t> Vertices(int form, const DrawInputs& in) {
    // The form picks the layout: 0 has position and colour, 1 adds one texture coordinate, 2 adds
    // a second colour and two coordinates. The offsets below must agree with the input layout that
    // Draw binds for the same form.
    const int stride = kD3D11StandardVertexStrides[form];
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(6 * kPixels * stride));
    std::size_t at = 0;
    for (int pixel = 0; pixel < kPixels; ++pixel) {
      // Centre of the pixel's own texel: 0.125, 0.375, 0.625 and 0.875. The six corners of a quad
      // share it, so interpolation cannot move the sample to a neighbour.
      const float u = (pixel + 0.5f) / kPixels;
      // Two triangles as a list, meeting along the diagonal from (1, 0) to (0, 1).
      const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
      for (const auto& corner : corners) {
        Put(&bytes, at, static_cast<float>(pixel) + corner[0]);
        Put(&bytes, at + 4, corner[1]);
        Put(&bytes, at + 8, 0.2f);
        Put(&bytes, at + 12, 1.0f);
        PutColour(&bytes, at + 16, in.diffuse[pixel]);
        if (form == 1) {
          Put(&bytes, at + 20, u);
          Put(&bytes, at + 24, 0.5f);
        } else if (form == 2) {
          // This form has a second colour between the vertex colour and the coordinates. It is
          // left at zero, but its four bytes move the first coordinate from offset 20 to 24.
          PutColour(&bytes, at + 20, ByteRgba{0, 0, 0, 0});
          // The blend texture's coordinate comes before the drawn texture's. Both hold the same
          // values here, so a pixel takes its texel and its blend texel from the same column.
          Put(&bytes, at + 24, u);  // blend texture
          Put(&bytes, at + 28, 0.5f);
          Put(&bytes, at + 32, u);  // drawn texture
          Put(&bytes, at + 36, 0.5f);
        }
        at += static_cast<std::size_t>(stride);
      }
    }
    return bytes;
  }

  // Draws the vertices with the pixel shader into the cleared target
  // (blending off) and reads the pixels back as R, G, B, A bytes.
  std::vector<ByteRgba> Draw(int form, d3d11::ID3D11PixelShader* shader,
                             const std::vector<std::uint8_t>& vertices,
                             d3d11::ID3D11ShaderResourceView* const* views, int viewCount) {
    // Discarding hands out memory with undefined contents, so the whole vertex set is written each
    // time. It must fit the common vertex buffer made in SetUp.
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    d3d11::ID3D11Buffer* buffer = g_D3D11CommonVertexBuffer.buffer;
    EXPECT_EQ(GraphicsApi_ID3D11DeviceContext_Map(buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped),
              win32::S_OK);
    std::memcpy(mapped.pData, vertices.data(), vertices.size());
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(buffer, 0, 0);

    // Bytes 1, 2, 3, 4, which Near expects for a discarded pixel. Change the two together.
    const float clear[4] = {1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f};
    GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(targetView_, clear);
    GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(1, &targetView_, nullptr);
    const d3d11::D3D11_VIEWPORT viewport = {0, 0, kPixels, 1, 0, 1};
    GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &viewport);
    GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    GraphicsApi_ID3D11DeviceContext_IASetInputLayout(g_D3D11InputLayoutBase[form]);
    const win32::UINT stride = static_cast<win32::UINT>(kD3D11StandardVertexStrides[form]), offset = 0;
    GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    GraphicsApi_ID3D11DeviceContext_VSSetShader(g_D3D11VertexShaderSimple[form], nullptr, 0);
    GraphicsApi_ID3D11DeviceContext_PSSetShader(shader, nullptr, 0);
    // One sampler for the drawn texture and one for the blend texture.
    d3d11::ID3D11SamplerState* const samplers[2] = {sampler_, sampler_};
    GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 2, samplers);
    if (viewCount > 0)
      GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(0, static_cast<win32::UINT>(viewCount), views);
    // Set by hand so that the upload takes place whether or not a constant was written since the
    // last draw; the projection, for one, is written only once for a whole run of shaders.
    g_D3D11CBBase->dirty = g_D3D11CBPixelBase->dirty = 1;
    EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Upload(g_D3D11CBBase), 0);
    EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Upload(g_D3D11CBPixelBase), 0);
    // The base constants go to the vertex shader and the pixel-base constants to the pixel shader,
    // each in slot 1 of its own stage.
    GraphicsApi_ID3D11DeviceContext_VSSetConstantBuffers(1, 1, &g_D3D11CBBase->buffer);
    GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(1, 1, &g_D3D11CBPixelBase->buffer);
    GraphicsApi_ID3D11DeviceContext_Draw(static_cast<win32::UINT>(6 * kPixels), 0);
    return ReadBack(target_);
  }

  // A quad over the whole target in the transfer form, sampling the view
  // at texel centres, drawn with the shaders into the cleared target.
  std::vector<ByteRgba> DrawTransfer(d3d11::ID3D11VertexShader* vertexShader,
                                     d3d11::ID3D11PixelShader* pixelShader, int coordinates,
                                     d3d11::ID3D11ShaderResourceView* view) {
    // Eight selects the wider vertex and its layout; any other value gives the plain transfer
    // form. The vertex shader passed in must match this choice.
    const int stride = coordinates == 8 ? kD3D11Transfer8VertexStride : kD3D11TransferVertexStride;
    // Clip-space x and y followed by u and v, in strip order. With u running from 0 to 1 over four
    // pixels, the pixel centres fall on 0.125, 0.375 and so on, the texel centres.
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    // Only the first 16 bytes of each vertex are filled in. The rest of the wider vertex stays
    // zero.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * stride), 0);
    for (int v = 0; v < 4; ++v)
      for (int f = 0; f < 4; ++f) Put(&bytes, static_cast<std::size_t>(v * stride + 4 * f), corners[v][f]);
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    d3d11::ID3D11Buffer* buffer = g_D3D11CommonVertexBuffer.buffer;
    EXPECT_EQ(GraphicsApi_ID3D11DeviceContext_Map(buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped),
              win32::S_OK);
    std::memcpy(mapped.pData, bytes.data(), bytes.size());
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(buffer, 0, 0);
    // A mid grey that differs from the expected colours, so a draw that does nothing shows up as a
    // mismatch.
    const float clear[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(targetView_, clear);
    GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(1, &targetView_, nullptr);
    const d3d11::D3D11_VIEWPORT viewport = {0, 0, kPixels, 1, 0, 1};
    GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &viewport);
    GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    GraphicsApi_ID3D11DeviceContext_IASetInputLayout(coordinates == 8 ? g_D3D11InputLayoutTransfer8
                                                                      : g_D3D11InputLayoutTransfer);
    const win32::UINT stride32 = static_cast<win32::UINT>(stride), offset = 0;
    GraphicsApi_ID3D11DeviceContext_IASetVertexBuffers(0, 1, &buffer, &stride32, &offset);
    GraphicsApi_ID3D11DeviceContext_VSSetShader(vertexShader, nullptr, 0);
    GraphicsApi_ID3D11DeviceContext_PSSetShader(pixelShader, nullptr, 0);
    GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 1, &sampler_);
    GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(0, 1, &view);
    // Tests with filter constants must write them before this call. They are bound to pixel slot
    // 3, apart from the slot 1 that Draw uses.
    g_D3D11CBFilter->dirty = 1;
    EXPECT_EQ(Graphics_D3D11_ConstBufferInfo_Upload(g_D3D11CBFilter), 0);
    GraphicsApi_ID3D11DeviceContext_PSSetConstantBuffers(3, 1, &g_D3D11CBFilter->buffer);
    GraphicsApi_ID3D11DeviceContext_Draw(4, 0);
    return ReadBack(target_);
  }

  // Copies the texture into the staging texture and returns its one row. If the map fails the
  // result is empty, which is why the 2D test asserts the size before comparing.
  std::vector<ByteRgba> ReadBack(d3d11::ID3D11Texture2D* texture) {
    GraphicsApi_ID3D11DeviceContext_CopyResource(staging_, texture);
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    std::vector<ByteRgba> pixels;
    // Mapping for reading without flags waits until the copy and the draws before it have
    // finished, so no extra flush or wait is needed.
    if (GraphicsApi_ID3D11DeviceContext_Map(staging_, 0, d3d11::D3D11_MAP_READ, 0, &mapped) != win32::S_OK) {
      ADD_FAILURE() << "read-back";
      return pixels;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
    // There is only one row, so the row pitch does not matter.
    for (int i = 0; i < kPixels; ++i)
      pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(staging_, 0, 0);
    return pixels;
  }

  // Owned through textures_; this is a second pointer to the same object.
  d3d11::ID3D11Texture2D* target_ = nullptr;
  d3d11::ID3D11RenderTargetView* targetView_ = nullptr;
  d3d11::ID3D11Texture2D* staging_ = nullptr;
  d3d11::ID3D11SamplerState* sampler_ = nullptr;
  std::vector<d3d11::ID3D11Texture2D*> textures_;
  std::vector<d3d11::ID3D11ShaderResourceView*> views_;
};

::testing::AssertionResult Near(const std::vector<ByteRgba>& actual, int pixel,
                                const std::optional<ShaderColour>& expected) {
  const ByteRgba a = actual[static_cast<std::size_t>(pixel)];
  // A drawn pixel is rounded to bytes, while a missing expectation stands for the clear colour
  // left in place.
  const ByteRgba e = expected ? ByteRgba{static_cast<int>(std::lround(expected->r * 255)),
                                         static_cast<int>(std::lround(expected->g * 255)),
                                         static_cast<int>(std::lround(expected->b * 255)),
                                         static_cast<int>(std::lround(expected->a * 255))}
                              : ByteRgba{1, 2, 3, 4};  // the clear colour: discarded
  // One step either way per channel allows for the device rounding differently from the double
  // arithmetic here.
  if (std::abs(a.r - e.r) <= 1 && std::abs(a.g - e.g) <= 1 && std::abs(a.b - e.b) <= 1 &&
      std::abs(a.a - e.a) <= 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << pixel << " is (" << a.r << ", " << a.g << ", " << a.b
                                       << ", " << a.a << "), expected (" << e.r << ", " << e.g << ", " << e.b
                                       << ", " << e.a << ")" << (expected ? "" : " (discarded)");
}

// Inputs for shader `shader`: the automatic test ("greater than 16") for
// the plain alpha-test kind, and for the other kind the modes 1-8 in turn
// against 17.
DrawInputs InputsFor(bool textured, int shader) {
  const int group = textured ? shader / 56 : -1;
  DrawInputs in{};
  // Chosen so that alpha falls on both sides of the threshold once multiplied by the vertex
  // colour: 34 * 128 / 255 is 17.07 and rounds to 17, 32 * 128 / 255 is 16.06 and rounds to 16.
  // The other two pixels give full and zero alpha.
  const ByteRgba texels[kPixels] = {
      {200, 100, 50, 255}, {10, 250, 128, 34}, {255, 0, 90, 32}, {60, 60, 200, 0}};
  // Red is what groups 2 and 3 read: 255 twice, 128 and 64 cover the full, middle and zero parts
  // of the ramp. The alphas differ from the drawn texels so that a cross-fade of alpha can be
  // seen.
  const ByteRgba blend[kPixels] = {{255, 9, 9, 0}, {128, 9, 9, 0}, {255, 9, 9, 255}, {64, 9, 9, 128}};
  // Untextured draws take their alpha from the vertex colour alone.
  const ByteRgba tintTextured[kPixels] = {
      {255, 255, 255, 255}, {128, 200, 64, 128}, {255, 128, 0, 128}, {90, 180, 255, 128}};
  // Alphas 16 and 17 sit right at the two references, with 255 and 0 as the extremes.
  const ByteRgba tintPlain[kPixels] = {
      {255, 255, 255, 255}, {128, 200, 64, 16}, {255, 128, 0, 17}, {90, 180, 255, 0}};
  for (int i = 0; i < kPixels; ++i) {
    in.texel[i] = texels[i];
    in.blendTexel[i] = blend[i];
    in.diffuse[i] = textured ? tintTextured[i] : tintPlain[i];
  }
  // The reference colour uses the factor only in groups 1 and 2. For the others these values
  // should have no effect on the result.
  const float plain[4] = {0.3f, 0.6f, 0.9f, 0.5f};
  std::copy(plain, plain + 4, in.factor);
  if (group == 1) {
    // Cross-fade with the ratio 192.
    const float fade[4] = {1.0f, 1.0f, 1.0f, 192 / 255.0f};
    std::copy(fade, fade + 4, in.factor);
  } else if (group == 2) {
    // The border ramp of range 100 at position 128: S = 2, a = -65 / 255.
    const float ramp[4] = {0.0f, 0.0f, 2.0f, -65 / 255.0f};
    std::copy(ramp, ramp + 4, in.factor);
  }
  // Three different shares, so that swapped channels would show.
  in.variant[0] = 0.25f;
  in.variant[1] = 0.5f;
  in.variant[2] = 0.75f;
  const int index = textured ? shader % 56 : shader;
  // Odd shaders step through the modes by number: shader 1 gets mode 1, shader 3 mode 2, shader 15
  // mode 8 and shader 17 mode 1 again. Even shaders get the values matching their built-in test.
  in.alphaTestMode = index % 2 == 1 ? 1 + (shader / 2) % 8 : 5;
  in.alphaTestRef = index % 2 == 1 ? 17 : 16;
  return in;
}

TEST_F(StandardShadersTest, EveryTwoDimensionalPixelShaderDrawsWhatItMust) {
  const struct {
    const char* what;
    bool textured;
    int count;
  } sets[] = {{"without texture", false, kD3D11PixelShaderNoTex2DCount},
              {"with texture", true, kD3D11PixelShaderTex2DCount}};
  WritePixelProjection();
  // Indexed directly by mode, so nine slots for modes 1 to 8; slot 0 stays at zero.
  std::vector<int> modesSeen(9, 0);
  for (const auto& set : sets) {
    for (int shader = 0; shader < set.count; ++shader) {
      const DrawInputs in = InputsFor(set.textured, shader);
      const int group = set.textured ? shader / 56 : -1;
      // Untextured shaders use form 0, group 0 has one texture coordinate, and the groups with a
      // blend texture need the form with two.
      const int form = group < 0 ? 0 : group == 0 ? 1 : 2;
      WritePixelConstants(in);
      std::vector<ByteRgba> drawn(std::begin(in.texel), std::end(in.texel));
      std::vector<ByteRgba> blend(std::begin(in.blendTexel), std::end(in.blendTexel));
      d3d11::ID3D11ShaderResourceView* views[2] = {nullptr, nullptr};
      // Slot 0 is the drawn texture and slot 1 the blend texture; the number of views passed to
      // Draw follows the same split.
      if (group >= 0) views[0] = View(drawn);
      if (group >= 1) views[1] = View(blend);
      d3d11::ID3D11PixelShader* object =
          set.textured ? g_D3D11PixelShaderTex2D[shader] : g_D3D11PixelShaderNoTex2D[shader];
      const std::vector<ByteRgba> pixels = Draw(form, object, Vertices(form, in), views,
                                                group < 0    ? 0
                                                : group == 0 ? 1
                                                             : 2);
      ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kPixels)) << d3d11::LastShaderMessage(g_D3D11Device);
      for (int pixel = 0; pixel < kPixels; ++pixel) {
        bool ambiguous = false;
        const std::optional<ShaderColour> expected =
            ReferenceColour(set.textured, shader, pixel, in, &ambiguous);
        // This guards the inputs rather than the shader: an alpha on a rounding step could pass on
        // one device and fail on another, so such inputs have to be changed.
        ASSERT_FALSE(ambiguous) << set.what << " shader " << shader << " pixel " << pixel
                                << ": the inputs put the alpha on a rounding step";
        EXPECT_TRUE(Near(pixels, pixel, expected)) << set.what << " shader " << shader;
      }
      ++modesSeen[static_cast<std::size_t>(in.alphaTestMode)];
    }
  }
  // Guards the sweep itself: a change in shader counts or in InputsFor must not leave a mode
  // undrawn without notice.
  for (int mode = 1; mode <= 8; ++mode) EXPECT_GT(modesSeen[static_cast<std::size_t>(mode)], 0) << mode;
}

TEST_F(StandardShadersTest, TransferShadersCopyTheSourceTexels) {
  const std::vector<ByteRgba> source = {{1, 2, 3, 4}, {250, 128, 0, 255}, {0, 0, 0, 0}, {77, 88, 99, 111}};
  d3d11::ID3D11ShaderResourceView* view = View(source);
  // The same pixel shader is paired with both vertex shaders. Only the first coordinate pair is
  // filled in, and the copy must come out the same for both.
  for (int coordinates : {2, 8}) {
    const std::vector<ByteRgba> pixels =
        DrawTransfer(coordinates == 8 ? g_D3D11VertexShaderTransfer8 : g_D3D11VertexShaderTransfer,
                     g_D3D11PixelShaderTransfer, coordinates, view);
    for (int pixel = 0; pixel < kPixels; ++pixel)
      EXPECT_TRUE(Near(pixels, pixel, FromBytes(source[static_cast<std::size_t>(pixel)]))) << coordinates;
  }
}

// The filter archive's shaders, each drawn once over four texels against
// its filter's colour worked out here.
TEST_F(StandardShadersTest, FilterArchiveShadersDrawTheirFilters) {
  const std::vector<ByteRgba> straight = {
      {200, 100, 50, 255}, {10, 250, 128, 200}, {90, 30, 60, 120}, {0, 0, 0, 0}};
  // Premultiplied: no channel above alpha; the third unpremultiplies to
  // whole bytes (102, 51, 204).
  const std::vector<ByteRgba> premultiplied = {
      {200, 100, 50, 255}, {10, 150, 128, 200}, {68, 34, 136, 170}, {0, 0, 0, 0}};
  const ShaderColour luma{0.299, 0.587, 0.114, 0};
  // Alpha takes no part. For the 0.4 threshold of the two-colour filters, (200, 100, 50) gives
  // 0.487 and picks the high colour, while (90, 30, 60) gives 0.201 and picks the low one.
  auto lumaOf = [&](ShaderColour c) { return c.r * luma.r + c.g * luma.g + c.b * luma.b; };
  // Zero alpha gives black instead of a division by zero, and the cap at 1 covers channels stored
  // above their alpha.
  auto unpremultiplied = [](ShaderColour c) {
    return c.a > 0 ? ShaderColour{std::min(1.0, c.r / c.a), std::min(1.0, c.g / c.a),
                                  std::min(1.0, c.b / c.a), c.a}
                   : ShaderColour{0, 0, 0, c.a};
  };
  auto premultiply = [](ShaderColour c) { return ShaderColour{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
  // Fixed chroma offsets for the Mono filter. They shift red by -0.2804, green by +0.1084 and blue
  // by +0.1772 around the luma.
  const double cb = 0.1, cr = -0.2;
  const ShaderColour low{0.1, 0.2, 0.3, 0.4}, high{0.9, 0.8, 0.7, 0.6}, fresh{1.0, 0.0, 0.5, 1.0};
  const struct {
    const char* name;
    // Picks the source texels: premultiplied when set, straight otherwise.
    bool pma;
    // One entry per four-float register, written from the start of the filter constants in this
    // order.
    std::vector<ShaderColour> constants;
    std::function<ShaderColour(ShaderColour)> filter;  // on the texel as stored
  } members[] = {
      {"Mono.pso",
       false,
       {luma, {1.402 * cr, -0.34414 * cb - 0.71414 * cr, 1.772 * cb, 0}},
       [&](ShaderColour c) {
         // The black texel shows the clamp: red would be -0.28 and becomes 0, while green and blue
         // come out near 28 and 45. Alpha is passed through.
         const double y = lumaOf(c);
         return ShaderColour{Clamp01(y + 1.402 * cr), Clamp01(y - 0.34414 * cb - 0.71414 * cr),
                             Clamp01(y + 1.772 * cb), c.a};
       }},
      {"Invert.pso",
       false,
       {},
       [](ShaderColour c) {
         return ShaderColour{1 - c.r, 1 - c.g, 1 - c.b, c.a};
       }},
      {"Invert_PMA.pso",
       true,
       {},
       [&](ShaderColour c) {
         // The inversion has to work on the straight colour. The third texel (68, 34, 136, 170)
         // unpremultiplies to (102, 51, 204), inverts to (153, 204, 51) and is stored as (102,
         // 136, 34) with alpha 170.
         const ShaderColour u = unpremultiplied(c);
         return premultiply({1 - u.r, 1 - u.g, 1 - u.b, c.a});
       }},
      {"TwoColor.pso",
       false,
       {{luma.r, luma.g, luma.b, 0.4}, low, high},
       [&](ShaderColour c) { return lumaOf(c) < 0.4 ? low : high; }},
      {"TwoColor_PMA.pso",
       true,
       {{luma.r, luma.g, luma.b, 0.4}, low, high},
       [&](ShaderColour c) { return premultiply(lumaOf(unpremultiplied(c)) < 0.4 ? low : high); }},
      {"Replacement.pso",
       false,
       {FromBytes(straight[2]), fresh},
       [&](ShaderColour c) {
         // Red and alpha are enough to single out the third source texel. Comparing doubles for
         // equality works because both sides come from the same bytes through FromBytes.
         return c.r == FromBytes(straight[2]).r && c.a == FromBytes(straight[2]).a ? fresh : c;
       }},
      {"Replacement_PMA.pso",
       true,
       {FromBytes({102, 51, 204, 170}), fresh},
       [&](ShaderColour c) { return c.a == 170 / 255.0 ? premultiply(fresh) : c; }},
      {"PremultipliedAlpha.pso", false, {}, [&](ShaderColour c) { return premultiply(c); }},
      {"InterpolatedAlpha.pso", true, {}, [&](ShaderColour c) { return unpremultiplied(c); }},
  };
  for (const auto& member : members) {
    std::uint64_t position = 0, size = 0;
    // Position and size locate the member inside the archive's image, so the code is read in place
    // and not copied.
    ASSERT_EQ(RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, member.name, &position, &size), 0)
        << member.name;
    d3d11::ID3D11PixelShader* shader = nullptr;
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreatePixelShader(
                  RzaReader_GetImage(&g_D3D11FilterShaderArchive) + position, size, nullptr, &shader),
              win32::S_OK)
        << member.name << ": " << d3d11::LastShaderMessage(g_D3D11Device);
    // Registers are 16 bytes apart. Members without constants leave the values of the member
    // before them in the buffer, and their expected colours do not depend on those.
    for (std::size_t i = 0; i < member.constants.size(); ++i) {
      const ShaderColour& c = member.constants[i];
      const float registers[4] = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                                  static_cast<float>(c.a)};
      Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBFilter, static_cast<int>(16 * i), registers, 4);
    }
    const std::vector<ByteRgba>& source = member.pma ? premultiplied : straight;
    const std::vector<ByteRgba> pixels = DrawTransfer(g_D3D11VertexShaderTransfer, shader, 2, View(source));
    for (int i = 0; i < kPixels; ++i)
      EXPECT_TRUE(Near(pixels, i, member.filter(FromBytes(source[static_cast<std::size_t>(i)]))))
          << member.name;
    // The shader belongs to this loop and not to the fixture, so TearDown would not free it.
    GraphicsApi_ID3D11PixelShader_Release(shader);
  }
}

// The third shader of the textured set refused by the device stops the
// start with its number.
TEST_F(StandardShadersTest, StartStopsAtTheFirstShaderTheDeviceRefuses) {
  static const char kBroken[] = "#version 330 core\nthis is not a shader\n";
  // The size leaves out the terminating zero. The text is static because the table keeps a pointer
  // to it after this statement.
  g_D3D11BaseShaderCode[kD3D11BaseCodeTex2D + 2] = {kBroken, static_cast<int>(sizeof kBroken - 1)};
  // SetUp has already logged a successful start, so the log is emptied for the checks below to see
  // this run only.
  Log_ClearMemoryText();
  EXPECT_EQ(Graphics_D3D11_Shader_CreateAll(), -1);
  EXPECT_TRUE(
      LogHas(u"固定機能パイプライン互換のピクセルシェーダーオブジェクト( テクスチャあり ) No.2 "
             u"の作成に失敗しました\n"));
  EXPECT_FALSE(LogHas(u"成功\n"));
  // Shaders are made in order: number 1 is there, while number 2 and the later transfer shader are
  // null. SetUp had made both, so the null pointers also show that the objects of the earlier
  // start do not linger.
  EXPECT_NE(g_D3D11PixelShaderTex2D[1], nullptr);
  EXPECT_EQ(g_D3D11PixelShaderTex2D[2], nullptr);
  EXPECT_EQ(g_D3D11PixelShaderTransfer, nullptr);
  // The package made again gives the shader back.
  Graphics_D3D11_ShaderCode_ReleaseBase();
  EXPECT_EQ(Graphics_D3D11_Shader_CreateAll(), 0);
  EXPECT_NE(g_D3D11PixelShaderTex2D[2], nullptr);
  EXPECT_EQ(g_GraphicsState.shadersAvailable, 1);
}

TEST_F(StandardShadersTest, ModelLayoutsWithoutSkinningAreMade) {
  for (int tangent = 0; tangent < 2; ++tangent) {
    EXPECT_EQ(Graphics_D3D11_InputLayout_Model_Create(tangent, 0), 0) << tangent;
    d3d11::ID3D11InputLayout* made = g_D3D11InputLayoutModel[tangent][0];
    EXPECT_NE(made, nullptr);
    // A second request must succeed and return the same object instead of making another and
    // losing the first.
    EXPECT_EQ(Graphics_D3D11_InputLayout_Model_Create(tangent, 0), 0);
    EXPECT_EQ(g_D3D11InputLayoutModel[tangent][0], made);  // kept
  }
  // Tangent runs from 0 to 1 and skinning from 0 to 2; one past either end is refused.
  EXPECT_EQ(Graphics_D3D11_InputLayout_Model_Create(2, 0), -1);
  EXPECT_EQ(Graphics_D3D11_InputLayout_Model_Create(0, 3), -1);
  // The element lists end where the forms say.
  d3d11::D3D11_INPUT_ELEMENT_DESC elements[16];
  // The offset is where the last element begins, not the vertex size. From the first two rows,
  // tangents add two elements and move the last one by 28 bytes. Skinned forms are checked only as
  // element lists here, without making a layout object.
  const struct {
    int tangent, skinning, count;
    unsigned lastOffset;
  } forms[] = {{0, 0, 6, 48}, {1, 0, 8, 76}, {0, 1, 8, 68}, {1, 2, 12, 112}};
  for (const auto& form : forms) {
    EXPECT_EQ(Graphics_D3D11_InputLayout_ModelElements(form.tangent, form.skinning, elements), form.count);
    EXPECT_EQ(elements[form.count - 1].AlignedByteOffset, form.lastOffset);
  }
}

// Shader handles of the user's code: one pixel shader (the inverting
// filter's code from the archive, as a user would hand it over) and the
// transfer vertex shader.
class ShaderHandlesTest : public StandardShadersTest {
 protected:
  void SetUp() override {
    StandardShadersTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(HandleType_Register(kHandleType_Shader, sizeof(ShaderHandleEntry), 16, nullptr,
                                  &Graphics_Shader_OnDelete, u"Shader"),
              0);
    // TearDown must unregister the handle type only if registration succeeded, and SetUp can stop
    // before this point.
    registered_ = true;
    pixel_ = Handle_Create(kHandleType_Shader, 0, -1);
    vertex_ = Handle_Create(kHandleType_Shader, 0, -1);
    std::uint64_t position = 0, size = 0;
    ASSERT_EQ(RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, "Invert.pso", &position, &size), 0);
    // A private copy, so the test hands over a buffer of its own and can later compare it with the
    // code kept in the handle.
    code_.assign(reinterpret_cast<const char*>(RzaReader_GetImage(&g_D3D11FilterShaderArchive) + position),
                 size);
  }
  void TearDown() override {
    if (registered_) {
      // The device objects go first, while the handles can still be looked up; unregistering the
      // type ends the handles. Both happen before the base TearDown takes the device away.
      for (ObjectHandle handle : {pixel_, vertex_})
        if (ShaderHandleEntry* entry = Entry(handle)) Graphics_D3D11_ReleaseShader(entry);
      HandleType_Unregister(kHandleType_Shader);  // frees the kept code
    }
    StandardShadersTest::TearDown();
  }

  static ShaderHandleEntry* Entry(ObjectHandle handle) {
    return reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  }

 public:
  // Public because the loading job calls it through a plain ShaderHandlesTest pointer. A TEST_F
  // body is a derived class and could not reach a protected member that way.
  int MakePixel(int loadingThread) {
    return Graphics_D3D11_CreateShader(code_.data(), static_cast<int>(code_.size()), kShaderKindPixel,
                                       Entry(pixel_), loadingThread, 0);
  }

 protected:
  // Passes no handle entry, so there is nowhere to keep the shader; the test expects -1.
  static int MakeVertex() {
    const D3D11ShaderCode& code = g_D3D11BaseShaderCode[kD3D11BaseCodeTransferVertex];
    return Graphics_D3D11_CreateShader(code.code, code.size, kShaderKindVertex, nullptr, 0, 0);
  }

  // A screen-mode change as the back end goes through it: the handles'
  // objects go with the old device, the new device gets the back end's
  // objects and then the handles' again.
  void ResetDevice() {
    // The cache holds pointers to objects of the old device. Left in place, a setter could take a
    // new object at the same address for one already bound.
    g_D3D11StateCache = D3D11StateCache{};
    ASSERT_EQ(Graphics_D3D11_ShaderHandles_ReleaseObjects(), 0);
    EXPECT_EQ(Entry(pixel_)->deviceShader, nullptr);
    EXPECT_EQ(Entry(vertex_)->deviceShader, nullptr);
    for (d3d11::ID3D11ShaderResourceView* view : views_) GraphicsApi_ID3D11ShaderResourceView_Release(view);
    for (d3d11::ID3D11Texture2D* texture : textures_) GraphicsApi_ID3D11Texture2D_Release(texture);
    // Emptied so that neither the next release nor TearDown frees the old objects a second time.
    // The single pointers are set to null below for the same reason.
    views_.clear();
    textures_.clear();
    GraphicsApi_ID3D11RenderTargetView_Release(targetView_);
    GraphicsApi_ID3D11Texture2D_Release(staging_);
    GraphicsApi_ID3D11SamplerState_Release(sampler_);
    targetView_ = nullptr;
    staging_ = nullptr;
    sampler_ = nullptr;
    ReleaseBackEnd();
    ReleaseDevice();
    // The parent's SetUp on purpose: this class's own would register the handle type again and
    // create new handles, while the old ones have to survive the change.
    StandardShadersTest::SetUp();
    // Needs the new device, so it comes last. It is the step that builds the shaders from the code
    // kept in the entries.
    ASSERT_EQ(Graphics_D3D11_ShaderHandles_CreateObjects(), 0);
  }

  // The two handles' shaders draw every texel inverted.
  void ExpectInverts() {
    const std::vector<ByteRgba> source = {{1, 2, 3, 4}, {250, 128, 0, 255}, {0, 0, 0, 0}, {77, 88, 99, 111}};
    ASSERT_NE(Entry(pixel_)->deviceShader, nullptr);
    ASSERT_NE(Entry(vertex_)->deviceShader, nullptr);
    // The entry stores an untyped object, so the casts rely on vertex_ holding a vertex shader and
    // pixel_ a pixel shader.
    const std::vector<ByteRgba> pixels =
        DrawTransfer(static_cast<d3d11::ID3D11VertexShader*>(Entry(vertex_)->deviceShader),
                     static_cast<d3d11::ID3D11PixelShader*>(Entry(pixel_)->deviceShader), 2, View(source));
    for (int i = 0; i < kPixels; ++i) {
      const ByteRgba s = source[static_cast<std::size_t>(i)];
      // Colours are inverted and alpha is kept: (1, 2, 3, 4) becomes (254, 253, 252, 4).
      EXPECT_TRUE(Near(pixels, i, FromBytes({255 - s.r, 255 - s.g, 255 - s.b, s.a})));
    }
  }

  bool registered_ = false;
  ObjectHandle pixel_ = -1;
  ObjectHandle vertex_ = -1;
  std::string code_;
};

TEST_F(ShaderHandlesTest, HandlesKeepTheirCodeAndBindByKind) {
  ASSERT_EQ(MakePixel(0), 0);
  const D3D11ShaderCode& vertexCode = g_D3D11BaseShaderCode[kD3D11BaseCodeTransferVertex];
  ASSERT_EQ(
      Graphics_D3D11_CreateShader(vertexCode.code, vertexCode.size, kShaderKindVertex, Entry(vertex_), 0, 0),
      0);
  EXPECT_EQ(Entry(pixel_)->kind, kShaderKindPixel);
  EXPECT_EQ(Entry(pixel_)->codeSize, static_cast<int>(code_.size()));
  // Compares the kept bytes and not the pointer.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Entry(pixel_)->code), code_.size()), code_);
  ExpectInverts();

  // Refused: code the device rejects (the handle keeps what it had), an
  // entry that is no live handle, a kind there is no such shader of.
  static const char kBroken[] = "#version 330 core\nvoid main( {\n";
  Log_ClearMemoryText();
  // The call names the pixel kind on the vertex handle, so the checks after it can show that a
  // failure changes neither the kind nor the kept code.
  EXPECT_EQ(Graphics_D3D11_CreateShader(kBroken, sizeof kBroken - 1, kShaderKindPixel, Entry(vertex_), 0, 0),
            -1);
  EXPECT_TRUE(LogHas(u"ピクセルシェーダーの作成に失敗しました\n"));
  EXPECT_EQ(Entry(vertex_)->kind, kShaderKindVertex);
  EXPECT_EQ(Entry(vertex_)->codeSize, vertexCode.size);
  // A zeroed entry on the stack that no handle refers to; good code does not help, since the entry
  // itself is refused.
  ShaderHandleEntry stray{};
  EXPECT_EQ(Graphics_D3D11_CreateShader(code_.data(), static_cast<int>(code_.size()), kShaderKindPixel,
                                        &stray, 0, 0),
            -1);
  EXPECT_EQ(MakeVertex(), -1);
  Log_ClearMemoryText();
  EXPECT_EQ(Graphics_D3D11_CreateShader(code_.data(), static_cast<int>(code_.size()), kShaderKindGeometry,
                                        Entry(pixel_), 0, 0),
            -1);
  EXPECT_TRUE(LogHas(u"ジオメトリシェーダーの作成に失敗しました\n"));

  // The setters check the kind and bind through the state cache as a
  // shader of the user's.
  EXPECT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(vertex_), -1);
  EXPECT_EQ(Graphics_D3D11_Shader_SetVertexShaderHandle(pixel_), -1);
  EXPECT_EQ(Graphics_D3D11_Shader_SetGeometryShaderHandle(pixel_), -1);
  EXPECT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(-1), -1);
  EXPECT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(pixel_ + 1), -1);
  EXPECT_EQ(Graphics_D3D11_Shader_SetPixelShaderHandle(pixel_), 0);
  // The cache must hold the entry's own device object, and the standard flag must be 0 so that the
  // shader does not count as one of the back end's.
  EXPECT_EQ(g_D3D11StateCache.pixelShader, Entry(pixel_)->deviceShader);
  EXPECT_EQ(g_D3D11StateCache.pixelShaderStandard, 0);
  EXPECT_EQ(Graphics_D3D11_Shader_SetVertexShaderHandle(vertex_), 0);
  EXPECT_EQ(g_D3D11StateCache.vertexShader, Entry(vertex_)->deviceShader);
}

// Made on the main thread or on a loading thread (whose device call the
// main thread makes), a handle's shader is made again from its kept code
// after a screen-mode change.
TEST_F(ShaderHandlesTest, HandlesComeBackAfterADeviceReset) {
  const D3D11ShaderCode& vertexCode = g_D3D11BaseShaderCode[kD3D11BaseCodeTransferVertex];
  // Made once before the loop and never made again by hand, so it has to come through both device
  // changes from its kept code.
  ASSERT_EQ(
      Graphics_D3D11_CreateShader(vertexCode.code, vertexCode.size, kShaderKindVertex, Entry(vertex_), 0, 0),
      0);
  for (int loadingThread : {0, 1}) {
    if (loadingThread == 0) {
      ASSERT_EQ(MakePixel(0), 0);
    } else {
      // The job's callback captures nothing, so it reaches the test through statics. The value 1
      // means not finished, since the shader call gives 0 or -1 here.
      static std::atomic<int> result{1};
      static ShaderHandlesTest* test = nullptr;
      // Statics outlive a test run, so both are set again before the job is added.
      result = 1;
      test = this;
      AsyncJob_SetThreadCount(1);
      // The current thread is named as the main thread, the one that will carry out device calls
      // for the loader.
      ASSERT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), 0);
      ASSERT_EQ(AsyncJob_StartThreads(8), 0);
      AsyncJob* job = AsyncJob_AllocWithParams(0);
      job->callback = [](AsyncJob*) { result = test->MakePixel(1); };
      ASSERT_GE(AsyncJob_Add(job), 0);
      // The main thread has to serve requests while it waits, because the loading thread's device
      // call is made here; simply blocking would leave the job stuck. It waits for the result and
      // for the job count to reach zero.
      EXPECT_TRUE(core_test::ServeLoaderUntil([] { return result != 1 && AsyncJob_GetCount() == 0; }));
      // Shut down in the reverse order of the start, and before the device change, so no loading
      // thread is running while the device is replaced.
      AsyncJob_StopThreads();
      AsyncJob_Stop();
      AsyncJob_SetThreadCount(0);
      ASSERT_EQ(result, 0);
    }
    ResetDevice();
    ExpectInverts();
    // Frees the shader but keeps the handle, so the next pass starts with an empty entry and makes
    // the shader the other way.
    Graphics_D3D11_ReleaseShader(Entry(pixel_));
  }
}

}  // namespace
}  // namespace graphics_test
