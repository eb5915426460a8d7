#pragma once
// The handle types the graphics system owns while it runs: graphs,
// shaders, shader constant buffers, vertex and index buffers and shadow
// maps. Registered at its start, emptied and unregistered at its end.
//
// A shader keeps its code for the device reset. Nothing in the system
// creates buffers or shadow maps, but their records carry what the
// hardware back end keeps for them.

#include "library/core/handles/RzHandle.h"

namespace d3d11 {
class ID3D11Buffer;
class ID3D11DepthStencilView;
class ID3D11RenderTargetView;
class ID3D11ShaderResourceView;
class ID3D11Texture2D;
}  // namespace d3d11

namespace RuZiv {

struct D3D11ConstBufferInfo;

inline constexpr int kShaderKindVertex = 0;
inline constexpr int kShaderKindPixel = 1;
inline constexpr int kShaderKindGeometry = 2;

// A shader made from the caller's compiled code. The code is kept, so the
// back end can make the device object again after a device reset.
struct ShaderHandleEntry {
  HandleEntryHeader header;
  int kind;
  // The back end's shader object of that kind (null while there is none).
  void* deviceShader;
  // The kept code (Memory_Alloc), freed with the entry.
  unsigned char* code;
  int codeSize;
};
struct ConstantBufferEntry {
  HandleEntryHeader header;
  // The Direct3D 11 back end's record, deleted with the entry.
  D3D11ConstBufferInfo* d3d11Buffer;
};
struct BufferHandleEntry {
  HandleEntryHeader header;
  int elementSize;
  d3d11::ID3D11Buffer* buffer;
};
struct ShadowMapEntry {
  HandleEntryHeader header;
  // The depth values are kept as 16-bit floats, else as 16-bit integers.
  int floatFlag;
  // The GraphPixelFormat the back end chose for the depth values.
  int pixelFormat;
  // 0, 1, 2: 16-, 24- or 32-bit depth buffer.
  int depthFormatIndex;
  int width;
  int height;
  // Row-major.
  float viewProjection[4][4];
  // Depth bias factors: 0.002 and 0.0007 as made.
  float firstFactor;
  float secondFactor;
  d3d11::ID3D11Texture2D* texture;
  d3d11::ID3D11ShaderResourceView* resourceView;
  d3d11::ID3D11RenderTargetView* targetView;
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::ID3D11DepthStencilView* depthView;
};

// The entry of a live shadow-map handle, or null (waits for its pending job).
ShadowMapEntry* Graphics_ShadowMap_Lookup(ObjectHandle handle);

// Registers the six types in their fixed order. 0, or -1 when one could
// not be registered (those registered stay).
int Graphics_HandleTypes_Register();
// Deletes every graph and shadow map (with the graph caches between them),
// then the buffers, constant buffers and shaders.
void Graphics_HandleTypes_DeleteAll();
void Graphics_HandleTypes_Unregister();

int Graphics_Shader_OnCreate(HandleEntryHeader* entry);
int Graphics_Shader_OnDelete(HandleEntryHeader* entry);
int Graphics_ConstantBuffer_OnCreate(HandleEntryHeader* entry);
int Graphics_ConstantBuffer_OnDelete(HandleEntryHeader* entry);
int Graphics_Buffer_OnCreate(HandleEntryHeader* entry);
int Graphics_Buffer_OnDelete(HandleEntryHeader* entry);
int Graphics_ShadowMap_OnCreate(HandleEntryHeader* entry);
int Graphics_ShadowMap_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv
