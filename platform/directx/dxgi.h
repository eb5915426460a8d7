#pragma once
// DXGI, as far as the layer uses it: the factory, its first adapter and
// recording swap chains.
//
// The stand-in is a system whose DXGI predates CreateDXGIFactory2: it
// exports CreateDXGIFactory and CreateDXGIFactory1 only, and has one
// adapter. Factories are made whether Direct3D 11 is available or not; the
// device creation is what fails (d3d11.h).

#include <vector>

#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace dxgi {

using win32::HRESULT;
using win32::UINT;

inline constexpr win32::IID IID_IDXGIFactory = {
    0x7B7166EC, 0x21C7, 0x44AE, {0xB2, 0x1A, 0xC9, 0xAE, 0x32, 0x1A, 0xE3, 0x69}};
inline constexpr win32::IID IID_IDXGIFactory1 = {
    0x770AAE78, 0xF26F, 0x4DBA, {0xA8, 0x29, 0x25, 0x3C, 0x83, 0xD1, 0xB3, 0x87}};
inline constexpr win32::IID IID_IDXGIFactory2 = {
    0x50C83A1C, 0xE072, 0x4C48, {0x87, 0xB0, 0x36, 0x30, 0xFA, 0x36, 0xA6, 0xD0}};
inline constexpr win32::IID IID_IDXGIAdapter = {
    0x2411E7E1, 0x12AC, 0x4CCF, {0xBD, 0x14, 0x97, 0x98, 0xE8, 0x53, 0x4D, 0xC0}};
inline constexpr win32::IID IID_IDXGIDevice1 = {
    0x77DB970F, 0x6276, 0x48BA, {0xBA, 0x28, 0x07, 0x01, 0x43, 0xB4, 0x39, 0x2C}};

inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = win32::MakeHresult(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = win32::MakeHresult(0x887A0004u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = win32::MakeHresult(0x887A0005u);
// A success code: the window is hidden and nothing was shown.
inline constexpr HRESULT DXGI_STATUS_OCCLUDED = 0x087A0001;

// Pixel formats of resources (the numbers of the real enumeration).
using DXGI_FORMAT = int;
inline constexpr DXGI_FORMAT DXGI_FORMAT_UNKNOWN = 0;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32B32A32_FLOAT = 2;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16B16A16_FLOAT = 10;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16B16A16_UNORM = 11;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32G32_FLOAT = 16;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16_FLOAT = 34;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16G16_UNORM = 35;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R32_FLOAT = 41;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8G8_UNORM = 49;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_FLOAT = 54;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R16_UNORM = 56;
inline constexpr DXGI_FORMAT DXGI_FORMAT_R8_UNORM = 61;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B5G6R5_UNORM = 85;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B5G5R5A1_UNORM = 86;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B8G8R8A8_UNORM = 87;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B8G8R8X8_UNORM = 88;
inline constexpr DXGI_FORMAT DXGI_FORMAT_B4G4R4A4_UNORM = 115;

struct DXGI_SAMPLE_DESC {
  UINT Count;
  UINT Quality;
};

struct DXGI_MODE_DESC {
  UINT Width;
  UINT Height;
  UINT RefreshNumerator;
  UINT RefreshDenominator;
  DXGI_FORMAT Format;
};

struct DXGI_SWAP_CHAIN_DESC {
  DXGI_MODE_DESC BufferDesc;
  DXGI_SAMPLE_DESC SampleDesc;
  UINT BufferUsage;
  UINT BufferCount;
  win32::HWND OutputWindow;
  win32::BOOL Windowed;
  int SwapEffect;
  UINT Flags;
};

class IDXGISwapChain : public win32::IUnknown {
 public:
  // Shows the back buffer; sync interval 0 shows it at once, 1 at the next
  // vertical blank.
  virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;

 protected:
  ~IDXGISwapChain() = default;
};

class IDXGIAdapter : public win32::IUnknown {
 protected:
  ~IDXGIAdapter() = default;
};

class IDXGIFactory : public win32::IUnknown {
 public:
  // Adapter 0 exists; DXGI_ERROR_NOT_FOUND past it.
  virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
  // A recording swap chain for the device: it keeps its description and
  // every Present (RecordOf) and answers S_OK unless told otherwise.
  virtual HRESULT CreateSwapChain(win32::IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** chain) = 0;

 protected:
  ~IDXGIFactory() = default;
};

class IDXGIFactory1 : public IDXGIFactory {
 protected:
  ~IDXGIFactory1() = default;
};

// Answer IID_IDXGIFactory and IID_IDXGIFactory1; E_NOINTERFACE otherwise.
HRESULT CreateDXGIFactory(const win32::IID& iid, void** factory);
HRESULT CreateDXGIFactory1(const win32::IID& iid, void** factory);

// One Present of a recording swap chain and its answer.
struct PresentCall {
  UINT syncInterval = 0;
  UINT flags = 0;
  HRESULT result = 0;
};

struct SwapChainRecord {
  DXGI_SWAP_CHAIN_DESC desc{};
  std::vector<PresentCall> presents;
};
SwapChainRecord RecordOf(IDXGISwapChain* chain);
// What the swap chain's Present answers from now on (S_OK at first).
void SetPresentResult(IDXGISwapChain* chain, HRESULT result);

}  // namespace dxgi
