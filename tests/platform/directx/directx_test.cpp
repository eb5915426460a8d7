// The DirectX stand-ins: no device in a normal run; switched on, recording
// devices that keep what was sent to them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/directx/call_log.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/directx/dxgi/dxgi.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/modules/com.h"
#include "tests/support/fake_clock.h"

namespace {

inline constexpr win32::IID IID_IDirect3D9ForTest = {
    0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};

class DirectXTest : public ::testing::Test {
 protected:
  // The Direct3D 9 devices here are the recording ones.
  DirectXTest() { d3d9::UseRecordingDevices(true); }
  ~DirectXTest() override {
    for (d3d9::IDirect3DTexture9* texture : textures_) texture->Release();
    if (device9_ != nullptr) device9_->Release();
    if (object9_ != nullptr) object9_->Release();
    directx::RestoreAvailability();
    d3d9::RestoreDeviceSwitches();
    ddraw::SetVerticalBlankRate(0);
  }

  // A windowed recording Direct3D 9 device, released by the fixture.
  d3d9::IDirect3DDevice9* WindowedDevice9() {
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    object9_ = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
    if (object9_ == nullptr) return nullptr;
    d3d9::D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = 1;
    if (object9_->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device9_) != 0) return nullptr;
    return device9_;
  }
  // A side x side 32-bit texture of the device, released by the fixture:
  // a render target in the default pool, or a system-memory source.
  d3d9::IDirect3DTexture9* Texture9(int side, bool renderTarget) {
    d3d9::IDirect3DTexture9* texture = nullptr;
    const auto extent = static_cast<win32::UINT>(side);
    if (device9_->CreateTexture(extent, extent, 1, renderTarget ? d3d9::D3DUSAGE_RENDERTARGET : 0,
                                d3d9::D3DFMT_A8R8G8B8, renderTarget ? d3d9::D3DPOOL_DEFAULT : d3d9::D3DPOOL_SYSTEMMEM,
                                &texture, nullptr) != 0) {
      return nullptr;
    }
    textures_.push_back(texture);
    return texture;
  }

 private:
  d3d9::IDirect3D9* object9_ = nullptr;
  d3d9::IDirect3DDevice9* device9_ = nullptr;
  std::vector<d3d9::IDirect3DTexture9*> textures_;
};

TEST_F(DirectXTest, Direct3D11HasNoDeviceInANormalRun) {
  d3d11::ID3D11Device* device = reinterpret_cast<d3d11::ID3D11Device*>(this);
  d3d11::ID3D11DeviceContext* context = reinterpret_cast<d3d11::ID3D11DeviceContext*>(this);
  const d3d11::D3D_FEATURE_LEVEL levels[] = {d3d11::D3D_FEATURE_LEVEL_11_0};
  EXPECT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, levels, 1, d3d11::D3D11_SDK_VERSION, &device, nullptr,
                                     &context),
            dxgi::DXGI_ERROR_UNSUPPORTED);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(context, nullptr);
}

TEST_F(DirectXTest, Direct3D11RecordingContextKeepsWhatIsBound) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  d3d11::ID3D11Device* device = nullptr;
  d3d11::ID3D11DeviceContext* context = nullptr;
  d3d11::D3D_FEATURE_LEVEL level = 0;
  const d3d11::D3D_FEATURE_LEVEL levels[] = {0xA100, d3d11::D3D_FEATURE_LEVEL_11_0};
  ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, levels, 2, d3d11::D3D11_SDK_VERSION, &device, &level,
                                     &context),
            0);
  EXPECT_EQ(level, d3d11::D3D_FEATURE_LEVEL_11_0);
  d3d11::D3D11_RASTERIZER_DESC desc{};
  desc.FillMode = d3d11::D3D11_FILL_SOLID;
  desc.CullMode = d3d11::D3D11_CULL_NONE;
  d3d11::ID3D11RasterizerState* state = nullptr;
  ASSERT_EQ(device->CreateRasterizerState(&desc, &state), 0);
  context->RSSetState(state);
  state->Release();  // the context keeps its own reference
  EXPECT_TRUE(d3d11::RecordOf(context).hasRasterizer);
  EXPECT_EQ(d3d11::RecordOf(context).rasterizer.CullMode, d3d11::D3D11_CULL_NONE);
  context->ClearState();
  EXPECT_FALSE(d3d11::RecordOf(context).hasRasterizer);

  // Buffers keep real memory; only CPU-writable ones map.
  d3d11::ID3D11Buffer* buffer = nullptr;
  const d3d11::D3D11_BUFFER_DESC writable = {64, d3d11::D3D11_USAGE_DYNAMIC, d3d11::D3D11_BIND_VERTEX_BUFFER,
                                             d3d11::D3D11_CPU_ACCESS_WRITE, 0, 0};
  ASSERT_EQ(device->CreateBuffer(&writable, nullptr, &buffer), 0);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  ASSERT_EQ(context->Map(buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  std::memset(mapped.pData, 0xAB, 64);
  context->Unmap(buffer, 0);
  ASSERT_EQ(context->Map(buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped), 0);
  EXPECT_EQ(static_cast<unsigned char*>(mapped.pData)[63], 0xAB);
  EXPECT_EQ(d3d11::RecordOf(context).mapCount, 2);
  d3d11::ID3D11Buffer* fixed = nullptr;
  d3d11::D3D11_BUFFER_DESC gpuOnly = writable;
  gpuOnly.CPUAccessFlags = 0;
  ASSERT_EQ(device->CreateBuffer(&gpuOnly, nullptr, &fixed), 0);
  EXPECT_EQ(context->Map(fixed, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped), win32::E_INVALIDARG);
  fixed->Release();
  buffer->Release();
  context->Release();
  device->Release();
}

TEST_F(DirectXTest, Direct3D11TexturesKeepTheirTopLevelAndRecordUploads) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  d3d11::ID3D11Device* device = nullptr;
  d3d11::ID3D11DeviceContext* context = nullptr;
  ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, nullptr, 0, d3d11::D3D11_SDK_VERSION, &device, nullptr,
                                     &context),
            0);
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = 4;
  desc.Height = 3;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = dxgi::DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.SampleDesc = {1, 0};
  d3d11::ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), 0);
  d3d11::D3D11_TEXTURE2D_DESC tooWide = desc;
  tooWide.Width = 16385;
  d3d11::ID3D11Texture2D* refused = nullptr;
  EXPECT_EQ(device->CreateTexture2D(&tooWide, nullptr, &refused), win32::E_INVALIDARG);
  EXPECT_EQ(refused, nullptr);

  const std::uint32_t texels[2] = {0x11223344u, 0x55667788u};
  const d3d11::D3D11_BOX box{1, 2, 0, 3, 3, 1};
  context->UpdateSubresource(texture, 0, &box, texels, 8, 0);
  context->UpdateSubresource(texture, 1, nullptr, texels, 8, 0);
  const std::vector<d3d11::TextureUpload> uploads = d3d11::RecordOf(context).uploads;
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].texture, texture);
  EXPECT_TRUE(uploads[0].hasBox);
  EXPECT_EQ(uploads[0].box.right, 3u);
  EXPECT_EQ(uploads[1].subresource, 1u);
  EXPECT_FALSE(uploads[1].hasBox);
  d3d11::UINT pitch = 0;
  const std::uint8_t* memory = d3d11::TextureMemory(texture, &pitch);
  EXPECT_EQ(pitch, 16u);
  std::uint32_t value = 0;
  std::memcpy(&value, memory + 2 * pitch + 4, 4);
  EXPECT_EQ(value, texels[0]);
  std::memcpy(&value, memory + 2 * pitch + 8, 4);
  EXPECT_EQ(value, texels[1]);
  std::memcpy(&value, memory + 2 * pitch, 4);
  EXPECT_EQ(value, 0u);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  EXPECT_EQ(context->Map(texture, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped), win32::E_INVALIDARG);
  texture->Release();
  context->Release();
  device->Release();
}

TEST_F(DirectXTest, DxgiHasOneAdapterAndNoFactory2) {
  void* object = nullptr;
  EXPECT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory2, &object), win32::E_NOINTERFACE);
  ASSERT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, &object), 0);
  auto* factory = static_cast<dxgi::IDXGIFactory*>(object);
  dxgi::IDXGIAdapter* adapter = nullptr;
  EXPECT_EQ(factory->EnumAdapters(1, &adapter), dxgi::DXGI_ERROR_NOT_FOUND);
  ASSERT_EQ(factory->EnumAdapters(0, &adapter), 0);
  adapter->Release();
  factory->Release();
}

TEST_F(DirectXTest, Direct3D9And9ExHaveObjectsOnlyWhileAvailable) {
  directx::SetAvailable(directx::Interface::Direct3D9, false);
  EXPECT_EQ(d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION), nullptr);
  d3d9::IDirect3D9Ex* objectEx = nullptr;
  EXPECT_EQ(d3d9::Direct3DCreate9Ex(d3d9::D3D_SDK_VERSION, &objectEx), d3d9::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(objectEx, nullptr);
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  ASSERT_EQ(d3d9::Direct3DCreate9Ex(d3d9::D3D_SDK_VERSION, &objectEx), 0);
  ASSERT_NE(objectEx, nullptr);
  d3d9::IDirect3D9* plain = nullptr;
  EXPECT_EQ(objectEx->QueryInterface(IID_IDirect3D9ForTest, reinterpret_cast<void**>(&plain)), 0);
  EXPECT_EQ(plain, objectEx);
  if (plain != nullptr) plain->Release();
  objectEx->Release();
}

TEST_F(DirectXTest, Direct3D9RecordingDeviceKeepsStatesAndScene) {
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  d3d9::IDirect3D9* object = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
  ASSERT_NE(object, nullptr);
  d3d9::D3DPRESENT_PARAMETERS parameters{};
  d3d9::IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(object->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &parameters, &device),
            0);
  EXPECT_EQ(device->SetSamplerState(16, d3d9::D3DSAMP_ADDRESSU, 3), d3d9::D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetSamplerState(260, d3d9::D3DSAMP_ADDRESSU, 3), 0);
  EXPECT_EQ(device->SetRenderState(d3d9::D3DRS_CULLMODE, 1), 0);
  EXPECT_EQ(device->EndScene(), d3d9::D3DERR_INVALIDCALL);
  EXPECT_EQ(device->BeginScene(), 0);
  EXPECT_EQ(device->BeginScene(), d3d9::D3DERR_INVALIDCALL);
  const d3d9::DeviceRecord sent = d3d9::RecordOf(device);
  EXPECT_EQ(sent.samplerStates.at({260, d3d9::D3DSAMP_ADDRESSU}), 3u);
  EXPECT_EQ(sent.renderStates.at(d3d9::D3DRS_CULLMODE), 1u);
  EXPECT_EQ(sent.stateCalls.size(), 2u);
  EXPECT_TRUE(sent.sceneOpen);
  EXPECT_EQ(sent.renderTarget0, sent.backBuffer);
  EXPECT_EQ(device->TestCooperativeLevel(), 0);
  d3d9::SetDeviceLost(device, true);
  EXPECT_EQ(device->TestCooperativeLevel(), d3d9::D3DERR_DEVICELOST);
  device->Release();
  object->Release();
}

TEST_F(DirectXTest, Direct3D9TexturesLockByPoolAndUpdateOnlyWhatWasLocked) {
  d3d9::IDirect3DDevice9* device = WindowedDevice9();
  ASSERT_NE(device, nullptr);
  d3d9::IDirect3DTexture9* target = Texture9(4, true);
  d3d9::IDirect3DTexture9* staging = Texture9(4, false);
  ASSERT_TRUE(target != nullptr && staging != nullptr);
  d3d9::D3DLOCKED_RECT locked{};
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), d3d9::D3DERR_INVALIDCALL);
  const win32::RECT rect{1, 1, 3, 2};
  ASSERT_EQ(staging->LockRect(0, &locked, &rect, 0), 0);
  EXPECT_EQ(locked.Pitch, 16);
  std::memset(locked.pBits, 0x5A, 8);
  staging->UnlockRect(0);
  ASSERT_EQ(device->UpdateTexture(staging, target), 0);
  int pitch = 0;
  const std::uint8_t* memory = d3d9::TextureMemory(target, &pitch);
  EXPECT_EQ(memory[1 * 16 + 4], 0x5A);
  EXPECT_EQ(memory[1 * 16 + 11], 0x5A);
  EXPECT_EQ(memory[1 * 16 + 12], 0);
  EXPECT_EQ(memory[0], 0);
  const d3d9::DeviceRecord record = d3d9::RecordOf(device);
  ASSERT_EQ(record.textureLocks.size(), 1u);
  EXPECT_EQ(record.textureLocks[0].rect.right, 3);
  ASSERT_EQ(record.textureUpdates.size(), 1u);
  EXPECT_EQ(device->UpdateTexture(target, staging), d3d9::D3DERR_INVALIDCALL);
}

// A game can run on a recording device for hours: its logs keep the latest
// calls, not every call since it was made.
// A recording device refuses shaders until a test asks for them; then its
// shaders keep the code they were made from, and the switch goes back with
// the others.
TEST_F(DirectXTest, Direct3D9RecordingDeviceMakesShadersOnlyWhenAsked) {
  d3d9::IDirect3DDevice9* device = WindowedDevice9();
  ASSERT_NE(device, nullptr);
  const char code[] = "void main() {}";
  const auto* function = reinterpret_cast<const d3d9::DWORD*>(code);
  d3d9::IDirect3DVertexShader9* vertex = nullptr;
  d3d9::IDirect3DPixelShader9* pixel = nullptr;
  EXPECT_EQ(device->CreateVertexShader(function, &vertex), d3d9::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(vertex, nullptr);
  const int alive = d3d9::RecordingShadersAlive();
  d3d9::MakeRecordingShaders(true);
  d3d9::IDirect3DPixelShader9* none = nullptr;
  EXPECT_EQ(device->CreatePixelShader(nullptr, &none), d3d9::D3DERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
  ASSERT_EQ(device->CreateVertexShader(function, &vertex), 0);
  ASSERT_EQ(device->CreatePixelShader(function, &pixel), 0);
  EXPECT_EQ(d3d9::RecordingShadersAlive(), alive + 2);
  ASSERT_NE(d3d9::RecordingShaderCode(vertex, false), nullptr);
  EXPECT_EQ(*d3d9::RecordingShaderCode(vertex, false), code);
  EXPECT_EQ(*d3d9::RecordingShaderCode(pixel, true), code);
  EXPECT_EQ(d3d9::RecordingShaderCode(nullptr, true), nullptr);
  vertex->Release();
  pixel->Release();
  EXPECT_EQ(d3d9::RecordingShadersAlive(), alive);
  d3d9::RestoreDeviceSwitches();
  d3d9::UseRecordingDevices(true);
  EXPECT_EQ(device->CreateVertexShader(function, &vertex), d3d9::D3DERR_NOTAVAILABLE);
}

TEST_F(DirectXTest, RecordingLogsKeepTheLatestCallsWithinABound) {
  d3d9::IDirect3DDevice9* device = WindowedDevice9();
  ASSERT_NE(device, nullptr);
  d3d9::IDirect3DTexture9* staging = Texture9(4, false);
  ASSERT_NE(staging, nullptr);
  void* chainObject = nullptr;
  ASSERT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, &chainObject), 0);
  auto* factory = static_cast<dxgi::IDXGIFactory*>(chainObject);
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  dxgi::IDXGISwapChain* chain = nullptr;
  ASSERT_EQ(factory->CreateSwapChain(device, &desc, &chain), 0);

  const int frames = static_cast<int>(5 * directx::kCallLogKept) + 7;
  for (int frame = 0; frame < frames; ++frame) {
    const win32::RECT source{0, 0, frame + 1, 1};
    device->SetRenderState(d3d9::D3DRS_CULLMODE, static_cast<d3d9::DWORD>(frame));
    d3d9::D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), 0);
    staging->UnlockRect(0);
    device->Present(&source, nullptr, nullptr, nullptr);
    chain->Present(static_cast<win32::UINT>(frame), 0);
  }
  const d3d9::DeviceRecord record = d3d9::RecordOf(device);
  const std::vector<dxgi::PresentCall> chainPresents = dxgi::RecordOf(chain).presents;
  for (const std::size_t size : {record.presents.size(), record.stateCalls.size(), record.textureLocks.size(),
                                 chainPresents.size()}) {
    EXPECT_GE(size, directx::kCallLogKept);
    EXPECT_LT(size, 2 * directx::kCallLogKept);
  }
  EXPECT_EQ(record.presents.back().source.right, frames);
  EXPECT_EQ(record.presents[record.presents.size() - directx::kCallLogKept].source.right,
            frames - static_cast<int>(directx::kCallLogKept) + 1);
  EXPECT_EQ(record.stateCalls.back()[2], static_cast<d3d9::DWORD>(frames - 1));
  EXPECT_EQ(chainPresents.back().syncInterval, static_cast<win32::UINT>(frames - 1));
  chain->Release();
  factory->Release();
}

// A source locked many times between updates still hands over every area
// it was written through.
TEST_F(DirectXTest, Direct3D9UpdateCopiesEveryAreaAfterManyLocks) {
  d3d9::IDirect3DDevice9* device = WindowedDevice9();
  ASSERT_NE(device, nullptr);
  constexpr int kSide = 16;
  d3d9::IDirect3DTexture9* target = Texture9(kSide, true);
  d3d9::IDirect3DTexture9* staging = Texture9(kSide, false);
  ASSERT_TRUE(target != nullptr && staging != nullptr);
  // One pixel at a time, every pixel of the texture: far more locks than
  // any list of areas should hold.
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const win32::RECT pixel{x, y, x + 1, y + 1};
      d3d9::D3DLOCKED_RECT locked{};
      ASSERT_EQ(staging->LockRect(0, &locked, &pixel, 0), 0);
      std::memset(locked.pBits, y * kSide + x + 1, 4);
      staging->UnlockRect(0);
    }
  }
  ASSERT_EQ(device->UpdateTexture(staging, target), 0);
  int pitch = 0;
  const std::uint8_t* memory = d3d9::TextureMemory(target, &pitch);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      EXPECT_EQ(memory[y * pitch + x * 4], static_cast<std::uint8_t>(y * kSide + x + 1)) << x << "," << y;
    }
  }
}

TEST_F(DirectXTest, DirectDrawIsInstalledAndWaitsForTheBlank) {
  test_support::FakeClock clock;
  ddraw::SetVerticalBlankRate(50);
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  void* object = nullptr;
  ASSERT_EQ(win32::CoCreateInstance(ddraw::CLSID_DirectDraw7, nullptr, win32::CLSCTX_ALL, ddraw::IID_IDirectDraw7,
                                    &object),
            0);
  auto* directDraw = static_cast<ddraw::IDirectDraw7*>(object);
  EXPECT_EQ(directDraw->WaitForVerticalBlank(ddraw::DDWAITVB_BLOCKBEGIN, nullptr), ddraw::DDERR_NOTINITIALIZED);
  ASSERT_EQ(directDraw->Initialize(nullptr), 0);
  clock.AdvanceMilliseconds(7);
  ASSERT_EQ(directDraw->WaitForVerticalBlank(ddraw::DDWAITVB_BLOCKBEGIN, nullptr), 0);
  win32::LARGE_INTEGER now{};
  win32::QueryPerformanceCounter(&now);
  EXPECT_EQ(now.QuadPart % 200'000, 0);  // 20 ms in 100 ns ticks
  directDraw->Release();
  directx::SetAvailable(directx::Interface::DirectDraw, false);
  EXPECT_EQ(win32::CoCreateInstance(ddraw::CLSID_DirectDraw7, nullptr, win32::CLSCTX_ALL, ddraw::IID_IDirectDraw7,
                                    &object),
            win32::E_FAIL);
  win32::CoUninitialize();
}


// When a present goes out after the swap, a period of 20 ms and the
// previous present at a blank: a swap that comes back a period (or its
// intervals' periods) after the previous present, or up to a millisecond
// sooner, is let go however long the swap itself took (it waited for the
// display, a little or long, or its frame took that long); one that comes
// back earlier is held to the first blank that far after the previous
// present. The period is counted from the blank the previous present
// belonged to: one that went up to a millisecond before a blank, or late
// after one, counts as that blank's.
TEST_F(DirectXTest, PresentPacerHoldsOnlySwapsThatComeBackEarly) {
  constexpr std::int64_t kMs = 1'000'000;
  struct Case {
    const char* name;
    std::int64_t beforeSwap;  // since the previous present, ns
    std::int64_t swap;        // the swap's own time, ns
    unsigned intervals;
    std::int64_t presentAt;  // since the previous present, ns
    // When the previous present went, after the blank before it (its swap
    // came back then and it went as it was), ns.
    std::int64_t previousAfterBlank = 0;
  };
  const Case cases[] = {
      {"copied early in the period", 5 * kMs, 0, 1, 20 * kMs},
      {"copied over a long part of the period", 2 * kMs, 5 * kMs, 1, 20 * kMs},
      {"blocked until the blank", 5 * kMs, 15 * kMs, 1, 20 * kMs},
      {"blocked until a blank a little early", 3 * kMs, 16 * kMs + kMs / 2, 1, 19 * kMs + kMs / 2},
      {"blocked only a little, until a blank off the clock's", 19 * kMs + kMs / 2, kMs / 2 + kMs / 5, 1,
       20 * kMs + kMs / 5},
      {"copied a millisecond early", 19 * kMs, 0, 1, 19 * kMs},
      {"copied more than a millisecond early", 18 * kMs, 0, 1, 20 * kMs},
      {"copied after the clock moved over a whole frame", 21 * kMs, 0, 1, 21 * kMs},
      {"copied late", 27 * kMs, 0, 1, 27 * kMs},
      {"copied, two intervals", 5 * kMs, 0, 2, 40 * kMs},
      {"blocked one period of two", 5 * kMs, 15 * kMs, 2, 40 * kMs},
      {"blocked two periods of two", 5 * kMs, 35 * kMs, 2, 40 * kMs},
      {"copied a period after a present a millisecond before its blank", 19 * kMs, 0, 1, 21 * kMs, 19 * kMs},
      {"copied a period after a late present", 19 * kMs, 0, 1, 19 * kMs, 27 * kMs},
      {"copied early after a late present", 10 * kMs, 0, 1, 13 * kMs, 27 * kMs},
  };
  ddraw::SetVerticalBlankRate(50);
  for (const Case& c : cases) {
    test_support::FakeClock clock(1000);
    ddraw::PresentPacer pacer;
    pacer.KeepPace(1);
    if (c.previousAfterBlank != 0) {
      clock.AdvanceNanoseconds(c.previousAfterBlank);
      pacer.KeepPace(1);
    }
    const std::int64_t previous = clock.MonotonicNanoseconds();
    clock.AdvanceNanoseconds(c.beforeSwap + c.swap);
    pacer.KeepPace(c.intervals);
    EXPECT_EQ(clock.MonotonicNanoseconds() - previous, c.presentAt) << c.name;
  }
  ddraw::SetVerticalBlankRate(0);
}

// A display at 50 Hz whose blanks lie off the clock's whole periods, and
// a driver whose swap blocks until the display's next blank: frames that
// cost a little less than a period still go out one a period, every one
// at the display's blank.
TEST_F(DirectXTest, FramesJustInsideThePeriodKeepTheDisplaysRate) {
  constexpr std::int64_t kMs = 1'000'000;
  constexpr std::int64_t kPeriod = 20 * kMs;
  constexpr int kFrames = 50;
  struct Case {
    std::int64_t blankOffset;  // the display's blanks after the clock's
    std::int64_t frameCost;
  };
  const Case cases[] = {{kMs / 5, kPeriod - kMs / 2}, {7 * kMs / 10, kPeriod - kMs / 10},
                        {kMs / 2, kPeriod - 9 * kMs / 10}, {19 * kMs / 2, kPeriod - kMs / 2}};
  ddraw::SetVerticalBlankRate(50);
  for (const Case& c : cases) {
    test_support::FakeClock clock(1000);
    const auto displayBlankAfter = [&](std::int64_t t) {
      return ((t - c.blankOffset) / kPeriod + 1) * kPeriod + c.blankOffset;
    };
    ddraw::PresentPacer pacer;
    pacer.KeepPace(1);
    std::vector<std::int64_t> presents;
    for (int frame = 0; frame < kFrames; ++frame) {
      clock.AdvanceNanoseconds(c.frameCost);
      // The driver's swap: until the display's next blank.
      clock.AdvanceNanoseconds(displayBlankAfter(clock.MonotonicNanoseconds()) - clock.MonotonicNanoseconds());
      pacer.KeepPace(1);
      presents.push_back(clock.MonotonicNanoseconds());
    }
    int apart = 0;
    for (std::size_t i = 1; i < presents.size(); ++i) apart += presents[i] - presents[i - 1] == kPeriod;
    EXPECT_EQ(apart, kFrames - 1) << "blanks " << c.blankOffset << " ns off, frames of " << c.frameCost << " ns";
    EXPECT_EQ(presents.back(), displayBlankAfter(presents.back() - 1));
  }
  ddraw::SetVerticalBlankRate(0);
}

// A steady stream of frames on a 50 Hz display whose driver's swap does not
// wait: frames costing a little less than a period still go out 50 times a
// second, and frames costing a period or more each go out as soon as they
// are done.
TEST_F(DirectXTest, AStreamOfFramesKeepsToTheDisplaysRate) {
  constexpr std::int64_t kMs = 1'000'000;
  struct Case {
    std::int64_t frameCost;
    int presentsInASecond;
    bool eachAsSoonAsDone;
  };
  const Case cases[] = {{19 * kMs, 50, false}, {20 * kMs, 50, true}, {21 * kMs, 48, true}, {25 * kMs, 40, true}};
  ddraw::SetVerticalBlankRate(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameCost);
    test_support::FakeClock clock(1000);
    ddraw::PresentPacer pacer;
    pacer.KeepPace(1);
    const std::int64_t start = clock.MonotonicNanoseconds();
    int presents = 1;
    bool eachAsSoonAsDone = true;
    while (true) {
      clock.AdvanceNanoseconds(c.frameCost);
      const std::int64_t done = clock.MonotonicNanoseconds();
      pacer.KeepPace(1);
      if (clock.MonotonicNanoseconds() - start >= 1000 * kMs) break;
      ++presents;
      eachAsSoonAsDone = eachAsSoonAsDone && clock.MonotonicNanoseconds() == done;
    }
    EXPECT_EQ(presents, c.presentsInASecond);
    EXPECT_EQ(eachAsSoonAsDone, c.eachAsSoonAsDone);
  }
  ddraw::SetVerticalBlankRate(0);
}

}  // namespace
