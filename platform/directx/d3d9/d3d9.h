#pragma once
// Direct3D 9, as far as the layer calls it so far: the Direct3D object, a
// device, the device's scene, sampler, render, material, viewport and
// render-target state, the present of swap chain 0, and textures (top level in real memory; managed and
// system-memory ones lock, default-pool ones are filled by UpdateTexture).
//
// While Direct3D 9 is unavailable (availability.h) Direct3DCreate9 returns
// null and Direct3DCreate9Ex answers D3DERR_NOTAVAILABLE. Available, both
// make an object whose devices draw with an OpenGL context of their own
// (d3d9_gl.h); where no context can be made, or its renderer is declined
// (hardware_context.h), CreateDevice answers D3DERR_NOTAVAILABLE, as for a
// HAL device on a machine without a GPU, and LastDeviceFailure says why;
// tests may ask for recording devices instead
// (UseRecordingDevices), which keep every value sent to them, and the order
// of the render-state and sampler-state calls, for RecordOf, and draw
// nothing.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace d3d9 {

using win32::BOOL;
using win32::DWORD;
using win32::HRESULT;
using win32::UINT;

inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr HRESULT D3DERR_DEVICELOST = win32::MakeHresult(0x88760868u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = win32::MakeHresult(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = win32::MakeHresult(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTFOUND = win32::MakeHresult(0x88760866u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = win32::MakeHresult(0x88760869u);
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = win32::MakeHresult(0x8876021Cu);

using D3DCOLOR = DWORD;
inline constexpr int D3DFMT_UNKNOWN = 0;
inline constexpr int D3DFMT_D16 = 80;
inline constexpr int D3DFMT_D32 = 71;
inline constexpr int D3DFMT_D24S8 = 75;
inline constexpr int D3DFMT_D24X8 = 77;
inline constexpr int D3DFMT_A8 = 28;
inline constexpr int D3DFMT_INDEX16 = 101;
inline constexpr int D3DFMT_INDEX32 = 102;
inline constexpr int D3DFMT_DXT1 = 0x31545844;  // the four characters "DXT1", first in the lowest byte
inline constexpr int D3DFMT_DXT2 = 0x32545844;
inline constexpr int D3DFMT_DXT3 = 0x33545844;
inline constexpr int D3DFMT_DXT4 = 0x34545844;
inline constexpr int D3DFMT_DXT5 = 0x35545844;
inline constexpr int D3DMULTISAMPLE_NONE = 0;

inline constexpr int D3DDEVTYPE_HAL = 1;
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
inline constexpr int D3DFMT_A8R8G8B8 = 21;
inline constexpr int D3DFMT_X8R8G8B8 = 22;
inline constexpr int D3DFMT_R5G6B5 = 23;
inline constexpr int D3DFMT_X1R5G5B5 = 24;
inline constexpr int D3DFMT_A1R5G5B5 = 25;
inline constexpr int D3DFMT_A4R4G4B4 = 26;
inline constexpr int D3DFMT_G16R16 = 34;
inline constexpr int D3DFMT_A16B16G16R16 = 36;
inline constexpr int D3DFMT_L8 = 50;
inline constexpr int D3DFMT_A8L8 = 51;
inline constexpr int D3DFMT_L16 = 81;
inline constexpr int D3DFMT_R16F = 111;
inline constexpr int D3DFMT_G16R16F = 112;
inline constexpr int D3DFMT_A16B16G16R16F = 113;
inline constexpr int D3DFMT_R32F = 114;
inline constexpr int D3DFMT_G32R32F = 115;
inline constexpr int D3DFMT_A32B32G32R32F = 116;
inline constexpr int D3DPOOL_DEFAULT = 0;
inline constexpr int D3DPOOL_MANAGED = 1;
inline constexpr int D3DPOOL_SYSTEMMEM = 2;
inline constexpr int D3DPOOL_SCRATCH = 3;
inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
inline constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x400;
inline constexpr DWORD D3DUSAGE_QUERY_VERTEXTEXTURE = 0x100000;
inline constexpr int D3DRTYPE_SURFACE = 1;
inline constexpr int D3DRTYPE_TEXTURE = 3;
inline constexpr int D3DRTYPE_VERTEXBUFFER = 6;
inline constexpr int D3DRTYPE_INDEXBUFFER = 7;
// Lock flags.
inline constexpr DWORD D3DLOCK_READONLY = 0x10;
inline constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;
// Clear flags.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;
// Primitive types.
inline constexpr int D3DPT_POINTLIST = 1;
inline constexpr int D3DPT_LINELIST = 2;
inline constexpr int D3DPT_LINESTRIP = 3;
inline constexpr int D3DPT_TRIANGLELIST = 4;
inline constexpr int D3DPT_TRIANGLESTRIP = 5;
inline constexpr int D3DPT_TRIANGLEFAN = 6;
// Flexible vertex format bits (the rest are in d3d9_fixed_states.h, with
// the fixed-function pipeline's render states, stage states and blend values).
inline constexpr DWORD D3DFVF_XYZB1 = 0x6;
inline constexpr DWORD D3DFVF_XYZB5 = 0xE;
inline constexpr DWORD D3DFVF_XYZW = 0x4002;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_TEX2 = 0x200;
// Vertex declaration types, methods and usages.
inline constexpr int D3DDECLTYPE_FLOAT1 = 0;
inline constexpr int D3DDECLTYPE_FLOAT2 = 1;
inline constexpr int D3DDECLTYPE_FLOAT3 = 2;
inline constexpr int D3DDECLTYPE_FLOAT4 = 3;
inline constexpr int D3DDECLTYPE_D3DCOLOR = 4;
inline constexpr int D3DDECLTYPE_UBYTE4 = 5;
inline constexpr int D3DDECLTYPE_SHORT2 = 6;
inline constexpr int D3DDECLTYPE_SHORT4 = 7;
inline constexpr int D3DDECLTYPE_UBYTE4N = 8;
inline constexpr int D3DDECLTYPE_SHORT2N = 9;
inline constexpr int D3DDECLTYPE_SHORT4N = 10;
inline constexpr int D3DDECLTYPE_USHORT2N = 11;
inline constexpr int D3DDECLTYPE_USHORT4N = 12;
inline constexpr int D3DDECLTYPE_FLOAT16_2 = 15;
inline constexpr int D3DDECLTYPE_FLOAT16_4 = 16;
inline constexpr int D3DDECLTYPE_UNUSED = 17;
inline constexpr int D3DDECLMETHOD_DEFAULT = 0;
inline constexpr int D3DDECLUSAGE_POSITION = 0;
inline constexpr int D3DDECLUSAGE_BLENDWEIGHT = 1;
inline constexpr int D3DDECLUSAGE_BLENDINDICES = 2;
inline constexpr int D3DDECLUSAGE_NORMAL = 3;
inline constexpr int D3DDECLUSAGE_PSIZE = 4;
inline constexpr int D3DDECLUSAGE_TEXCOORD = 5;
inline constexpr int D3DDECLUSAGE_TANGENT = 6;
inline constexpr int D3DDECLUSAGE_BINORMAL = 7;
inline constexpr int D3DDECLUSAGE_POSITIONT = 9;
inline constexpr int D3DDECLUSAGE_COLOR = 10;
inline constexpr int D3DDECLUSAGE_FOG = 11;
// Transform states (D3DTS_WORLDMATRIX(n) is 256 + n).
inline constexpr int D3DTS_VIEW = 2;
inline constexpr int D3DTS_PROJECTION = 3;
inline constexpr int D3DTS_TEXTURE0 = 16;
inline constexpr int D3DTS_WORLD = 256;
// The stand-in's largest texture side (a common Direct3D 9 limit).
inline constexpr UINT kStandInMaxTextureSize = 4096;
inline constexpr int D3DSWAPEFFECT_DISCARD = 1;
inline constexpr int D3DSWAPEFFECT_COPY = 3;
inline constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x1;
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
inline constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
inline constexpr int D3DBACKBUFFER_TYPE_MONO = 0;

// Sampler states and their values.
inline constexpr DWORD D3DSAMP_ADDRESSU = 1;
inline constexpr DWORD D3DSAMP_ADDRESSV = 2;
inline constexpr DWORD D3DSAMP_ADDRESSW = 3;
inline constexpr DWORD D3DSAMP_MAGFILTER = 5;
inline constexpr DWORD D3DSAMP_MINFILTER = 6;
inline constexpr DWORD D3DSAMP_MIPFILTER = 7;
inline constexpr DWORD D3DTEXF_NONE = 0;
inline constexpr DWORD D3DTEXF_POINT = 1;
inline constexpr DWORD D3DTEXF_LINEAR = 2;
inline constexpr DWORD D3DTEXF_ANISOTROPIC = 3;
inline constexpr DWORD D3DSAMP_BORDERCOLOR = 4;
inline constexpr DWORD D3DSAMP_MIPMAPLODBIAS = 8;
inline constexpr DWORD D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr DWORD D3DSAMP_MAXANISOTROPY = 10;
inline constexpr DWORD D3DTADDRESS_WRAP = 1;
inline constexpr DWORD D3DTADDRESS_MIRROR = 2;
inline constexpr DWORD D3DTADDRESS_CLAMP = 3;
inline constexpr DWORD D3DTADDRESS_BORDER = 4;
inline constexpr DWORD D3DTADDRESS_MIRRORONCE = 5;
inline constexpr DWORD D3DVERTEXTEXTURESAMPLER0 = 257;

// Render states.
inline constexpr DWORD D3DRS_FILLMODE = 8;
inline constexpr DWORD D3DRS_SHADEMODE = 9;
inline constexpr DWORD D3DRS_CULLMODE = 22;
inline constexpr DWORD D3DRS_DITHERENABLE = 26;
inline constexpr DWORD D3DRS_FOGENABLE = 28;
inline constexpr DWORD D3DRS_SPECULARENABLE = 29;
inline constexpr DWORD D3DRS_FOGCOLOR = 34;
inline constexpr DWORD D3DRS_FOGSTART = 36;
inline constexpr DWORD D3DRS_FOGEND = 37;
inline constexpr DWORD D3DRS_STENCILENABLE = 52;
inline constexpr DWORD D3DRS_STENCILFAIL = 53;
inline constexpr DWORD D3DRS_STENCILZFAIL = 54;
inline constexpr DWORD D3DRS_STENCILPASS = 55;
inline constexpr DWORD D3DRS_STENCILFUNC = 56;
inline constexpr DWORD D3DRS_STENCILREF = 57;
inline constexpr DWORD D3DRS_STENCILMASK = 58;
inline constexpr DWORD D3DRS_STENCILWRITEMASK = 59;
inline constexpr DWORD D3DRS_CLIPPING = 136;
inline constexpr DWORD D3DRS_LIGHTING = 137;
inline constexpr DWORD D3DRS_CLIPPLANEENABLE = 152;
inline constexpr DWORD D3DRS_COLORWRITEENABLE = 168;
inline constexpr DWORD D3DRS_SCISSORTESTENABLE = 174;
inline constexpr DWORD D3DRS_BLENDFACTOR = 193;
// Their values.
inline constexpr DWORD D3DFILL_POINT = 1;
inline constexpr DWORD D3DFILL_WIREFRAME = 2;
inline constexpr DWORD D3DFILL_SOLID = 3;
inline constexpr DWORD D3DCULL_NONE = 1;
inline constexpr DWORD D3DCULL_CW = 2;
inline constexpr DWORD D3DCULL_CCW = 3;
inline constexpr DWORD D3DBLEND_BOTHSRCALPHA = 12;
inline constexpr DWORD D3DBLEND_BOTHINVSRCALPHA = 13;
inline constexpr DWORD D3DSTENCILOP_KEEP = 1;
inline constexpr DWORD D3DSTENCILOP_ZERO = 2;
inline constexpr DWORD D3DSTENCILOP_REPLACE = 3;
inline constexpr DWORD D3DSTENCILOP_INCRSAT = 4;
inline constexpr DWORD D3DSTENCILOP_DECRSAT = 5;
inline constexpr DWORD D3DSTENCILOP_INVERT = 6;
inline constexpr DWORD D3DSTENCILOP_INCR = 7;
inline constexpr DWORD D3DSTENCILOP_DECR = 8;
inline constexpr DWORD D3DRS_FOGVERTEXMODE = 140;
inline constexpr DWORD D3DRS_NORMALIZENORMALS = 143;
inline constexpr DWORD D3DRS_AMBIENTMATERIALSOURCE = 147;

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  int Format;
};

inline constexpr int D3DSCANLINEORDERING_PROGRESSIVE = 1;

// The full-screen mode a 9Ex device is made in.
struct D3DDISPLAYMODEEX {
  UINT Size;
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  int Format;
  int ScanLineOrdering;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  int BackBufferFormat;
  UINT BackBufferCount;
  int MultiSampleType;
  DWORD MultiSampleQuality;
  int SwapEffect;
  win32::HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  int AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DCOLORVALUE {
  float r;
  float g;
  float b;
  float a;
};

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};

struct D3DVIEWPORT9 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

struct D3DLOCKED_RECT {
  int Pitch;
  void* pBits;
};

struct D3DSURFACE_DESC {
  int Format;
  int Type;
  DWORD Usage;
  int Pool;
  int MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

struct D3DRECT {
  int x1;
  int y1;
  int x2;
  int y2;
};

struct D3DMATRIX {
  float m[4][4];
};

struct D3DVECTOR {
  float x;
  float y;
  float z;
};

struct D3DLIGHT9 {
  int Type;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range;
  float Falloff;
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  float Theta;
  float Phi;
};

struct D3DVERTEXELEMENT9 {
  std::uint16_t Stream;
  std::uint16_t Offset;
  std::uint8_t Type;
  std::uint8_t Method;
  std::uint8_t Usage;
  std::uint8_t UsageIndex;
};

// Capability bits the drawing device reports.
inline constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
inline constexpr DWORD D3DPMISCCAPS_COLORWRITEENABLE = 0x80;
inline constexpr DWORD D3DPMISCCAPS_TSSARGTEMP = 0x400;
inline constexpr DWORD D3DPMISCCAPS_BLENDOP = 0x800;
inline constexpr DWORD D3DPMISCCAPS_SEPARATEALPHABLEND = 0x20000;
inline constexpr DWORD D3DPRASTERCAPS_SCISSORTEST = 0x1000000;
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
inline constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x20;
inline constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
inline constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x800;
inline constexpr DWORD D3DPTEXTURECAPS_VOLUMEMAP = 0x2000;
inline constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x4000;
inline constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x100;
inline constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x200;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x10000;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x20000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x1000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000;
inline constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x1;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x2;
inline constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x4;
inline constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x8;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRRORONCE = 0x20;
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | major << 8 | minor; }
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | major << 8 | minor; }

// The capability fields the layer reads so far.
struct D3DCAPS9 {
  int DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxAnisotropy;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD MaxActiveLights;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  DWORD NumSimultaneousRTs;
  // The filters StretchRect can scale with (D3DPTFILTERCAPS_ values).
  DWORD StretchRectFilterCaps;
  DWORD MaxVolumeExtent;
};

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  win32::LARGE_INTEGER DriverVersion;
  DWORD VendorId;
  DWORD DeviceId;
  DWORD SubSysId;
  DWORD Revision;
  win32::GUID DeviceIdentifier;
  DWORD WHQLLevel;
};

class IDirect3DSurface9 : public win32::IUnknown {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;

 protected:
  ~IDirect3DSurface9() = default;
};

// What every kind of texture is to SetTexture and UpdateTexture.
class IDirect3DBaseTexture9 : public win32::IUnknown {
 protected:
  ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  // Managed and system-memory textures, level 0 only; null rect = all.
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
  // Level 0 as a surface (of the texture's size and format, not lockable).
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  // The drawing device's textures have every level they were made with;
  // other textures answer D3DERR_NOTAVAILABLE.
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    (void)level;
    (void)desc;
    return D3DERR_NOTAVAILABLE;
  }
  virtual DWORD GetLevelCount() { return 1; }

 protected:
  ~IDirect3DTexture9() = default;
};

// Six faces (D3DCUBEMAP_FACE_POSITIVE_X = 0 to NEGATIVE_Z = 5) of the same
// levels; the drawing device makes them, the recording one does not.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetCubeMapSurface(int face, UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(int face, UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(int face, UINT level) = 0;

 protected:
  ~IDirect3DCubeTexture9() = default;
};

// A box of texels: right, bottom and back exclusive.
struct D3DBOX {
  UINT Left, Top, Right, Bottom, Front, Back;
};
struct D3DLOCKED_BOX {
  int RowPitch;
  int SlicePitch;
  void* pBits;
};

// Slices of the same levels, sampled by three coordinates; the drawing
// device makes them (managed and system-memory ones lock), the recording
// one does not.
class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  // Null box = the whole level.
  virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT UnlockBox(UINT level) = 0;
  virtual DWORD GetLevelCount() = 0;

 protected:
  ~IDirect3DVolumeTexture9() = default;
};

class IDirect3DVertexBuffer9 : public win32::IUnknown {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public win32::IUnknown {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DVertexDeclaration9 : public win32::IUnknown {
 protected:
  ~IDirect3DVertexDeclaration9() = default;
};
class IDirect3DVertexShader9 : public win32::IUnknown {
 protected:
  ~IDirect3DVertexShader9() = default;
};
class IDirect3DPixelShader9 : public win32::IUnknown {
 protected:
  ~IDirect3DPixelShader9() = default;
};
class IDirect3DSwapChain9 : public win32::IUnknown {
 public:
  // The device's Present, through the chain.
  virtual HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                          const void* dirtyRegion, DWORD flags) {
    (void)source;
    (void)destination;
    (void)window;
    (void)dirtyRegion;
    (void)flags;
    return D3DERR_NOTAVAILABLE;
  }

 protected:
  ~IDirect3DSwapChain9() = default;
};

class IDirect3DDevice9 : public win32::IUnknown {
 public:
  // Sides up to kStandInMaxTextureSize, formats of the list above.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, int format, int pool,
                                IDirect3DTexture9** texture, void* sharedHandle) = 0;
  // The areas of a system-memory texture locked since its last update
  // into a default-pool one of the same size and format (top level).
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) = 0;
  // S_OK, or D3DERR_DEVICELOST after SetDeviceLost.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, int type, IDirect3DSurface9** surface) = 0;
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
  virtual HRESULT SetRenderState(DWORD state, DWORD value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value) = 0;
  // D3DERR_INVALIDCALL for a scene begun twice or ended without beginning.
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT SetDialogBoxMode(BOOL enable) = 0;
  // Presents swap chain 0: the source rectangle of the back buffer (null:
  // all of it) into the destination rectangle of the window's client area
  // (null: all of it); a null window is the device window. D3DERR_DEVICELOST
  // while the device is lost (nothing is shown).
  virtual HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                          const void* dirtyRegion) = 0;

  // Capabilities: textures up to kStandInMaxTextureSize, no shaders.
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  // Swap chain 0 only.
  virtual HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** chain) = 0;

  // What the recording device does not make answers D3DERR_NOTAVAILABLE.
  virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, int format,
                                      int pool, IDirect3DVolumeTexture9** texture, void* sharedHandle) = 0;
  virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, int format, int pool,
                                    IDirect3DCubeTexture9** texture, void* sharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, IDirect3DVertexBuffer9** buffer,
                                     void* sharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, int format, int pool, IDirect3DIndexBuffer9** buffer,
                                    void* sharedHandle) = 0;
  virtual HRESULT CreateRenderTarget(UINT width, UINT height, int format, int multiSample, DWORD quality,
                                     BOOL lockable, IDirect3DSurface9** surface, void* sharedHandle) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, int format, int multiSample, DWORD quality,
                                            BOOL discard, IDirect3DSurface9** surface, void* sharedHandle) = 0;
  virtual HRESULT UpdateSurface(IDirect3DSurface9* source, const win32::RECT* sourceRect,
                                IDirect3DSurface9* destination, const win32::POINT* destinationPoint) = 0;
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* source, const win32::RECT* sourceRect,
                              IDirect3DSurface9* destination, const win32::RECT* destinationRect, int filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect, D3DCOLOR colour) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, int format, int pool,
                                              IDirect3DSurface9** surface, void* sharedHandle) = 0;
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
  // D3DERR_NOTFOUND: the recording device keeps no depth buffer (the ones
  // it makes only describe themselves).
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
  // The calls below are accepted (S_OK) and not kept.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) = 0;
  virtual HRESULT SetTransform(int state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) = 0;
  virtual HRESULT SetScissorRect(const win32::RECT* rect) = 0;
  virtual HRESULT DrawIndexedPrimitive(int type, int baseVertex, UINT minVertex, UINT vertexCount, UINT startIndex,
                                       UINT primitiveCount) = 0;
  virtual HRESULT DrawPrimitiveUP(int type, UINT primitiveCount, const void* vertices, UINT stride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(int type, UINT minVertex, UINT vertexCount, UINT primitiveCount,
                                         const void* indices, int indexFormat, const void* vertices,
                                         UINT stride) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) = 0;
  virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;

  // What only the drawing device does; a device that does not draw
  // answers D3DERR_NOTAVAILABLE.
  // Makes the swap chain anew with these parameters. Refused
  // (D3DERR_INVALIDCALL) while a default-pool resource made by the
  // caller is still alive; D3DERR_DEVICELOST while the loss lasts.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) {
    (void)parameters;
    return D3DERR_NOTAVAILABLE;
  }
  virtual HRESULT DrawPrimitive(int type, UINT startVertex, UINT primitiveCount) {
    (void)type;
    (void)startVertex;
    (void)primitiveCount;
    return D3DERR_NOTAVAILABLE;
  }
  virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (surface != nullptr) *surface = nullptr;
    (void)index;
    return D3DERR_NOTAVAILABLE;
  }
  // A user clip plane: a, b, c, d of a x + b y + c z + d w >= 0, in
  // world space for the fixed-function pipeline, clip space for shaders.
  virtual HRESULT SetClipPlane(DWORD index, const float* plane) {
    (void)index;
    (void)plane;
    return D3DERR_NOTAVAILABLE;
  }

 protected:
  ~IDirect3DDevice9() = default;
};

// The 9Ex device: the same device, with the frame latency of its present.
class IDirect3DDevice9Ex : public IDirect3DDevice9 {
 public:
  virtual HRESULT SetMaximumFrameLatency(UINT maxLatency) {
    (void)maxLatency;
    return win32::S_OK;
  }

 protected:
  ~IDirect3DDevice9Ex() = default;
};

class IDirect3D9 : public win32::IUnknown {
 public:
  // The primary display's desktop mode (adapter 0 only).
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT CreateDevice(UINT adapter, int deviceType, win32::HWND focusWindow, DWORD behaviourFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
  // Adapter 0 only: the description names the stand-in.
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
  // The texture formats of the list above, as textures; D3DERR_NOTAVAILABLE
  // for others.
  virtual HRESULT CheckDeviceFormat(UINT adapter, int deviceType, int adapterFormat, DWORD usage, int resourceType,
                                    int checkFormat) = 0;
  virtual HRESULT CheckDepthStencilMatch(UINT adapter, int deviceType, int adapterFormat, int renderTargetFormat,
                                         int depthStencilFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, int deviceType, D3DCAPS9* caps) = 0;
  // The primary display's monitor.
  virtual win32::HMONITOR GetAdapterMonitor(UINT adapter) = 0;
  // D3DMULTISAMPLE_NONE and, for the drawing device's formats,
  // OffersMultisampleType's types (1 quality level each); the recording
  // device takes only D3DMULTISAMPLE_NONE.
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, int deviceType, int format, BOOL windowed,
                                             int multiSampleType, DWORD* qualityLevels) = 0;
  // The adapters are SDL's displays; their modes SDL's, in X8R8G8B8
  // (32-bit modes) and R5G6B5 (16-bit ones). An object that does not draw
  // has one adapter without a mode list.
  virtual UINT GetAdapterCount() { return 1; }
  virtual UINT GetAdapterModeCount(UINT adapter, int format) {
    (void)adapter;
    (void)format;
    return 0;
  }
  virtual HRESULT EnumAdapterModes(UINT adapter, int format, UINT mode, D3DDISPLAYMODE* displayMode) {
    (void)adapter;
    (void)format;
    (void)mode;
    (void)displayMode;
    return D3DERR_NOTAVAILABLE;
  }

 protected:
  ~IDirect3D9() = default;
};

class IDirect3D9Ex : public IDirect3D9 {
 public:
  // CreateDevice for a 9Ex device; `fullScreenMode` is null for a window.
  // D3DERR_NOTAVAILABLE while FailExDevices is on.
  virtual HRESULT CreateDeviceEx(UINT adapter, int deviceType, win32::HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullScreenMode,
                                 IDirect3DDevice9Ex** device) = 0;

 protected:
  ~IDirect3D9Ex() = default;
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);
HRESULT Direct3DCreate9Ex(UINT sdkVersion, IDirect3D9Ex** object);

// One LockRect of a texture (rect all zero when the whole level).
struct TextureLock {
  const void* texture = nullptr;
  win32::RECT rect{};
};

// One Present call and its answer.
struct PresentCall {
  bool hasSource = false;
  win32::RECT source{};
  bool hasDestination = false;
  win32::RECT destination{};
  win32::HWND window = nullptr;
  HRESULT result = 0;
};

// One Set...ShaderConstant call: file 0-2 vertex float, integer, boolean;
// 3-5 pixel float, integer, boolean.
struct ConstantCall {
  int file = 0;
  UINT start = 0;
  UINT count = 0;
};
inline constexpr int kConstantFiles = 6;
// Registers of each constant file and the bytes of one register.
inline constexpr UINT kConstantRegisters[kConstantFiles] = {256, 16, 16, 224, 16, 16};
inline constexpr UINT kConstantRegisterBytes[kConstantFiles] = {16, 16, 4, 16, 16, 4};

// One call that binds a piece of the pipeline: "SetVertexDeclaration",
// "SetFVF", "SetVertexShader", "SetPixelShader", "SetStreamSource" (value:
// the stride) or "SetIndices", with the object bound (null to unbind).
struct PipelineCall {
  std::string method;
  const void* object = nullptr;
  DWORD value = 0;
};

// One DrawPrimitiveUP of a recording device (also in the pipeline calls as
// "DrawPrimitiveUP" with the vertices and the primitive count).
struct DrawCall {
  int type = 0;
  UINT primitiveCount = 0;
  const void* vertices = nullptr;
  UINT stride = 0;
};

// One vertex (index false) or index buffer a recording device made, with
// its creation arguments (format: the vertex format code, or the index
// format).
struct BufferCreation {
  const void* buffer = nullptr;
  bool index = false;
  UINT length = 0;
  DWORD usage = 0;
  DWORD format = 0;
  int pool = 0;
};
// One Lock of a recording device's buffer, as asked (size 0: the rest).
struct BufferLock {
  const void* buffer = nullptr;
  UINT offset = 0;
  UINT size = 0;
  DWORD flags = 0;
};
// One DrawIndexedPrimitive of a recording device (also in the pipeline
// calls as "DrawIndexedPrimitive" with the primitive count).
struct IndexedDrawCall {
  int type = 0;
  int baseVertex = 0;
  UINT minIndex = 0;
  UINT vertexCount = 0;
  UINT startIndex = 0;
  UINT primitiveCount = 0;
};

// What a recording device was sent.
struct DeviceRecord {
  std::vector<TextureLock> textureLocks;
  // (source, destination) of every UpdateTexture.
  std::vector<std::pair<const void*, const void*>> textureUpdates;
  std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;  // (sampler, type) -> value
  std::map<DWORD, DWORD> renderStates;
  // Every SetRenderState and SetSamplerState in call order: (0, state,
  // value) and (sampler + 1, type, value).
  std::vector<std::vector<DWORD>> stateCalls;
  D3DMATERIAL9 material{};
  int materialSets = 0;
  // The last matrix per transform state, the last light per index, the
  // last switch per light, and how many SetLight/LightEnable calls came.
  std::map<int, D3DMATRIX> transforms;
  // The transform state of every SetTransform, in order.
  std::vector<int> transformCalls;
  std::map<DWORD, D3DLIGHT9> lights;
  std::map<DWORD, BOOL> lightEnables;
  int lightSets = 0;
  int lightEnableCalls = 0;
  D3DVIEWPORT9 viewport{};
  int viewportSets = 0;
  const void* renderTarget0 = nullptr;
  const void* backBuffer = nullptr;
  win32::RECT scissorRect{};
  int scissorSets = 0;
  // The shader-constant register files as the device holds them (bytes;
  // a file stays empty, meaning all zero, until its first call) and every
  // constant call in order.
  std::vector<std::uint8_t> constants[kConstantFiles];
  std::vector<ConstantCall> constantCalls;
  std::vector<PipelineCall> pipelineCalls;
  std::vector<DrawCall> draws;
  std::vector<IndexedDrawCall> indexedDraws;
  std::vector<BufferCreation> bufferCreations;
  std::vector<BufferLock> bufferLocks;
  int bufferUnlocks = 0;
  // Every SetTextureStageState (stage, type, value) and SetTexture (stage or
  // vertex sampler, texture) in call order.
  std::vector<std::vector<DWORD>> stageStateCalls;
  std::vector<std::pair<DWORD, const void*>> textureCalls;
  int beginScenes = 0;
  int endScenes = 0;
  bool sceneOpen = false;
  int dialogBoxModeCalls = 0;
  BOOL dialogBoxMode = 0;
  std::vector<PresentCall> presents;
  D3DPRESENT_PARAMETERS parameters{};
  DWORD behaviourFlags = 0;
};
DeviceRecord RecordOf(IDirect3DDevice9* device);
// The top level of a texture, its pitch and its pool (a drawing device's
// as it is now, read back from OpenGL where it lives there).
const std::uint8_t* TextureMemory(IDirect3DTexture9* texture, int* pitch, int* pool = nullptr);
// Makes a device lost (or not). A recording device's TestCooperativeLevel
// answers D3DERR_DEVICELOST while it is lost and S_OK after. A drawing
// device's answers D3DERR_DEVICELOST while it is lost, then
// D3DERR_DEVICENOTRESET until a Reset; its draws and presents do nothing
// in between.
void SetDeviceLost(IDirect3DDevice9* device, bool lost);

// Tests: Direct3DCreate9 and Direct3DCreate9Ex make recording devices
// (no context, nothing drawn) instead of drawing ones.
void UseRecordingDevices(bool recording);
// What the drawing device says it can do: today's card, or an old one
// without programmable shaders (its draws take the fixed-function path,
// and shader creation is refused).
enum class CapsProfile { Current, FixedFunctionOnly };
void SetCapsProfile(CapsProfile profile);
D3DCAPS9 CapsOf(CapsProfile profile);
// Tests: the adapter and the drawing devices report no
// D3DPMISCCAPS_BLENDOP, and drawing devices blend by addition whatever
// D3DRS_BLENDOP and D3DRS_BLENDOPALPHA say, as a card without blend
// operations does.
void TakeAwayBlendOperations(bool takenAway);
// The multisample types the drawing device makes surfaces of: 2 and 4
// samples a pixel (what every OpenGL 3.3 driver offers), one quality level
// each.
bool OffersMultisampleType(int type);
// Tests: the adapter's caps (IDirect3D9::GetDeviceCaps) report this
// pixel-shader version, as a card of an older shader model would; the
// device still draws with its profile. 0: the profile's own.
void ReportPixelShaderVersion(DWORD version);
// Tests: CheckDeviceFormat answers D3DERR_NOTAVAILABLE for `format` (any
// usage), as an adapter that lacks it would.
void TakeAwayFormat(int format);
// Tests: CreateDeviceEx fails, as on a system whose driver has no 9Ex.
void FailExDevices(bool fail);
// Tests: drawing devices put lines (lists and strips) this many pixels
// further right (negative: left), as a card that ends lines elsewhere
// would.
void ShiftLines(float pixels);
// A recording device's buffers hold what was written through their locks:
// their bytes (null for a null buffer), and how many are alive in the
// process. Tests: the next `afterSuccesses` buffer creations of recording
// devices succeed and the rest fail (negative: none fails).
const std::uint8_t* RecordingBufferMemory(const IDirect3DVertexBuffer9* buffer);
const std::uint8_t* RecordingBufferMemory(const IDirect3DIndexBuffer9* buffer);
int RecordingBuffersAlive();
void FailBufferCreations(int afterSuccesses);
// Tests: recording devices make vertex and pixel shaders (else they refuse
// them, as a device without programmable shaders would). The code a
// recording device's shader was made from (`pixel`: a pixel shader), and
// how many such shaders are alive in the process.
void MakeRecordingShaders(bool make);
const std::string* RecordingShaderCode(const void* shader, bool pixel);
int RecordingShadersAlive();
// Back to drawing devices with the current profile, every format and the
// blend operations offered and 9Ex devices made.
void RestoreDeviceSwitches();
// Why the last device creation failed (one line), empty after a success.
std::string LastDeviceFailure();

// The lives of devices and of what drawing devices make in the default
// pool, in order, across all devices of the process: "CreateDevice",
// "ReleaseDevice" (recording devices too), "Reset", "CreateTexture",
// "ReleaseTexture", "CreateRenderTarget", "CreateDepthStencilSurface",
// "ReleaseSurface", "CreateVertexBuffer", "ReleaseVertexBuffer",
// "CreateIndexBuffer", "ReleaseIndexBuffer" (default pool only; managed and
// system-memory resources survive a reset and are not listed). Tests read
// and clear it.
std::vector<std::string> DeviceLifeLog();
void ClearDeviceLifeLog();

}  // namespace d3d9
