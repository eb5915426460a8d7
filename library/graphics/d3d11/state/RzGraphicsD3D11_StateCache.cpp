// The record itself and the setters of the descriptions that become state
// objects later (samplers, rasterizer, depth-stencil, blend).

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"

#include <initializer_list>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

// The setters below compare a new value with this record and write it here with a change flag.
// They make no state object themselves.
D3D11StateCache g_D3D11StateCache = {};
// While this is non-zero the setters treat an equal value as changed too, so it is written and
// marked again.
int g_D3D11StateForceSet = 0;
// Raised by each setter below that changes something; none of them lowers it.
int g_D3D11DrawSettingChanged = 0;

bool StateCache_HasDevice() { return GraphicsApi_ID3D11Device_IsValid() != 0; }

bool StateCache_Unchanged(bool equalsRecord) { return equalsRecord && g_D3D11StateForceSet == 0; }

// Draws still waiting were queued under the old state, so a setter has to call this before it
// touches the record. Otherwise they would be drawn with the new settings. Both the general batch
// and the waiting model draws are sent.
void StateCache_FlushPending() {
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
}

namespace {

D3D11StateCache& Cache() { return g_D3D11StateCache; }

// The slots a setter acts on: all for a negative slot, else the one.
struct SlotRange {
  int first;
  // One past the last slot.
  int end;
};
SlotRange SlotsOf(int slot) {
  // Slot 3 gives the range 3 to 4, which is slot 3 alone. The upper limit is not checked here, so
  // callers turn away slots that are too high first.
  return slot < 0 ? SlotRange{0, kD3D11SamplerSlots} : SlotRange{slot, slot + 1};
}

void MarkSampler(int slot) {
  Cache().samplerChanged[slot] = 1;
  // The summary flag tells that some slot is marked without a look at each of them.
  Cache().samplerAnyChanged = 1;
}

// One address coordinate of a sampler description.
using AddressField = int d3d11::D3D11_SAMPLER_DESC::*;

// Sets the listed coordinates of the slot(s) to `mode`. Slot above 15
// gives -1.
int SetAddressFields(int mode, int slot, std::initializer_list<AddressField> fields) {
  if (!StateCache_HasDevice() || slot >= kD3D11SamplerSlots) return -1;
  const SlotRange slots = SlotsOf(slot);
  bool equal = true;
  // One differing coordinate in one slot is enough to rewrite and mark the whole range, including
  // slots that already had the mode.
  for (int i = slots.first; i < slots.end; ++i)
    for (AddressField field : fields) equal = equal && Cache().samplerDesc[i].*field == mode;
  if (StateCache_Unchanged(equal)) return 0;
  StateCache_FlushPending();
  for (int i = slots.first; i < slots.end; ++i) {
    for (AddressField field : fields) Cache().samplerDesc[i].*field = mode;
    MarkSampler(i);
  }
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// A field of the rasterizer or depth-stencil description, set with the
// setter pattern and marked for the next apply.
template <typename Desc, typename Field>
int SetDescField(Desc& desc, Field Desc::*field, Field value, int& changed) {
  if (!StateCache_HasDevice()) return -1;
  if (StateCache_Unchanged(desc.*field == value)) return 0;
  StateCache_FlushPending();
  desc.*field = value;
  // The caller's flag for the description that holds the field, so a depth change does not mark
  // the rasterizer state and the other way round.
  changed = 1;
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int FilterCodeOfKind(int kind) {
  switch (kind) {
    case 0:
      return d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT;
    case 1:
      return d3d11::D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    case 2:
      return d3d11::D3D11_FILTER_ANISOTROPIC;
    default:
      // Negative, so SetFilter can tell an unknown kind from a filter code.
      return -1;
  }
}

}  // namespace

int Graphics_D3D11_StateCache_SetSampleFilter(int filter, int slot) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // A slot past the end is ignored with 0 here, while the address setters answer it with -1.
  if (slot >= kD3D11SamplerSlots) return 0;
  if (slot < 0) {
    // drawFilterKind is SetFilter's shortcut. It is dropped even if the slots turn out to be
    // equal; SetFilter writes its own kind back after this call.
    if (filter == FilterCodeOfKind(0) || filter == FilterCodeOfKind(1) || filter == FilterCodeOfKind(2))
      cache.drawFilterKind = -1;
    bool equal = true;
    for (const auto& desc : cache.samplerDesc) equal = equal && desc.Filter == filter;
    if (StateCache_Unchanged(equal)) return 0;
    StateCache_FlushPending();
    for (int i = 0; i < kD3D11SamplerSlots; ++i) {
      // Only slots that differ are written and marked, unless setting is forced.
      if (cache.samplerDesc[i].Filter == filter && g_D3D11StateForceSet == 0) continue;
      cache.samplerDesc[i].Filter = filter;
      MarkSampler(i);
    }
  } else {
    if (StateCache_Unchanged(cache.samplerDesc[slot].Filter == filter)) return 0;
    StateCache_FlushPending();
    // With one slot set by itself, no single kind describes all the slots any more, so the next
    // SetFilter must not take its shortcut.
    cache.drawFilterKind = -1;
    cache.samplerDesc[slot].Filter = filter;
    MarkSampler(slot);
  }
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetTextureAddress(int mode, int slot) {
  using S = d3d11::D3D11_SAMPLER_DESC;
  // Passes the slot on unchecked, so each negative value means all slots; the single-coordinate
  // setters below accept only -1 for that.
  return SetAddressFields(mode, slot, {&S::AddressU, &S::AddressV, &S::AddressW});
}

int Graphics_D3D11_StateCache_SetTextureAddressU(int mode, int slot) {
  if (slot < -1) return -1;
  return SetAddressFields(mode, slot, {&d3d11::D3D11_SAMPLER_DESC::AddressU});
}

int Graphics_D3D11_StateCache_SetTextureAddressV(int mode, int slot) {
  if (slot < -1) return -1;
  return SetAddressFields(mode, slot, {&d3d11::D3D11_SAMPLER_DESC::AddressV});
}

int Graphics_D3D11_StateCache_SetTextureAddressW(int mode, int slot) {
  if (slot < -1) return -1;
  return SetAddressFields(mode, slot, {&d3d11::D3D11_SAMPLER_DESC::AddressW});
}

int Graphics_D3D11_StateCache_SetTextureAddressUVW(int modeU, int modeV, int modeW, int slot) {
  // The three calls get the same slot, so a bad one is refused by the first before anything is
  // written.
  if (Graphics_D3D11_StateCache_SetTextureAddressU(modeU, slot) < 0) return -1;
  if (Graphics_D3D11_StateCache_SetTextureAddressV(modeV, slot) < 0) return -1;
  if (Graphics_D3D11_StateCache_SetTextureAddressW(modeW, slot) < 0) return -1;
  return 0;
}

int Graphics_D3D11_StateCache_SetMaxAnisotropy(int value, int slot) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // Clamped to 1 to 16 before the comparison: 0 becomes 1 and 20 becomes 16, so asking for 20
  // twice changes nothing the second time.
  const unsigned int anisotropy = static_cast<unsigned int>(value < 1 ? 1 : value > 16 ? 16 : value);
  if (slot >= kD3D11SamplerSlots) return 0;
  if (slot < 0) {
    bool everySlotHasIt = true;
    for (const auto& desc : cache.samplerDesc)
      everySlotHasIt = everySlotHasIt && desc.MaxAnisotropy == anisotropy;
    // Either the remembered common value or the slots themselves can show that nothing changes.
    if (StateCache_Unchanged(cache.maxAnisotropy == static_cast<int>(anisotropy) || everySlotHasIt)) return 0;
    StateCache_FlushPending();
    cache.maxAnisotropy = static_cast<int>(anisotropy);
    for (int i = 0; i < kD3D11SamplerSlots; ++i) {
      cache.samplerDesc[i].MaxAnisotropy = anisotropy;
      MarkSampler(i);
    }
  } else {
    if (StateCache_Unchanged(cache.samplerDesc[slot].MaxAnisotropy == anisotropy)) return 0;
    StateCache_FlushPending();
    // The slots no longer share a value. Set all to 4, then slot 2 to 8, then all to 4 again: a
    // remembered 4 would skip the last call and leave slot 2 at 8, while -1 lets it through.
    cache.maxAnisotropy = -1;
    cache.samplerDesc[slot].MaxAnisotropy = anisotropy;
    MarkSampler(slot);
  }
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_SetFilter(int kind) {
  const int code = FilterCodeOfKind(kind);
  if (code < 0 || !StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(cache.drawFilterKind == kind)) return 0;
  Graphics_D3D11_StateCache_SetSampleFilter(code, -1);
  // Has to follow the call above, which resets the kind to -1.
  cache.drawFilterKind = kind;
  return 0;
}

int Graphics_D3D11_StateCache_SetDepthEnable(int on) {
  D3D11StateCache& cache = Cache();
  return SetDescField(cache.depthStencilDesc, &d3d11::D3D11_DEPTH_STENCIL_DESC::DepthEnable, on,
                      cache.depthStencilChanged);
}

int Graphics_D3D11_StateCache_SetDepthWriteEnable(int on) {
  D3D11StateCache& cache = Cache();
  // Reduced to one of two masks before the comparison, so 1 and 5 count as the same request.
  const int mask = on != 0 ? d3d11::D3D11_DEPTH_WRITE_MASK_ALL : d3d11::D3D11_DEPTH_WRITE_MASK_ZERO;
  return SetDescField(cache.depthStencilDesc, &d3d11::D3D11_DEPTH_STENCIL_DESC::DepthWriteMask, mask,
                      cache.depthStencilChanged);
}

int Graphics_D3D11_StateCache_SetDepthFunc(int comparison) {
  D3D11StateCache& cache = Cache();
  return SetDescField(cache.depthStencilDesc, &d3d11::D3D11_DEPTH_STENCIL_DESC::DepthFunc, comparison,
                      cache.depthStencilChanged);
}

// The bias belongs to the rasterizer description, so this marks the rasterizer state although it
// concerns depth.
int Graphics_D3D11_StateCache_SetDepthBias(int bias) {
  D3D11StateCache& cache = Cache();
  return SetDescField(cache.rasterizerDesc, &d3d11::D3D11_RASTERIZER_DESC::DepthBias, bias,
                      cache.rasterizerChanged);
}

int Graphics_D3D11_StateCache_SetFillMode(int mode) {
  D3D11StateCache& cache = Cache();
  return SetDescField(cache.rasterizerDesc, &d3d11::D3D11_RASTERIZER_DESC::FillMode, mode,
                      cache.rasterizerChanged);
}

int Graphics_D3D11_StateCache_SetCullMode(int mode) {
  D3D11StateCache& cache = Cache();
  // Mode 1 culls back faces, 2 front faces, and other values cull nothing. The mapping comes
  // before the comparison, so modes 0 and 3 are equal to the record.
  const int cull = mode == 1   ? d3d11::D3D11_CULL_BACK
                   : mode == 2 ? d3d11::D3D11_CULL_FRONT
                               : d3d11::D3D11_CULL_NONE;
  return SetDescField(cache.rasterizerDesc, &d3d11::D3D11_RASTERIZER_DESC::CullMode, cull,
                      cache.rasterizerChanged);
}

int Graphics_D3D11_StateCache_SetBlendMode(int mode, int keepDestAlpha) {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // Both values must match, so a change of keepDestAlpha alone still counts.
  if (StateCache_Unchanged(cache.blendMode == mode && cache.blendKeepDestAlpha == keepDestAlpha)) return 0;
  StateCache_FlushPending();
  cache.blendMode = mode;
  cache.blendKeepDestAlpha = keepDestAlpha;
  // Only the mode and the flag are recorded here; the blend description is not touched.
  cache.blendChanged = 1;
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

}  // namespace RuZiv
