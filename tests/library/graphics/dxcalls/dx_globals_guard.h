/*
 * A scope object snapshots the globals when built and writes them back when destroyed, so a test
 * may install fakes in between. Counts() is separate: it returns a copy of the live counts, which
 * a test can adjust and compare with a later copy.
 */
#pragma once
// Keeps the call layer's global objects and live-object counts as a test
// found them, and puts them back afterwards.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace dxcalls_test {

// Must be built before the first global is changed. LoadingThreadTest has it as a member, so it is
// initialised before the constructor body installs the fakes.
class DxGlobalsGuard {
 public:
  DxGlobalsGuard()
      : d3d9Object_(RuZiv::g_D3D9Object),
        d3d9ObjectEx_(RuZiv::g_D3D9ObjectEx),
        d3d9Device_(RuZiv::g_D3D9Device),
        d3d9SwapChain0_(RuZiv::g_D3D9SwapChain0),
        d3d11Device_(RuZiv::g_D3D11Device),
        d3d11Context_(RuZiv::g_D3D11DeviceContext),
        factory_(RuZiv::g_DXGIFactory),
        factory1_(RuZiv::g_DXGIFactory1),
        factory2_(RuZiv::g_DXGIFactory2) {
    // The copy is bounded by the source alone, so counts_ needs at least as many elements.
    std::copy(std::begin(RuZiv::g_D3D11ObjectCount), std::end(RuZiv::g_D3D11ObjectCount), counts_);
  }
  ~DxGlobalsGuard() {
    RuZiv::g_D3D9Object = d3d9Object_;
    RuZiv::g_D3D9ObjectEx = d3d9ObjectEx_;
    RuZiv::g_D3D9Device = d3d9Device_;
    RuZiv::g_D3D9SwapChain0 = d3d9SwapChain0_;
    RuZiv::g_D3D11Device = d3d11Device_;
    RuZiv::g_D3D11DeviceContext = d3d11Context_;
    RuZiv::g_DXGIFactory = factory_;
    RuZiv::g_DXGIFactory1 = factory1_;
    RuZiv::g_DXGIFactory2 = factory2_;
    std::copy(std::begin(counts_), std::end(counts_), RuZiv::g_D3D11ObjectCount);
  }
  // A copy would restore the same snapshot a second time, over whatever was set in between.
  DxGlobalsGuard(const DxGlobalsGuard&) = delete;
  DxGlobalsGuard& operator=(const DxGlobalsGuard&) = delete;

 private:
  // Raw pointers: the guard takes no reference and releases none.
  d3d9::IDirect3D9* d3d9Object_;
  d3d9::IDirect3D9Ex* d3d9ObjectEx_;
  d3d9::IDirect3DDevice9* d3d9Device_;
  d3d9::IDirect3DSwapChain9* d3d9SwapChain0_;
  d3d11::ID3D11Device* d3d11Device_;
  d3d11::ID3D11DeviceContext* d3d11Context_;
  dxgi::IDXGIFactory* factory_;
  dxgi::IDXGIFactory1* factory1_;
  dxgi::IDXGIFactory2* factory2_;
  std::int32_t counts_[RuZiv::kD3D11ObjectKindCount];
};

// The counts as an array, for comparisons.
inline std::array<std::int32_t, RuZiv::kD3D11ObjectKindCount> Counts() {
  // std::array compares element by element with ==, which a built-in array does not.
  std::array<std::int32_t, RuZiv::kD3D11ObjectKindCount> counts{};
  std::copy(std::begin(RuZiv::g_D3D11ObjectCount), std::end(RuZiv::g_D3D11ObjectCount), counts.begin());
  return counts;
}

}  // namespace dxcalls_test
