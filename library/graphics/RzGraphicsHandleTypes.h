#pragma once
// The handle types the graphics system owns while it runs: graphs,
// shaders, shader constant buffers, vertex and index buffers and shadow
// maps. Registered at its start, emptied and unregistered at its end.
//
// Buffers and shadow maps are not made yet: their entries hold only the
// handle header, and their callbacks have nothing to release.

#include "library/core/handles/RzHandle.h"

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
};
struct ShadowMapEntry {
  HandleEntryHeader header;
};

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
