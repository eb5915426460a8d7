#pragma once
// The seven standard constant buffers the back end's shaders read. Each
// has a memory copy that the state setters write into and a dirty flag;
// the upload sends a dirty copy whole and clears the flag. The device
// buffers are made on first upload and released with the device, while
// the memory copies live for the whole run, so the state survives a
// device reset and goes out again with the next re-send.

#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

struct D3D11ConstBufferInfo {
  // A multiple of 16.
  int size;
  d3d11::ID3D11Buffer* buffer;
  unsigned char* memory;
  int dirty;
  D3D11ConstBufferInfo* next;
  D3D11ConstBufferInfo* prev;
};

// Vertex slot 0 and pixel slot 0: lights, material and fog.
extern D3D11ConstBufferInfo* const g_D3D11CBCommon;
// Vertex slot 1: matrices and the vertex-colour switches.
extern D3D11ConstBufferInfo* const g_D3D11CBBase;
// Vertex slot 2: shadow-map matrices and the texture-coordinate transform.
extern D3D11ConstBufferInfo* const g_D3D11CBTexTransform;
// Vertex slot 3: the model renderer's.
extern D3D11ConstBufferInfo* const g_D3D11CBModel;
// Pixel slot 1: factor colour, alpha test, the 2D shader switches.
extern D3D11ConstBufferInfo* const g_D3D11CBPixelBase;
// Pixel slot 2: the shadow-map slots.
extern D3D11ConstBufferInfo* const g_D3D11CBShadowMap;
// Pixel slot 3: the image filters'.
extern D3D11ConstBufferInfo* const g_D3D11CBFilter;

// Byte offsets inside the buffers.
namespace d3d11_cb {
inline constexpr int kLightBlockBytes = 112;
inline constexpr int kLightKind = 0;
inline constexpr int kLightPosition = 16;
inline constexpr int kLightRangeSquared = 28;
inline constexpr int kLightDirection = 32;
inline constexpr int kLightFalloff = 44;
inline constexpr int kLightDiffuse = 48;
inline constexpr int kLightCosHalfOuter = 60;
inline constexpr int kLightSpecular = 64;
inline constexpr int kLightSpotFactor = 76;
inline constexpr int kLightAmbient = 80;
inline constexpr int kLightAttenuation = 96;
inline constexpr int kMaterialDiffuse = 672;
inline constexpr int kMaterialSpecular = 688;
inline constexpr int kAmbientTerm = 704;
inline constexpr int kMaterialPower = 720;
inline constexpr int kFogParam = 736;
inline constexpr int kFogColour = 752;

inline constexpr int kViewportMatrix = 0;
inline constexpr int kProjectionMatrix = 64;
inline constexpr int kViewMatrix = 128;
inline constexpr int kWorldMatrix = 176;
inline constexpr int kModelScalar = 224;
inline constexpr int kUseVertexDiffuse = 240;
inline constexpr int kUseVertexSpecular = 244;
inline constexpr int kSpecularOn = 248;

inline constexpr int kTextureTransform = 192;

inline constexpr int kFactorColour = 0;
inline constexpr int kModelPixelFlag = 16;
inline constexpr int kAlphaTestRef = 20;
inline constexpr int kAlphaTestMode = 32;
// The 2D drawing's switch, variant floats and opaque switch.
inline constexpr int k2DConstantsStart = 36;
inline constexpr int k2DConstantsEnd = 64;
// The front end's RGB constant: r, g, b / 255 and 0.
inline constexpr int kRgbConstant = 64;
}  // namespace d3d11_cb

// Copies `count` floats (or ints) into the memory copy and marks it dirty.
void Graphics_D3D11_ConstBuffer_WriteFloats(D3D11ConstBufferInfo* info, int offset, const float* values,
                                            int count);
void Graphics_D3D11_ConstBuffer_WriteInt(D3D11ConstBufferInfo* info, int offset, int value);
float Graphics_D3D11_ConstBuffer_ReadFloat(const D3D11ConstBufferInfo* info, int offset);
int Graphics_D3D11_ConstBuffer_ReadInt(const D3D11ConstBufferInfo* info, int offset);

// When the copy is dirty: sends it whole (making the device buffer first
// when there is none) and clears the dirty flag. 0, or -1 without a device
// or when the buffer cannot be made.
int Graphics_D3D11_ConstBufferInfo_Upload(D3D11ConstBufferInfo* info);
// Uploads every dirty standard buffer. 0, or -1 when one failed.
int Graphics_D3D11_ConstantBuffers_UploadDirty();
void Graphics_D3D11_ConstantBuffers_MarkAllDirty();
// Releases the device buffers; the memory copies stay.
int Graphics_D3D11_ConstantBuffers_Release();

// The record's device buffer (default usage, constant-buffer binding),
// linked into the list of buffers; `loadingThread` hands the device call
// to the main thread. 0, or -1 (logged) when the device refuses it.
int Graphics_D3D11_ConstBufferInfo_MakeBuffer(D3D11ConstBufferInfo* info, int loadingThread);
// Releases the device buffer (if any) and takes the record off the list.
void Graphics_D3D11_ConstBufferInfo_ReleaseBuffer(D3D11ConstBufferInfo* info);

}  // namespace RuZiv
