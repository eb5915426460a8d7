#pragma once
// The handle types the graphics system owns while it runs: graphs,
// shaders, shader constant buffers, vertex and index buffers and shadow
// maps. Registered at its start, emptied and unregistered at its end.
//
// Shaders, buffers and shadow maps are not made yet: their entries hold
// only the handle header, and their callbacks have nothing to release.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

struct ShaderHandleEntry {
  HandleEntryHeader header;
};
struct ConstantBufferEntry {
  HandleEntryHeader header;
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
