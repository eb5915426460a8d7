/*
 * Runs a windowless Direct3D 9 device for one test at a time and moves pixels in and out of it.
 * SetUp creates the object and then the device, which the other methods use without checking, and
 * skips the test if no device can be made. Texels go in through a locked texture, strips are drawn
 * from the caller's memory, and results come back through a system-memory surface for SameImage to
 * compare. Textures are held in a list that TearDown releases before the device.
 */
#include "tests/platform/directx/d3d9_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/directx/availability.h"

namespace d3d9_test {

std::vector<TexturedVertex> Strip(float left, float top, float right, float bottom, std::uint32_t diffuse) {
  // The order is top left, top right, bottom left, bottom right, so the strip's two triangles
  // share a diagonal; swapping the last two would cross them. With rhw 1 the positions are screen
  // pixels.
  return {{left, top, 0, 1, diffuse, 0, 0},
          {right, top, 0, 1, diffuse, 1, 0},
          {left, bottom, 0, 1, diffuse, 0, 1},
          {right, bottom, 0, 1, diffuse, 1, 1}};
}

void D3D9Drawing::SetUp() {
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  object_ = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
  ASSERT_NE(object_, nullptr);
  parameters_.BackBufferWidth = kWidth;
  parameters_.BackBufferHeight = kHeight;
  parameters_.BackBufferFormat = d3d9::D3DFMT_A8R8G8B8;
  parameters_.BackBufferCount = 1;
  parameters_.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
  parameters_.Windowed = 1;
  if (object_->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, 0, &parameters_, &device_) != win32::S_OK) {
    GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  }
}

// Googletest calls this after a skipped or failed SetUp too, hence the null checks. Kept objects
// go first, newest first, while the device still exists.
void D3D9Drawing::TearDown() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->Release();
  kept_.clear();
  if (device_ != nullptr) device_->Release();
  if (object_ != nullptr) object_->Release();
  device_ = nullptr;
  object_ = nullptr;
  d3d9::RestoreDeviceSwitches();
  directx::RestoreAvailability();
}

d3d9::IDirect3DTexture9* D3D9Drawing::Texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                              int pool) {
  d3d9::IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, d3d9::D3DFMT_A8R8G8B8, pool, &texture, nullptr), 0);
  if (texture == nullptr) return nullptr;
  // The fixture now owns the reference, so the caller must not release the texture.
  Keep(texture);
  d3d9::D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), 0);
  // Copied row by row because Pitch is in bytes and may exceed width * 4. The texels must number
  // at least width * height.
  for (UINT y = 0; y < height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                texels.data() + static_cast<std::size_t>(y) * width, width * 4);
  }
  EXPECT_EQ(texture->UnlockRect(0), 0);
  return texture;
}

std::vector<std::uint32_t> D3D9Drawing::ReadBack(d3d9::IDirect3DSurface9* surface) {
  d3d9::D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  d3d9::IDirect3DSurface9* memory = nullptr;
  // GetRenderTargetData needs a system-memory target of the same size and format as its source.
  // The copies below assume four bytes a pixel.
  EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d9::D3DPOOL_SYSTEMMEM,
                                                 &memory, nullptr),
            0);
  if (memory == nullptr) return {};
  EXPECT_EQ(device_->GetRenderTargetData(surface, memory), 0);
  d3d9::D3DLOCKED_RECT locked{};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
  EXPECT_EQ(memory->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY), 0);
  for (UINT y = 0; y < desc.Height; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * desc.Width,
                static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                desc.Width * 4);
  }
  memory->UnlockRect();
  memory->Release();
  return pixels;
}

std::vector<std::uint32_t> D3D9Drawing::ReadBackBuffer() {
  d3d9::IDirect3DSurface9* buffer = nullptr;
  EXPECT_EQ(device_->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &buffer), 0);
  if (buffer == nullptr) return {};
  std::vector<std::uint32_t> pixels = ReadBack(buffer);
  // GetBackBuffer added a reference, which is given back once the pixels are copied.
  buffer->Release();
  return pixels;
}

void D3D9Drawing::DrawStrip(const std::vector<TexturedVertex>& vertices) {
  ASSERT_EQ(device_->SetFVF(kTexturedFvf), 0);
  // A strip of n vertices has n - 2 triangles, so four give two. The subtraction is unsigned, so
  // at least three are needed.
  ASSERT_EQ(device_->DrawPrimitiveUP(d3d9::D3DPT_TRIANGLESTRIP, static_cast<UINT>(vertices.size()) - 2,
                                     vertices.data(), sizeof(TexturedVertex)),
            0);
}

void D3D9Drawing::PointSampling() {
  for (DWORD type : {d3d9::D3DSAMP_MAGFILTER, d3d9::D3DSAMP_MINFILTER})
    device_->SetSamplerState(0, type, d3d9::D3DTEXF_POINT);
  // Without mipmapping, just the top level is read.
  device_->SetSamplerState(0, d3d9::D3DSAMP_MIPFILTER, d3d9::D3DTEXF_NONE);
  for (DWORD type : {d3d9::D3DSAMP_ADDRESSU, d3d9::D3DSAMP_ADDRESSV})
    device_->SetSamplerState(0, type, d3d9::D3DTADDRESS_CLAMP);
}

::testing::AssertionResult SameImage(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected, UINT width, int tolerance) {
  // Checked first, as the loop indexes both images by the size of one.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
  int wrong = 0;
  std::string first;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>(actual[i] >> shift & 0xFF);
      const int e = static_cast<int>(expected[i] >> shift & 0xFF);
      if (std::abs(a - e) > tolerance) {
        if (wrong++ == 0) {
          char text[96];
          // The index runs along rows: with width 64, index 130 is pixel (2, 2).
          std::snprintf(text, sizeof text, "first at (%u, %u): %08X, expected %08X", static_cast<unsigned>(i % width),
                        static_cast<unsigned>(i / width), actual[i], expected[i]);
          first = text;
        }
        // Leaves the channel loop, so a pixel wrong in several channels counts once.
        break;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ; " << first;
}

}  // namespace d3d9_test
