/*
 * Gives each test its own Direct3D 11 device and context, with shaders, an input layout, one
 * dynamic vertex buffer and one constant buffer bound before the test body runs. The helpers then
 * create a resource or state, bind it at once and hand it to Keep, so that it lives until
 * teardown. Target has to come before the other drawing steps, because it sets the view, viewport
 * and size that clears, depth buffers and draws rely on. After drawing, the target is copied
 * through a staging texture into packed pixels, rows from the top, and compared channel by channel
 * with an expected image.
 */
#include "tests/platform/directx/d3d11_fixture.h"

#include <cstdio>
#include <cstring>

#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "platform/opengl/formats.h"
#include "tests/platform/directx/d3d11_test_shaders.h"

namespace d3d11_test {

// Builds two triangles, a-b-c and c-b-d. With left < right and top < bottom both run clockwise on
// the screen, so the default state, which culls back faces, keeps them. They share the edge b-c
// exactly, so the top-left rule gives a pixel centre on it to one triangle and blending happens
// there once.
std::vector<Vertex> Quad(float left, float top, float right, float bottom, float z, std::uint32_t colour,
                         float u0, float v0, float u1, float v1) {
  const Vertex a{left, top, z, u0, v0, colour};
  const Vertex b{right, top, z, u1, v0, colour};
  const Vertex c{left, bottom, z, u0, v1, colour};
  const Vertex d{right, bottom, z, u1, v1, colour};
  return {a, b, c, c, b, d};
}

void D3D11Drawing::SetUp() {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
  // Without a device the test is skipped, not failed. TearDown still runs after a skip, which is
  // why it checks both pointers for null.
  if (d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &device_, nullptr,
                               &context_) != win32::S_OK) {
    GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
  }
  d3d11::ID3D11VertexShader* vertexShader = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(kVertexShader, sizeof kVertexShader - 1, nullptr, &vertexShader), 0)
      << d3d11::LastShaderMessage(device_);
  Keep(vertexShader);
  ASSERT_EQ(device_->CreatePixelShader(kPlainShader, sizeof kPlainShader - 1, nullptr, &plainShader_), 0);
  Keep(plainShader_);
  ASSERT_EQ(
      device_->CreatePixelShader(kTexturedShader, sizeof kTexturedShader - 1, nullptr, &texturedShader_), 0);
  Keep(texturedShader_);
  // The elements must follow the order of Vertex's members. Appending places them at byte 0 (12
  // bytes of position), 12 (8 bytes of texture coordinates) and 20 (4 bytes of colour). B8G8R8A8
  // matches a little-endian 0xAARRGGBB word.
  const d3d11::D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, d3d11::D3D11_APPEND_ALIGNED_ELEMENT,
       d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, d3d11::D3D11_APPEND_ALIGNED_ELEMENT,
       d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  d3d11::ID3D11InputLayout* layout = nullptr;
  ASSERT_EQ(device_->CreateInputLayout(elements, 3, kVertexShader, sizeof kVertexShader - 1, &layout), 0);
  Keep(layout);
  // Every Draw refills this buffer from its start, so one call's vertices must fit in 65536 bytes:
  // 2730 of them at the 24 bytes laid out above.
  const d3d11::D3D11_BUFFER_DESC vertexDesc{
      65536, d3d11::D3D11_USAGE_DYNAMIC, d3d11::D3D11_BIND_VERTEX_BUFFER, d3d11::D3D11_CPU_ACCESS_WRITE, 0,
      0};
  ASSERT_EQ(device_->CreateBuffer(&vertexDesc, nullptr, &vertices_), 0);
  Keep(vertices_);
  // Holds the four floats that Target writes; Direct3D wants constant buffer sizes in multiples of
  // 16 bytes.
  const d3d11::D3D11_BUFFER_DESC screenDesc{
      16, d3d11::D3D11_USAGE_DEFAULT, d3d11::D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  ASSERT_EQ(device_->CreateBuffer(&screenDesc, nullptr, &screen_), 0);
  Keep(screen_);
  context_->VSSetShader(vertexShader, nullptr, 0);
  context_->PSSetShader(plainShader_, nullptr, 0);
  context_->IASetInputLayout(layout);
  context_->VSSetConstantBuffers(0, 1, &screen_);
  const UINT stride = sizeof(Vertex);
  const UINT offset = 0;
  context_->IASetVertexBuffers(0, 1, &vertices_, &stride, &offset);
}

void D3D11Drawing::TearDown() {
  // Unbinds everything first, so that the context no longer holds on to the objects released next.
  if (context_ != nullptr) context_->ClearState();
  // Newest first, so a view goes before the texture it was made from.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->Release();
  if (context_ != nullptr) context_->Release();
  if (device_ != nullptr) device_->Release();
  // These settings live outside the fixture and would otherwise carry over into later tests.
  directx::RestoreAvailability();
  d3d11::RestoreDeviceSwitches();
  opengl::SetCompressedUploadAllowed(true);
}

// A second call in one test replaces the current target and unbinds any depth buffer; the earlier
// texture and view stay alive until teardown.
d3d11::ID3D11Texture2D* D3D11Drawing::Target(UINT width, UINT height, dxgi::DXGI_FORMAT format) {
  const d3d11::D3D11_TEXTURE2D_DESC desc{width,
                                         height,
                                         1,
                                         1,
                                         format,
                                         {1, 0},
                                         d3d11::D3D11_USAGE_DEFAULT,
                                         d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
                                         0,
                                         0};
  d3d11::ID3D11Texture2D* texture = nullptr;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
  // functions. Callers check for null instead.
  EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), 0);
  if (texture == nullptr) return nullptr;
  Keep(texture);
  EXPECT_EQ(device_->CreateRenderTargetView(texture, nullptr, &targetView_), 0);
  Keep(targetView_);
  context_->OMSetRenderTargets(1, &targetView_, nullptr);
  const d3d11::D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
  context_->RSSetViewports(1, &viewport);
  // Vertices are given in target pixels, so the vertex shader's constant buffer has to follow the
  // size of the current target.
  const float screen[4] = {static_cast<float>(width), static_cast<float>(height), 0, 0};
  context_->UpdateSubresource(screen_, 0, nullptr, screen, 0, 0);
  width_ = width;
  height_ = height;
  return texture;
}

// Takes its size from the last Target call, since colour and depth views bound together must
// match. The contents are not cleared here. With no view description the view takes the texture's
// own format, so a typeless format needs a view made by hand.
d3d11::ID3D11DepthStencilView* D3D11Drawing::DepthBuffer(dxgi::DXGI_FORMAT format) {
  const d3d11::D3D11_TEXTURE2D_DESC desc{
      width_, height_, 1, 1, format, {1, 0}, d3d11::D3D11_USAGE_DEFAULT, d3d11::D3D11_BIND_DEPTH_STENCIL,
      0,      0};
  d3d11::ID3D11Texture2D* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), 0);
  if (texture == nullptr) return nullptr;
  Keep(texture);
  d3d11::ID3D11DepthStencilView* view = nullptr;
  EXPECT_EQ(device_->CreateDepthStencilView(texture, nullptr, &view), 0);
  Keep(view);
  // This call replaces colour and depth together, so the colour view has to be passed again.
  context_->OMSetRenderTargets(1, &targetView_, view);
  return view;
}

d3d11::ID3D11ShaderResourceView* D3D11Drawing::Texture(UINT width, UINT height,
                                                       const std::vector<std::uint32_t>& texels) {
  const d3d11::D3D11_TEXTURE2D_DESC desc{width,
                                         height,
                                         1,
                                         1,
                                         dxgi::DXGI_FORMAT_B8G8R8A8_UNORM,
                                         {1, 0},
                                         d3d11::D3D11_USAGE_IMMUTABLE,
                                         d3d11::D3D11_BIND_SHADER_RESOURCE,
                                         0,
                                         0};
  // The row pitch is in bytes: a 2 x 2 texture has a pitch of 8, and its second row starts at
  // texels[2]. An immutable texture must get its data at creation, so texels needs width * height
  // entries.
  const d3d11::D3D11_SUBRESOURCE_DATA data{texels.data(), width * 4, 0};
  d3d11::ID3D11Texture2D* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture2D(&desc, &data, &texture), 0);
  if (texture == nullptr) return nullptr;
  Keep(texture);
  d3d11::ID3D11ShaderResourceView* view = nullptr;
  EXPECT_EQ(device_->CreateShaderResourceView(texture, nullptr, &view), 0);
  Keep(view);
  context_->PSSetShaderResources(0, 1, &view);
  return view;
}

// One address mode serves all three axes. A null border leaves the border colour at transparent
// black.
void D3D11Drawing::Sampler(int filter, int address, const float border[4]) {
  d3d11::D3D11_SAMPLER_DESC desc{filter,       address, address, address, 0, 1, d3d11::D3D11_COMPARISON_NEVER,
                                 {0, 0, 0, 0}, 0,       1000};
  if (border != nullptr) std::memcpy(desc.BorderColor, border, sizeof desc.BorderColor);
  d3d11::ID3D11SamplerState* sampler = nullptr;
  // ASSERT leaves only this helper: on failure the test is marked failed but goes on with the
  // sampler bound before. The state helpers below behave alike.
  ASSERT_EQ(device_->CreateSamplerState(&desc, &sampler), 0);
  Keep(sampler);
  context_->PSSetSamplers(0, 1, &sampler);
}

void D3D11Drawing::Blend(const d3d11::D3D11_BLEND_DESC& desc) {
  d3d11::ID3D11BlendState* state = nullptr;
  ASSERT_EQ(device_->CreateBlendState(&desc, &state), 0);
  Keep(state);
  context_->OMSetBlendState(state, nullptr, 0xFFFFFFFFu);
}

void D3D11Drawing::Rasterizer(const d3d11::D3D11_RASTERIZER_DESC& desc) {
  d3d11::ID3D11RasterizerState* state = nullptr;
  ASSERT_EQ(device_->CreateRasterizerState(&desc, &state), 0);
  Keep(state);
  context_->RSSetState(state);
}

void D3D11Drawing::DepthStencil(const d3d11::D3D11_DEPTH_STENCIL_DESC& desc) {
  d3d11::ID3D11DepthStencilState* state = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilState(&desc, &state), 0);
  Keep(state);
  context_->OMSetDepthStencilState(state, 0);
}

void D3D11Drawing::UseTexture(bool textured) {
  context_->PSSetShader(textured ? texturedShader_ : plainShader_, nullptr, 0);
}

void D3D11Drawing::Draw(const std::vector<Vertex>& vertices, int topology) {
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  // Discarding gives the buffer fresh contents, so refilling it does not disturb an earlier draw
  // that still reads the old ones.
  ASSERT_EQ(context_->Map(vertices_, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  std::memcpy(mapped.pData, vertices.data(), vertices.size() * sizeof(Vertex));
  context_->Unmap(vertices_, 0);
  context_->IASetPrimitiveTopology(topology);
  context_->Draw(static_cast<UINT>(vertices.size()), 0);
}

void D3D11Drawing::Clear(std::uint32_t colour) {
  // Reorders 0xAARRGGBB into red, green, blue, alpha: 0xC0204060 becomes 32, 64, 96 and 192, each
  // over 255.
  const float rgba[4] = {Channel(colour, 16) / 255.0f, Channel(colour, 8) / 255.0f,
                         Channel(colour, 0) / 255.0f, Channel(colour, 24) / 255.0f};
  context_->ClearRenderTargetView(targetView_, rgba);
}

std::vector<std::uint32_t> D3D11Drawing::ReadBack(d3d11::ID3D11Texture2D* texture) {
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  // Starting from the source's description keeps size and format equal, as the copy needs. Only a
  // staging texture can be mapped for reading here, and it may have no bind flags. The format must
  // take 4 bytes per pixel.
  texture->GetDesc(&desc);
  desc.MipLevels = 1;
  desc.Usage = d3d11::D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
  d3d11::ID3D11Texture2D* staging = nullptr;
  EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &staging), 0);
  if (staging == nullptr) return {};
  context_->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
  EXPECT_EQ(context_->Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped), 0);
  if (mapped.pData != nullptr) {
    // Copies row by row because RowPitch may be larger than Width * 4, while the result has no
    // padding. If mapping fails, the pixels stay zero.
    for (UINT y = 0; y < desc.Height; ++y) {
      std::memcpy(pixels.data() + y * desc.Width,
                  static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch, desc.Width * 4);
    }
    context_->Unmap(staging, 0);
  }
  staging->Release();
  return pixels;
}

::testing::AssertionResult SameImage(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected, UINT width, int tolerance) {
  // Also catches the empty result ReadBack gives when it has no staging texture.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Compares channels, not whole words: 0x0100 and 0x00FF differ by 1 as numbers, but by 1 and
    // 255 as channels.
    for (const int shift : {0, 8, 16, 24}) {
      if (std::abs(Channel(actual[i], shift) - Channel(expected[i], shift)) <= tolerance) continue;
      char text[96];
      // Turns the index into column and row: with width 8, index 19 is pixel (3, 2). Only the
      // first mismatch is reported.
      std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %08X, expected %08X", i % width, i / width,
                    actual[i], expected[i]);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace d3d11_test
