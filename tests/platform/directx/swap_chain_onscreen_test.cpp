// A textured quad drawn through the Direct3D 11 stand-in into a swap chain's
// buffer and presented in an SDL window on a virtual X server: what the
// server shows (xwd's dump) must be the device's read-back of the buffer,
// row for row, and both must be the quad as Direct3D's rules place it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "platform/directx/dxgi/dxgi.h"
#include "platform/directx/dxgi/dxgi_formats.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/native_window.h"
#include "tests/platform/directx/test_window.h"
#include "tests/platform/directx/window_capture.h"
#include "tests/support/scoped_environment.h"

namespace {

constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 48;
// The quad covers [8, 56) x [8, 40): 12 x 8 window pixels per texel of a
// 4 x 4 texture, so no pixel centre falls on a texel's edge.
constexpr int kQuadLeft = 8;
constexpr int kQuadTop = 8;
constexpr int kQuadRight = 56;
constexpr int kQuadBottom = 40;
constexpr int kTexels = 4;
constexpr std::uint8_t kClearColour[4] = {0x20, 0x40, 0x60, 0xFF};

const char kVertexShader[] =
    "#version 330 core\n"
    "in vec2 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { uv = TEXCOORD0; gl_Position = vec4(POSITION0, 0.0, 1.0); }\n";
const char kPixelShader[] =
    "#version 330 core\n"
    "uniform sampler2D t0;\n"
    "in vec2 uv;\n"
    "out vec4 SV_Target0;\n"
    "void main() { SV_Target0 = texture(t0, uv); }\n";

std::uint32_t QuadTexelRgb(int column, int row) {
  return static_cast<std::uint32_t>((column * 60 + 20) << 16 | (row * 60 + 30) << 8 | ((column + row) * 25 + 10));
}

// Direct3D's placement, pixel by pixel: a pixel belongs to the quad when its
// centre lies inside; point sampling takes the texel under the centre.
std::uint32_t ExpectedQuadRgb(int x, int y) {
  if (x < kQuadLeft || x >= kQuadRight || y < kQuadTop || y >= kQuadBottom) {
    return static_cast<std::uint32_t>(kClearColour[0] << 16 | kClearColour[1] << 8 | kClearColour[2]);
  }
  const double u = (x + 0.5 - kQuadLeft) / (kQuadRight - kQuadLeft);
  const double v = (y + 0.5 - kQuadTop) / (kQuadBottom - kQuadTop);
  return QuadTexelRgb(static_cast<int>(u * kTexels), static_cast<int>(v * kTexels));
}

template <typename Interface>
struct Released {
  Interface* object = nullptr;
  ~Released() {
    if (object != nullptr) object->Release();
  }
  Interface* operator->() const { return object; }
  Interface** operator&() { return &object; }
};

float ClipX(int x) { return 2.0f * x / kWindowWidth - 1.0f; }
float ClipY(int y) { return 1.0f - 2.0f * y / kWindowHeight; }

class SwapChainOnScreenTest : public ::testing::Test {
 protected:
  SwapChainOnScreenTest() {
    if (std::getenv("DISPLAY") == nullptr) return;
    win32::DEVMODEA ignored{};
    win32::EnumDisplaySettingsA(nullptr, 0, &ignored);
  }
  ~SwapChainOnScreenTest() override { directx::RestoreAvailability(); }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's video is not on X11";
  }

  // Draws the quad into the buffer's render-target view.
  void DrawQuad(d3d11::ID3D11Device* device, d3d11::ID3D11DeviceContext* context, d3d11::ID3D11RenderTargetView* target) {
    std::vector<std::uint8_t> texels(kTexels * kTexels * 4);
    for (int row = 0; row < kTexels; ++row) {
      for (int column = 0; column < kTexels; ++column) {
        const std::uint32_t rgb = QuadTexelRgb(column, row);
        std::uint8_t* texel = &texels[(row * kTexels + column) * 4];
        texel[0] = static_cast<std::uint8_t>(rgb >> 16);
        texel[1] = static_cast<std::uint8_t>(rgb >> 8);
        texel[2] = static_cast<std::uint8_t>(rgb);
        texel[3] = 0xFF;
      }
    }
    d3d11::D3D11_TEXTURE2D_DESC textureDesc{};
    textureDesc.Width = kTexels;
    textureDesc.Height = kTexels;
    textureDesc.MipLevels = 1;
    textureDesc.ArraySize = 1;
    textureDesc.Format = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
    textureDesc.SampleDesc = {1, 0};
    textureDesc.BindFlags = d3d11::D3D11_BIND_SHADER_RESOURCE;
    const d3d11::D3D11_SUBRESOURCE_DATA textureData{texels.data(), kTexels * 4, 0};
    Released<d3d11::ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&textureDesc, &textureData, &texture), win32::S_OK);
    Released<d3d11::ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(texture.object, nullptr, &view), win32::S_OK);

    Released<d3d11::ID3D11VertexShader> vertexShader;
    ASSERT_EQ(device->CreateVertexShader(kVertexShader, std::strlen(kVertexShader), nullptr, &vertexShader),
              win32::S_OK)
        << d3d11::LastShaderMessage(device);
    Released<d3d11::ID3D11PixelShader> pixelShader;
    ASSERT_EQ(device->CreatePixelShader(kPixelShader, std::strlen(kPixelShader), nullptr, &pixelShader), win32::S_OK)
        << d3d11::LastShaderMessage(device);
    const d3d11::D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, dxgi::DXGI_FORMAT_R32G32_FLOAT, 0, 8, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    Released<d3d11::ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, kVertexShader, std::strlen(kVertexShader), &layout), win32::S_OK);

    // Top left, top right, bottom left, bottom right.
    const float vertices[] = {
        ClipX(kQuadLeft), ClipY(kQuadTop),    0, 0, ClipX(kQuadRight), ClipY(kQuadTop),    1, 0,
        ClipX(kQuadLeft), ClipY(kQuadBottom), 0, 1, ClipX(kQuadRight), ClipY(kQuadBottom), 1, 1};
    d3d11::D3D11_BUFFER_DESC bufferDesc{};
    bufferDesc.ByteWidth = sizeof vertices;
    bufferDesc.BindFlags = d3d11::D3D11_BIND_VERTEX_BUFFER;
    const d3d11::D3D11_SUBRESOURCE_DATA bufferData{vertices, 0, 0};
    Released<d3d11::ID3D11Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(&bufferDesc, &bufferData, &buffer), win32::S_OK);

    d3d11::D3D11_SAMPLER_DESC samplerDesc{};
    samplerDesc.Filter = d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT;
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = d3d11::D3D11_TEXTURE_ADDRESS_CLAMP;
    samplerDesc.MaxLOD = 1000.0f;
    Released<d3d11::ID3D11SamplerState> sampler;
    ASSERT_EQ(device->CreateSamplerState(&samplerDesc, &sampler), win32::S_OK);

    const float background[4] = {kClearColour[0] / 255.0f, kClearColour[1] / 255.0f, kClearColour[2] / 255.0f,
                                 1.0f};
    context->ClearRenderTargetView(target, background);
    context->OMSetRenderTargets(1, &target, nullptr);
    const d3d11::D3D11_VIEWPORT viewport{0, 0, kWindowWidth, kWindowHeight, 0, 1};
    context->RSSetViewports(1, &viewport);
    context->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->IASetInputLayout(layout.object);
    const win32::UINT stride = 16;
    const win32::UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer.object, &stride, &offset);
    context->VSSetShader(vertexShader.object, nullptr, 0);
    context->PSSetShader(pixelShader.object, nullptr, 0);
    context->PSSetShaderResources(0, 1, &view.object);
    context->PSSetSamplers(0, 1, &sampler.object);
    context->Draw(4, 0);
    context->ClearState();
  }

  // Draws the quad into a swap chain's buffer of `format`, presents it and
  // compares the window with the read-back.
  void PresentQuad(dxgi::DXGI_FORMAT format);

  // The buffer's pixels through a staging copy, as 0x00RRGGBB rows top down.
  static std::vector<std::uint32_t> ReadBack(d3d11::ID3D11Device* device, d3d11::ID3D11DeviceContext* context,
                                             d3d11::ID3D11Texture2D* source) {
    d3d11::D3D11_TEXTURE2D_DESC desc{};
    source->GetDesc(&desc);
    desc.Usage = d3d11::D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
    Released<d3d11::ID3D11Texture2D> staging;
    std::vector<std::uint32_t> pixels;
    if (device->CreateTexture2D(&desc, nullptr, &staging) != win32::S_OK) return pixels;
    context->CopyResource(staging.object, source);
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    if (context->Map(staging.object, 0, d3d11::D3D11_MAP_READ, 0, &mapped) != win32::S_OK) return pixels;
    for (int y = 0; y < kWindowHeight; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch;
      for (int x = 0; x < kWindowWidth; ++x) {
        const std::uint8_t* pixel = row + x * 4;
        const bool bgra = desc.Format == dxgi::DXGI_FORMAT_B8G8R8A8_UNORM;
        pixels.push_back(static_cast<std::uint32_t>(pixel[bgra ? 2 : 0] << 16 | pixel[1] << 8 | pixel[bgra ? 0 : 2]));
      }
    }
    context->Unmap(staging.object, 0);
    return pixels;
  }

 private:
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "x11"};
};

// Both buffer formats the back end gives its swap chains.
TEST_F(SwapChainOnScreenTest, TheWindowShowsWhatTheDeviceReadsBack) {
  for (const dxgi::DXGI_FORMAT format : {dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM}) {
    SCOPED_TRACE(format);
    PresentQuad(format);
    if (HasFatalFailure()) return;
  }
}

// At the program's end SDL's video may be shut down before the graphics
// layer releases its last objects, which leaves the thread with no OpenGL
// context current behind the device's back. The releases after it must see
// that and find their context again (or skip their OpenGL call) rather than
// call OpenGL with none current, which aborts the program.
TEST_F(SwapChainOnScreenTest, ObjectsReleasedAfterTheContextWasTakenAwayStillReachIt) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  Released<d3d11::ID3D11Device> device;
  Released<d3d11::ID3D11DeviceContext> context;
  const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
  ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &device, nullptr,
                                     &context),
            win32::S_OK)
      << d3d11::LastDeviceFailure();
  d3d11::D3D11_SAMPLER_DESC samplerDesc{};
  samplerDesc.Filter = d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT;
  samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = d3d11::D3D11_TEXTURE_ADDRESS_CLAMP;
  d3d11::ID3D11SamplerState* sampler = nullptr;
  ASSERT_EQ(device->CreateSamplerState(&samplerDesc, &sampler), win32::S_OK);
  // What shutting SDL's video down (or destroying the window the context was
  // current on) does to this thread.
  SDL_GL_MakeCurrent(nullptr, nullptr);
  // Would abort inside OpenGL's dispatch before the context check.
  sampler->Release();
  // And the device still draws: a cleared texture reads back its colour.
  d3d11::D3D11_TEXTURE2D_DESC textureDesc{};
  textureDesc.Width = kWindowWidth;
  textureDesc.Height = kWindowHeight;
  textureDesc.MipLevels = 1;
  textureDesc.ArraySize = 1;
  textureDesc.Format = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
  textureDesc.SampleDesc = {1, 0};
  textureDesc.BindFlags = d3d11::D3D11_BIND_RENDER_TARGET;
  Released<d3d11::ID3D11Texture2D> texture;
  ASSERT_EQ(device->CreateTexture2D(&textureDesc, nullptr, &texture), win32::S_OK);
  Released<d3d11::ID3D11RenderTargetView> target;
  ASSERT_EQ(device->CreateRenderTargetView(texture.object, nullptr, &target), win32::S_OK);
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  context->ClearRenderTargetView(target.object, green);
  const std::vector<std::uint32_t> readBack = ReadBack(device.object, context.object, texture.object);
  ASSERT_FALSE(readBack.empty());
  EXPECT_EQ(readBack[0], 0x00FF00u);
}

void SwapChainOnScreenTest::PresentQuad(dxgi::DXGI_FORMAT format) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  dxgi_test::TestWindow window("QuadWindow", kWindowWidth, kWindowHeight);
  ASSERT_TRUE(win32::IsOpenGlWindow(window.handle()));
  Released<d3d11::ID3D11Device> device;
  Released<d3d11::ID3D11DeviceContext> context;
  const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
  ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &device, nullptr,
                                     &context),
            win32::S_OK)
      << d3d11::LastDeviceFailure();
  ASSERT_NE(d3d11::ContextOf(device.object), nullptr);
  // The device's context must be SDL's, which can draw into windows.
  ASSERT_TRUE(d3d11::ContextOf(device.object)->MakeCurrentOn(win32::NativeWindowOf(window.handle())));

  void* made = nullptr;
  ASSERT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, &made), win32::S_OK);
  Released<dxgi::IDXGIFactory> factory{static_cast<dxgi::IDXGIFactory*>(made)};
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  desc.BufferDesc = {kWindowWidth, kWindowHeight, 60, 1, format, 0, 0};
  desc.SampleDesc = {1, 0};
  desc.BufferUsage = dxgi::DXGI_USAGE_SHADER_INPUT | dxgi::DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  desc.OutputWindow = window.handle();
  desc.Windowed = 1;
  Released<dxgi::IDXGISwapChain> chain;
  ASSERT_EQ(factory->CreateSwapChain(device.object, &desc, &chain), win32::S_OK);
  void* surface = nullptr;
  ASSERT_EQ(chain->GetBuffer(0, win32::IID_IUnknown, &surface), win32::S_OK);
  Released<d3d11::ID3D11Texture2D> buffer{static_cast<d3d11::ID3D11Texture2D*>(surface)};
  Released<d3d11::ID3D11RenderTargetView> target;
  ASSERT_EQ(device->CreateRenderTargetView(buffer.object, nullptr, &target), win32::S_OK);

  DrawQuad(device.object, context.object, target.object);
  const std::vector<std::uint32_t> readBack = ReadBack(device.object, context.object, buffer.object);
  ASSERT_EQ(readBack.size(), static_cast<std::size_t>(kWindowWidth * kWindowHeight));
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x)
      ASSERT_EQ(readBack[y * kWindowWidth + x], ExpectedQuadRgb(x, y)) << x << "," << y;
  }

  ASSERT_EQ(chain->Present(1, 0), win32::S_OK);
  dxgi_test::Capture shown;
  ASSERT_TRUE(dxgi_test::CaptureWindow(win32::NativeWindowOf(window.handle()), &shown));
  if (const char* keep = std::getenv("DXGI_TEST_KEEP_CAPTURE")) {
    // For a look at the picture: a binary PPM of what the server showed.
    if (FILE* file = std::fopen(keep, "wb")) {
      std::fprintf(file, "P6\n%d %d\n255\n", shown.width, shown.height);
      for (const std::uint32_t pixel : shown.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
      }
      std::fclose(file);
    }
  }
  ASSERT_EQ(shown.width, kWindowWidth);
  ASSERT_EQ(shown.height, kWindowHeight);
  int differing = 0;
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      if (shown.At(x, y) != readBack[y * kWindowWidth + x] && ++differing <= 5)
        ADD_FAILURE() << "shown " << std::hex << shown.At(x, y) << " read back "
                      << readBack[y * kWindowWidth + x] << " at " << std::dec << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 0);

  // A removed device's swap chain says so, where the back end's present
  // looks for a failure.
  d3d11::SetDeviceRemoved(device.object, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(chain->Present(0, 0), dxgi::DXGI_ERROR_DEVICE_REMOVED);
}

}  // namespace
