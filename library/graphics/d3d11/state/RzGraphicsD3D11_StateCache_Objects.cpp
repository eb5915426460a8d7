// Recorded descriptions to state objects. The common descriptions map by
// arithmetic to entries of fixed tables, made on first use and kept until
// the device goes; only an uncommon description gets an object of its own,
// which lives while it is bound.

#include <cfloat>

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

using namespace d3d11;

D3D11StateCache& Cache() { return g_D3D11StateCache; }

// The filters that have table entries; a filter's position here is its number in the sampler
// index. The second nine are the first nine with 0x80 added. Changing the order moves the entries,
// and a new filter needs a larger kD3D11TableFilterCount.
constexpr int kTableFilters[kD3D11TableFilterCount] = {0,    1,    4,    5,    0x10, 0x11, 0x14, 0x15, 0x55,
                                                       0x80, 0x81, 0x84, 0x85, 0x90, 0x91, 0x94, 0x95, 0xD5};

// Builds the inverse of kTableFilters once: filter 0x14 gets number 6, and a value not listed gets
// -1. It has to run before SamplerEntry, which reads these numbers.
void BuildFilterNumbers() {
  D3D11StateCache& cache = Cache();
  if (cache.filterNumbersBuilt) return;
  for (int& number : cache.filterNumber) number = -1;
  for (int i = 0; i < kD3D11TableFilterCount; ++i) cache.filterNumber[kTableFilters[i]] = i;
  cache.filterNumbersBuilt = 1;
}

// D3D11 numbers its address modes from 1 to 5. Accepting 0 to 5 lets the mode serve directly as a
// base-6 digit of the sampler index, with no subtraction.
bool IsTableAddress(int mode) { return mode >= 0 && mode < 6; }

// Only these three anisotropy levels have table entries. Another level makes the whole description
// uncommon.
int AnisotropyNumber(UINT anisotropy) {
  switch (anisotropy) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 16:
      return 2;
    default:
      return -1;
  }
}

// The table entry of a sampler description, -1 for an uncommon one.
int SamplerEntry(const D3D11_SAMPLER_DESC& d) {
  // The range test comes first because the filter is used as an array index.
  const int filter = d.Filter >= 0 && d.Filter < 256 ? Cache().filterNumber[d.Filter] : -1;
  const int anisotropy = AnisotropyNumber(d.MaxAnisotropy);
  // Everything that is not part of the index must have one fixed value. Otherwise two different
  // descriptions would share an entry, and the second would get the first one's object.
  const bool common = filter >= 0 && anisotropy >= 0 && IsTableAddress(d.AddressU) &&
                      IsTableAddress(d.AddressV) && IsTableAddress(d.AddressW) && d.MipLODBias == 0.0f &&
                      d.ComparisonFunc == D3D11_COMPARISON_ALWAYS && d.BorderColor[0] == 0.0f &&
                      d.BorderColor[1] == 0.0f && d.BorderColor[2] == 0.0f && d.BorderColor[3] == 0.0f &&
                      d.MinLOD == -FLT_MAX && d.MaxLOD == FLT_MAX;
  if (!common) return -1;
  // Filter, three address modes and anisotropy are the digits of a mixed-base number, giving 0 to
  // 11663. Filter 0x15 has number 7; with all addresses 1 and anisotropy 1 the steps are 43, 259,
  // 1555 and then 1555 * 3 + 0 = 4665.
  return (((filter * 6 + d.AddressU) * 6 + d.AddressV) * 6 + d.AddressW) * 3 + anisotropy;
}

// The table arithmetic needs exactly 0 or 1. A switch given as 2 would land on another
// description's entry, so it is treated as uncommon.
bool IsSwitch(int value) { return value == 0 || value == 1; }

int RasterizerEntry(const D3D11_RASTERIZER_DESC& d) {
  const bool common = d.FrontCounterClockwise == 0 && d.DepthBias == 0 && d.DepthBiasClamp == 0.0f &&
                      d.SlopeScaledDepthBias == 0.0f && d.ScissorEnable == 0 &&
                      d.AntialiasedLineEnable == 0 && d.FillMode >= 0 && d.FillMode < 4 && d.CullMode >= 0 &&
                      d.CullMode < 4 && IsSwitch(d.DepthClipEnable) && IsSwitch(d.MultisampleEnable);
  if (!common) return -1;
  // Each field has its own bits: multisampling bit 0, depth clip bit 1, fill mode bits 2 and 3,
  // cull mode bits 4 and 5. Fill 3, cull 3 and depth clip on give 12 + 48 + 2 = 62.
  return d.FillMode * 4 + d.CullMode * 16 + d.DepthClipEnable * 2 + d.MultisampleEnable;
}

bool IsKeepAlways(const D3D11_DEPTH_STENCILOP_DESC& face) {
  return face.StencilFailOp == D3D11_STENCIL_OP_KEEP && face.StencilDepthFailOp == D3D11_STENCIL_OP_KEEP &&
         face.StencilPassOp == D3D11_STENCIL_OP_KEEP && face.StencilFunc == D3D11_COMPARISON_ALWAYS;
}

int DepthStencilEntry(const D3D11_DEPTH_STENCIL_DESC& d) {
  // The stencil masks and faces are checked even though the stencil is off, because the index does
  // not carry them and objects in the table must match their description in full.
  const bool common = d.StencilEnable == 0 && d.StencilReadMask == 0xFF && d.StencilWriteMask == 0xFF &&
                      IsKeepAlways(d.FrontFace) && IsKeepAlways(d.BackFace) && IsSwitch(d.DepthEnable) &&
                      d.DepthFunc >= 0 && d.DepthFunc <= D3D11_COMPARISON_ALWAYS;
  if (!common) return -1;
  const int writeAll = d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? 1 : 0;
  // DepthFunc runs from 0 to 8, hence the factor 9. Function 4 with depth test and full writes on
  // gives 4 + 9 * 3 = 31; the highest entry is 35.
  return d.DepthFunc + 9 * (d.DepthEnable * 2 + writeAll);
}

// The state object for a description: the table's entry (made on first
// use) or, for an uncommon description, one of its own. Logs the failure
// with the place it happened and answers null.
template <typename Object, typename Desc, typename Create>
Object* ObjectFor(const Desc& desc, int entry, Object** table, int& owned, Create create,
                  const char16_t* ownedFailure, const char16_t* tableFailure) {
  // Cleared first so that a failure, or an object from the table, is never marked as the caller's
  // to release.
  owned = 0;
  if (entry >= 0) {
    if (table[entry] == nullptr && create(&desc, &table[entry]) != win32::S_OK) {
      // An empty entry makes the next request for this description try the creation again.
      table[entry] = nullptr;
      Log_Add(tableFailure);
      return nullptr;
    }
    return table[entry];
  }
  Object* object = nullptr;
  if (create(&desc, &object) != win32::S_OK) {
    Log_Add(ownedFailure);
    return nullptr;
  }
  // From here the binding holds the only record of this object, and ReleaseOwned has to release
  // it.
  owned = 1;
  return object;
}

// Sends the slots from first up to but not including end in one call. An empty run sends nothing,
// so callers need not test for one.
void SendSamplerRun(int first, int end) {
  if (end > first)
    GraphicsApi_ID3D11DeviceContext_PSSetSamplers(static_cast<UINT>(first), static_cast<UINT>(end - first),
                                                  &Cache().sampler[first]);
}

// The description of table blend entry mode x 2 + keep: every target takes
// the mode's row; keeping the destination alpha blends alpha as ZERO, ONE.
D3D11_BLEND_DESC TableBlendDesc(int mode, int keepDestAlpha) {
  // The braces zero the whole description. With IndependentBlendEnable off D3D11 uses only the
  // first target's row; the others are filled alike.
  D3D11_BLEND_DESC desc{};
  desc.AlphaToCoverageEnable = 0;
  desc.IndependentBlendEnable = 0;
  for (D3D11_RENDER_TARGET_BLEND_DESC& target : desc.RenderTarget) {
    target = g_D3D11BlendModeTable[mode].blend;
    if (keepDestAlpha) {
      target.SrcBlendAlpha = D3D11_BLEND_ZERO;
      target.DestBlendAlpha = D3D11_BLEND_ONE;
      target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    }
  }
  return desc;
}

// Releases the bound object only if the binding owns it. A table object is left alone, pointer
// included, since the table still holds it; the caller then overwrites or clears that pointer.
template <typename Object, typename Release>
void ReleaseOwned(Object*& bound, int& owned, Release release) {
  if (owned && bound != nullptr) release(bound);
  if (owned) bound = nullptr;
  owned = 0;
}

// Releases each object the table made and empties its entry, so the next use makes it anew.
// Bindings may still point at these objects, so the callers clear them first.
template <typename Object, int N, typename Release>
void ReleaseTable(Object* (&table)[N], Release release) {
  for (Object*& entry : table) {
    if (entry != nullptr) release(entry);
    entry = nullptr;
  }
}

}  // namespace

// Remakes the changed samplers and sends neighbouring ones together. With slots 0, 1 and 3
// changed, slot 2 sends the run 0 to 1 and slot 4 sends slot 3 alone. When forced, no slot ends
// the run and the whole range goes out in one call.
int Graphics_D3D11_StateCache_ApplySamplers() {
  D3D11StateCache& cache = Cache();
  if (!cache.samplerAnyChanged && g_D3D11StateForceSet == 0) return 0;
  BuildFilterNumbers();
  cache.samplerAnyChanged = 0;
  int runStart = 0;
  for (int slot = 0; slot < kD3D11SamplerSlots; ++slot) {
    // An unchanged slot closes the run before it, and the next run can start just behind it.
    if (!cache.samplerChanged[slot] && g_D3D11StateForceSet == 0) {
      SendSamplerRun(runStart, slot);
      runStart = slot + 1;
      continue;
    }
    cache.samplerChanged[slot] = 0;
    // The old object may still be bound on the device at this point; the D3D11 context keeps its
    // own reference to it until another is set.
    ReleaseOwned(cache.sampler[slot], cache.samplerOwned[slot], GraphicsApi_ID3D11SamplerState_Release);
    cache.sampler[slot] =
        ObjectFor(cache.samplerDesc[slot], SamplerEntry(cache.samplerDesc[slot]), cache.samplerTable,
                  cache.samplerOwned[slot], GraphicsApi_ID3D11Device_CreateSamplerState,
                  u"ID3D11SamplerState の作成に失敗しました　箇所１\n",
                  u"ID3D11SamplerState の作成に失敗しました　箇所２\n");
    if (cache.sampler[slot] == nullptr) {
      // The slots after it are still to be made at the next apply.
      cache.samplerAnyChanged = 1;
      return -1;
    }
  }
  SendSamplerRun(runStart, kD3D11SamplerSlots);
  return 0;
}

int Graphics_D3D11_StateCache_ApplyRasterizer() {
  D3D11StateCache& cache = Cache();
  if (!cache.rasterizerChanged && g_D3D11StateForceSet == 0) return 0;
  cache.rasterizerChanged = 0;
  // Must come before ObjectFor, which resets the owned flag and would lose track of an object made
  // for the previous description.
  ReleaseOwned(cache.rasterizer, cache.rasterizerOwned, GraphicsApi_ID3D11RasterizerState_Release);
  cache.rasterizer =
      ObjectFor(cache.rasterizerDesc, RasterizerEntry(cache.rasterizerDesc), cache.rasterizerTable,
                cache.rasterizerOwned, GraphicsApi_ID3D11Device_CreateRasterizerState,
                u"ID3D11RasterizerState の作成に失敗しました　箇所１\n",
                u"ID3D11RasterizerState の作成に失敗しました　箇所２\n");
  if (cache.rasterizer == nullptr) return -1;
  GraphicsApi_ID3D11DeviceContext_RSSetState(cache.rasterizer);
  return 0;
}

int Graphics_D3D11_StateCache_ApplyDepthStencil() {
  D3D11StateCache& cache = Cache();
  if (!cache.depthStencilChanged && g_D3D11StateForceSet == 0) return 0;
  cache.depthStencilChanged = 0;
  ReleaseOwned(cache.depthStencil, cache.depthStencilOwned, GraphicsApi_ID3D11DepthStencilState_Release);
  cache.depthStencil =
      ObjectFor(cache.depthStencilDesc, DepthStencilEntry(cache.depthStencilDesc), cache.depthStencilTable,
                cache.depthStencilOwned, GraphicsApi_ID3D11Device_CreateDepthStencilState,
                u"ID3D11DepthStencilState の作成に失敗しました　箇所１\n",
                u"ID3D11DepthStencilState の作成に失敗しました　箇所２\n");
  if (cache.depthStencil == nullptr) return -1;
  // The second argument is the stencil reference value. It has no effect with the table's states,
  // which all have the stencil off.
  GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(cache.depthStencil, 0);
  return 0;
}

int Graphics_D3D11_StateCache_ApplyBlend() {
  D3D11StateCache& cache = Cache();
  if (!cache.blendChanged && g_D3D11StateForceSet == 0) return 0;
  cache.blendChanged = 0;
  ReleaseOwned(cache.blend, cache.blendOwned, GraphicsApi_ID3D11BlendState_Release);
  // Any mode outside the table takes the custom description.
  const bool tableMode = cache.blendMode >= 0 && cache.blendMode < kD3D11BlendModeCount;
  // Reduced to 0 or 1 because it is added into the table index: mode 5 with the destination alpha
  // kept is entry 5 * 2 + 1 = 11.
  const int keep = cache.blendKeepDestAlpha != 0 ? 1 : 0;
  // A custom description is passed with entry -1, so it gets an object of its own even if it
  // equals a table row. blendKeepDestAlpha plays a part only for table modes.
  const D3D11_BLEND_DESC desc = tableMode ? TableBlendDesc(cache.blendMode, keep) : cache.blendDesc;
  cache.blend =
      ObjectFor(desc, tableMode ? cache.blendMode * 2 + keep : -1, cache.blendTable, cache.blendOwned,
                GraphicsApi_ID3D11Device_CreateBlendState, u"ID3D11BlendState の作成に失敗しました　箇所１\n",
                u"ID3D11BlendState の作成に失敗しました　箇所２\n");
  if (cache.blend == nullptr) return -1;
  const float noFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The blend factor is zero and the sample mask has all bits set, so no sample is masked out.
  GraphicsApi_ID3D11DeviceContext_OMSetBlendState(cache.blend, noFactor, 0xFFFFFFFFu);
  return 0;
}

void Graphics_D3D11_StateCache_ReleaseSamplers() {
  D3D11StateCache& cache = Cache();
  for (int slot = 0; slot < kD3D11SamplerSlots; ++slot) {
    // Objects made for a single slot are released here, while those from the table are released
    // once, by ReleaseTable below. Clearing the pointer by hand covers slots that held a table
    // object.
    ReleaseOwned(cache.sampler[slot], cache.samplerOwned[slot], GraphicsApi_ID3D11SamplerState_Release);
    cache.sampler[slot] = nullptr;
    // After this a slot is made again only when its description changes or the states are sent by
    // force.
    cache.samplerChanged[slot] = 0;
  }
  ReleaseTable(cache.samplerTable, GraphicsApi_ID3D11SamplerState_Release);
}

void Graphics_D3D11_StateCache_ReleaseRasterizers() {
  D3D11StateCache& cache = Cache();
  // The owned object goes first and the pointer is cleared before the table is emptied, so nothing
  // is released twice and no pointer to a released table object stays behind.
  ReleaseOwned(cache.rasterizer, cache.rasterizerOwned, GraphicsApi_ID3D11RasterizerState_Release);
  cache.rasterizer = nullptr;
  ReleaseTable(cache.rasterizerTable, GraphicsApi_ID3D11RasterizerState_Release);
}

void Graphics_D3D11_StateCache_ReleaseDepthStencils() {
  D3D11StateCache& cache = Cache();
  ReleaseOwned(cache.depthStencil, cache.depthStencilOwned, GraphicsApi_ID3D11DepthStencilState_Release);
  cache.depthStencil = nullptr;
  ReleaseTable(cache.depthStencilTable, GraphicsApi_ID3D11DepthStencilState_Release);
}

void Graphics_D3D11_StateCache_ReleaseBlends() {
  D3D11StateCache& cache = Cache();
  ReleaseOwned(cache.blend, cache.blendOwned, GraphicsApi_ID3D11BlendState_Release);
  cache.blend = nullptr;
  ReleaseTable(cache.blendTable, GraphicsApi_ID3D11BlendState_Release);
}

}  // namespace RuZiv
