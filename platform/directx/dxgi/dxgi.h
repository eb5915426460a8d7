#pragma once
// DXGI, as the layer's Direct3D 11 back end calls it: the factory, its one
// adapter, the adapter's outputs and swap chains on windows.
//
// The stand-in is a system whose DXGI predates CreateDXGIFactory2: it
// exports CreateDXGIFactory and CreateDXGIFactory1 only, and has one
// adapter, named after the OpenGL renderer that draws for Direct3D 11.
// Factories are made whether Direct3D 11 is available or not; the device
// creation is what fails (d3d11.h). The outputs are SDL's displays as the
// monitor stand-ins report them (win32/monitors.h), with their display
// modes (win32/display_settings.h).
//
// A swap chain made for a device that draws with OpenGL has a back buffer
// that is a texture of that device; Present shows it in the window (which
// must be OpenGL-capable, win32/native_window.h) by copying it, stretched to
// the window's drawable size, into the window's default framebuffer, with
// the sync interval as the swap interval. A swap chain made for any other
// device (the recording devices of the tests) shows nothing. Every swap
// chain keeps every Present with its answer (RecordOf), and a test can set
// the answer (SetPresentResult).

#include <cstddef>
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
inline constexpr win32::IID IID_IDXGIOutput = {
    0xAE02EEDB, 0xC735, 0x4690, {0x8D, 0x52, 0x5A, 0x8D, 0xC2, 0x02, 0x13, 0xAA}};
inline constexpr win32::IID IID_IDXGIOutput1 = {
    0x00CDDEA8, 0x939B, 0x4B83, {0xA3, 0x40, 0xA6, 0x85, 0x22, 0x66, 0x66, 0xCC}};
inline constexpr win32::IID IID_IDXGISwapChain = {
    0x310D36A0, 0xD2E7, 0x4C0A, {0xAA, 0x04, 0x6A, 0x9D, 0x23, 0xB8, 0x88, 0x6A}};
inline constexpr win32::IID IID_IDXGIAdapter = {
    0x2411E7E1, 0x12AC, 0x4CCF, {0xBD, 0x14, 0x97, 0x98, 0xE8, 0x53, 0x4D, 0xC0}};
inline constexpr win32::IID IID_IDXGIDevice1 = {
    0x77DB970F, 0x6276, 0x48BA, {0xBA, 0x28, 0x07, 0x01, 0x43, 0xB4, 0x39, 0x2C}};

inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = win32::MakeHresult(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = win32::MakeHresult(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_MORE_DATA = win32::MakeHresult(0x887A0003u);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = win32::MakeHresult(0x887A0004u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = win32::MakeHresult(0x887A0005u);
inline constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = win32::MakeHresult(0x887A0022u);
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

// Present flags, window-association flags, buffer usage, swap-chain flags.
inline constexpr UINT DXGI_PRESENT_TEST = 0x1;
inline constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 0x1;
inline constexpr UINT DXGI_MWA_NO_ALT_ENTER = 0x2;
inline constexpr UINT DXGI_USAGE_SHADER_INPUT = 0x10;
inline constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
inline constexpr int DXGI_SWAP_EFFECT_DISCARD = 0;
inline constexpr UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 0x2;
inline constexpr int DXGI_MODE_ROTATION_IDENTITY = 1;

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
  int ScanlineOrdering = 0;
  int Scaling = 0;
};

struct DXGI_ADAPTER_DESC {
  win32::WCHAR Description[128];
  UINT VendorId;
  UINT DeviceId;
  UINT SubSysId;
  UINT Revision;
  std::size_t DedicatedVideoMemory;
  std::size_t DedicatedSystemMemory;
  std::size_t SharedSystemMemory;
  UINT AdapterLuidLow;
  int AdapterLuidHigh;
};

struct DXGI_OUTPUT_DESC {
  win32::WCHAR DeviceName[32];
  win32::RECT DesktopCoordinates;
  win32::BOOL AttachedToDesktop;
  int Rotation;
  win32::HMONITOR Monitor;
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

class IDXGIOutput : public win32::IUnknown {
 public:
  // Name ("\\.\DISPLAY1" ...), desktop rectangle and monitor handle.
  virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) = 0;
  // The display's modes in `format` (R8G8B8A8_UNORM and B8G8R8A8_UNORM;
  // none in any other), smallest first. With `modes` null, *count gets the
  // number; else up to *count modes are copied, DXGI_ERROR_MORE_DATA when
  // there were more.
  virtual HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* modes) = 0;
  // Blocks until the next vertical blank of the platform clock (ddraw.h).
  virtual HRESULT WaitForVBlank() = 0;

 protected:
  ~IDXGIOutput() = default;
};

// Offers nothing the layer calls beyond IDXGIOutput.
class IDXGIOutput1 : public IDXGIOutput {
 protected:
  ~IDXGIOutput1() = default;
};

class IDXGISwapChain : public win32::IUnknown {
 public:
  // Shows the back buffer; sync interval 0 shows it at once, 1 or more at
  // the next vertical blank. DXGI_PRESENT_TEST only answers. A hidden or
  // minimised window shows nothing and answers DXGI_STATUS_OCCLUDED.
  virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
  // Buffer 0 as an ID3D11Texture2D (or IUnknown); one buffer is kept,
  // whatever the count.
  virtual HRESULT GetBuffer(UINT buffer, const win32::IID& iid, void** surface) = 0;
  // Full screen holds the window over its display at the desktop's mode
  // (the target output is not looked at); windowed lets it go.
  virtual HRESULT SetFullscreenState(win32::BOOL fullScreen, IDXGIOutput* target) = 0;
  virtual HRESULT GetFullscreenState(win32::BOOL* fullScreen, IDXGIOutput** target) = 0;
  // The description, Windowed as the state is now.
  virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
  // New buffers: a width or height of 0 takes the window's client size, a
  // count of 0 or an unknown format keeps the old one.
  // DXGI_ERROR_INVALID_CALL while the old buffer is still referenced.
  virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
  // Windowed: gives the window that client size.
  virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) = 0;
  // The output of the display the window is on (the primary one without a
  // window).
  virtual HRESULT GetContainingOutput(IDXGIOutput** output) = 0;

 protected:
  ~IDXGISwapChain() = default;
};

class IDXGIAdapter : public win32::IUnknown {
 public:
  // Outputs 0 .. displays - 1; DXGI_ERROR_NOT_FOUND past them.
  virtual HRESULT EnumOutputs(UINT index, IDXGIOutput** output) = 0;
  // Description: the OpenGL renderer's name (GL_RENDERER) of the context
  // Direct3D 11 would draw with, asked once per process.
  virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;

 protected:
  ~IDXGIAdapter() = default;
};

class IDXGIFactory : public win32::IUnknown {
 public:
  // Adapter 0 exists; DXGI_ERROR_NOT_FOUND past it.
  virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
  // A swap chain on desc->OutputWindow for the device (see above). A width
  // or height of 0 takes the window's client size.
  virtual HRESULT CreateSwapChain(win32::IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** chain) = 0;
  // Accepted and kept nowhere: the window stand-in has no key that would
  // switch modes by itself.
  virtual HRESULT MakeWindowAssociation(win32::HWND window, UINT flags) = 0;

 protected:
  ~IDXGIFactory() = default;
};

class IDXGIFactory1 : public IDXGIFactory {
 protected:
  ~IDXGIFactory1() = default;
};

// The later swap-chain description of factory 2 (the stand-in exports no
// CreateDXGIFactory2, so only the shapes are here).
struct DXGI_SWAP_CHAIN_DESC1 {
  UINT Width;
  UINT Height;
  DXGI_FORMAT Format;
  win32::BOOL Stereo;
  DXGI_SAMPLE_DESC SampleDesc;
  UINT BufferUsage;
  UINT BufferCount;
  int Scaling;
  int SwapEffect;
  int AlphaMode;
  UINT Flags;
};

struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC {
  UINT RefreshNumerator;
  UINT RefreshDenominator;
  int ScanlineOrdering;
  int Scaling;
  win32::BOOL Windowed;
};

class IDXGISwapChain1 : public IDXGISwapChain {
 protected:
  ~IDXGISwapChain1() = default;
};

class IDXGIFactory2 : public IDXGIFactory1 {
 public:
  virtual HRESULT CreateSwapChainForHwnd(win32::IUnknown* device, win32::HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                         const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullScreenDesc,
                                         IDXGIOutput* restrictToOutput, IDXGISwapChain1** chain) = 0;

 protected:
  ~IDXGIFactory2() = default;
};

// What a Direct3D 11 device offers of DXGI, as far as the layer asks it.
class IDXGIDevice1 : public win32::IUnknown {
 public:
  virtual HRESULT SetMaximumFrameLatency(UINT maxLatency) = 0;
  virtual HRESULT GetMaximumFrameLatency(UINT* maxLatency) = 0;

 protected:
  ~IDXGIDevice1() = default;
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
// What the swap chain's Present answers from now on, without showing
// anything; S_OK gives the normal answers back.
void SetPresentResult(IDXGISwapChain* chain, HRESULT result);

}  // namespace dxgi
