// The sampler setters of the Direct3D 9 state cache: texture addressing of
// one sampler or all 16, the filter mode, and single filters.

#include <algorithm>

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

// Compares each wanted sampler value with the cache and passes changes on to the device through
// Send. Send keeps samplerStates and samplerSet in step with those calls, and the state reapply
// reads both to send them again. Two summary fields, filterMode and maxAnisotropyAll, let a
// setting for many samplers return early. SetSampleFilter, and SetMaxAnisotropy for one sampler,
// put them to values that no setting for many can equal, so the next such setting is not skipped.
constexpr int kAllSamplers = -1;
constexpr int kAxes = 3;
constexpr DWORD kAxisTypes[kAxes] = {d3d9::D3DSAMP_ADDRESSU, d3d9::D3DSAMP_ADDRESSV, d3d9::D3DSAMP_ADDRESSW};

DWORD& Cached(int sampler, DWORD type) { return g_D3D9StateCache.samplerStates[sampler][type]; }

// The sampler number goes to the device as it is, which fits the pixel samplers alone: the cache
// slots after them stand for vertex texture samplers, whose device numbers differ.
win32::HRESULT Send(int sampler, DWORD type, DWORD value) {
  Cached(sampler, type) = value;
  // Marks the slot for the state reapply, which passes over slots that were never sent.
  g_D3D9StateCache.samplerSet[sampler] = true;
  return GraphicsApi_IDirect3DDevice9_SetSamplerState(static_cast<DWORD>(sampler), type, value);
}

// The samplers a setting covers: one, or all 16 for kAllSamplers.
struct SamplerSpan {
  int first;
  int end;
};
// -1 gives 0 to 16 and 5 gives 5 to 6, the end being left out. The number is not checked here, so
// callers test it first.
SamplerSpan SpanOf(int sampler) {
  return sampler == kAllSamplers ? SamplerSpan{0, kD3D9PixelSamplers} : SamplerSpan{sampler, sampler + 1};
}

// One differing entry is enough for false, and SetAddress then sends the whole span, samplers that
// already hold the value included.
bool AllHold(SamplerSpan span, const DWORD* types, int typeCount, DWORD value) {
  for (int s = span.first; s < span.end; ++s)
    for (int t = 0; t < typeCount; ++t)
      if (Cached(s, types[t]) != value) return false;
  return true;
}

// Sends the mode for the given axes of one sampler or all 16; the answer
// is the first sampler's (its first axis').
int SetAddress(const DWORD* types, int typeCount, int mode, int sampler) {
  if (!D3D9StateCache_HasDevice()) return 0;
  if (sampler < kAllSamplers || sampler >= kD3D9PixelSamplers) return -1;
  const SamplerSpan span = SpanOf(sampler);
  const auto value = static_cast<DWORD>(mode);
  if (D3D9StateCache_Unchanged(AllHold(span, types, typeCount, value))) return 0;
  D3D9StateCache_FlushPending();
  int result = 0;
  for (int s = span.first; s < span.end; ++s) {
    for (int t = 0; t < typeCount; ++t) {
      const int answer = D3D9StateCache_Result(Send(s, types[t], value));
      if (s == span.first && t == 0) result = answer;
    }
  }
  g_D3D9DrawSettingChanged = 1;
  return result;
}

}  // namespace

int Graphics_D3D9_StateCache_SetTextureAddressU(int mode, int sampler) {
  return SetAddress(&kAxisTypes[0], 1, mode, sampler);
}
int Graphics_D3D9_StateCache_SetTextureAddressV(int mode, int sampler) {
  return SetAddress(&kAxisTypes[1], 1, mode, sampler);
}
int Graphics_D3D9_StateCache_SetTextureAddressW(int mode, int sampler) {
  return SetAddress(&kAxisTypes[2], 1, mode, sampler);
}
int Graphics_D3D9_StateCache_SetTextureAddress(int mode, int sampler) {
  return SetAddress(kAxisTypes, kAxes, mode, sampler);
}
// Each axis is compared and flushed by its own call, and only the answer for W is returned.
int Graphics_D3D9_StateCache_SetTextureAddressUVW(int u, int v, int w, int sampler) {
  Graphics_D3D9_StateCache_SetTextureAddressU(u, sampler);
  Graphics_D3D9_StateCache_SetTextureAddressV(v, sampler);
  return Graphics_D3D9_StateCache_SetTextureAddressW(w, sampler);
}

// The samplers a setting for all of them reaches.
constexpr int kAnisotropySamplers = 4;

int Graphics_D3D9_StateCache_SetMaxAnisotropy(int value, int sampler) {
  if (!D3D9StateCache_HasDevice() || sampler >= kD3D9PixelSamplers) return 0;
  d3d9::D3DCAPS9 caps = {};
  GraphicsApi_IDirect3DDevice9_GetDeviceCaps(&caps);
  // caps starts zeroed, so a query that fills in nothing gives a limit of 1, which also keeps the
  // range for std::clamp valid. With a limit of 16, a value of 0 becomes 1 and 32 becomes 16.
  const int most = std::max(1, static_cast<int>(caps.MaxAnisotropy));
  value = std::clamp(value, 1, most);
  const auto deviceValue = static_cast<DWORD>(value);
  D3D9StateCache& cache = g_D3D9StateCache;
  if (sampler >= 0) {
    if (!D3D9StateCache_Unchanged(Cached(sampler, d3d9::D3DSAMP_MAXANISOTROPY) == deviceValue))
      Send(sampler, d3d9::D3DSAMP_MAXANISOTROPY, deviceValue);
    // No clamped value equals -1, so the next setting for all samplers checks them one by one
    // again.
    cache.maxAnisotropyAll = -1;
    return 0;
  }
  if (D3D9StateCache_Unchanged(cache.maxAnisotropyAll == value)) return 0;
  D3D9StateCache_FlushPending();
  for (int s = 0; s < kAnisotropySamplers; ++s)
    if (!D3D9StateCache_Unchanged(Cached(s, d3d9::D3DSAMP_MAXANISOTROPY) == deviceValue))
      Send(s, d3d9::D3DSAMP_MAXANISOTROPY, deviceValue);
  cache.maxAnisotropyAll = value;
  return 0;
}

// Filters set one by one never flush and never follow the force flag: the
// filter mode 3 they leave makes the next mode setting send again.
int Graphics_D3D9_StateCache_SetSampleFilter(int sampler, int kind, int value) {
  if (kind < 16 || kind > 18) return 0;
  g_D3D9StateCache.filterMode = 3;
  g_D3D9DrawSettingChanged = 1;
  if (sampler < 0 || sampler >= kD3D9PixelSamplers || !D3D9StateCache_HasDevice()) return 0;
  // Direct3D numbers the three filter types in a row, so kind 17 gives D3DSAMP_MAGFILTER + 1, the
  // minification filter.
  const DWORD type = d3d9::D3DSAMP_MAGFILTER + static_cast<DWORD>(kind - 16);
  if (Cached(sampler, type) != static_cast<DWORD>(value)) Send(sampler, type, static_cast<DWORD>(value));
  return 0;
}

// Unlike SetSampleFilter, this flushes before the change and leaves filterMode alone, so SetFilter
// with the mode already cached still returns early.
int Graphics_D3D9_StateCache_HoldSampleFilter(int sampler, int kind, int value) {
  if (kind < 16 || kind > 18 || sampler < 0 || sampler >= kD3D9PixelSamplers || !D3D9StateCache_HasDevice())
    return 0;
  const DWORD type = d3d9::D3DSAMP_MAGFILTER + static_cast<DWORD>(kind - 16);
  if (Cached(sampler, type) == static_cast<DWORD>(value)) return 0;
  D3D9StateCache_FlushPending();
  Send(sampler, type, static_cast<DWORD>(value));
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D9_SetFilter(int filter) {
  if (!D3D9StateCache_HasDevice()) return -1;
  DWORD filters[3] = {};
  if (!D3D9StateCache_FiltersOf(filter, filters)) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.filterMode == filter)) return 0;
  D3D9StateCache_FlushPending();
  // FiltersOf fills the array in the order of the device's filter types, so i serves as index and
  // as offset.
  for (int s = 0; s < kD3D9PixelSamplers; ++s) {
    for (int i = 0; i < 3; ++i) {
      const DWORD type = d3d9::D3DSAMP_MAGFILTER + static_cast<DWORD>(i);
      if (!D3D9StateCache_Unchanged(Cached(s, type) == filters[i])) Send(s, type, filters[i]);
    }
  }
  cache.filterMode = filter;
  g_D3D9DrawSettingChanged = 1;
  return 0;
}

}  // namespace RuZiv
