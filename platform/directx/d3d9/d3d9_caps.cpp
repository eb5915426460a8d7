// What the drawing Direct3D 9 device says it can do, by profile.

#include "platform/directx/d3d9/d3d9.h"

#include <atomic>

namespace d3d9 {

namespace {

// Atomic, so one thread may flip it while another is asking for caps.
std::atomic<bool> g_blendOperationsTakenAway{false};

}  // namespace

// Affects later CapsOf calls only; a D3DCAPS9 already handed out keeps its bits.
void TakeAwayBlendOperations(bool takenAway) { g_blendOperationsTakenAway = takenAway; }

// Starts from an all-zero structure, so a capability not set below is reported as absent. The
// values both profiles share come first, then the fixed-function profile returns early and the
// other one raises or extends them.
D3DCAPS9 CapsOf(CapsProfile profile) {
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE;
  // Tested before the profiles part, so taking the operations away holds for both.
  if (!g_blendOperationsTakenAway) caps.PrimitiveMiscCaps |= D3DPMISCCAPS_BLENDOP;
  caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
  caps.TextureCaps =
      D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                           D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                            D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_MIRRORONCE;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxActiveLights = 8;
  caps.MaxAnisotropy = 1;
  // Point filtering is the shared base; the linear bits are added further down for the shader
  // profile alone.
  caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
  if (profile == CapsProfile::FixedFunctionOnly) {
    // A card of the fixed-function days: two textures a pass, no shaders,
    // one target, no separate alpha blend, no filtered stretch.
    caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
    caps.MaxVolumeExtent = 256;
    caps.MaxTextureBlendStages = 2;
    caps.MaxSimultaneousTextures = 2;
    caps.MaxStreams = 1;
    caps.NumSimultaneousRTs = 1;
    // Leaving here keeps both shader versions and MaxVertexShaderConst at 0, MaxAnisotropy at 1
    // and the separate alpha blend bit clear.
    return caps;
  }
  // Sizes every OpenGL 3.3 driver the stand-in meets offers.
  caps.PrimitiveMiscCaps |= D3DPMISCCAPS_SEPARATEALPHABLEND;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
  caps.MaxVolumeExtent = 2048;
  caps.MaxAnisotropy = 16;
  caps.StretchRectFilterCaps |= D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
  caps.MaxTextureBlendStages = 8;
  caps.MaxSimultaneousTextures = 8;
  caps.MaxStreams = 16;
  caps.NumSimultaneousRTs = 4;
  // The macro packs a tag above the version, giving 0xFFFE0300 here and 0xFFFF0300 for the pixel
  // version, so compare these fields with the same macros and not with plain numbers.
  caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps.MaxVertexShaderConst = 256;
  caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
  return caps;
}

// Only 2 and 4 samples pass; 0 (D3DMULTISAMPLE_NONE) gives false too.
bool OffersMultisampleType(int type) { return type == 2 || type == 4; }

}  // namespace d3d9
