#pragma once
// The bookkeeping of shader handle entries that every hardware back end
// shares: checking an entry, finding one by handle and kind, and keeping a
// copy of the code beside the device object. The device calls themselves
// come from the back end.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// A back end's device calls for shader objects.
struct ShaderDeviceCalls {
  // The device object of `kind` made from the code; null for a kind the
  // back end does not make or code the device refuses.
  void* (*make)(const void* code, int size, int kind, int loadingThread);
  // Releases a device object of `kind` (never called with null).
  void (*release)(int kind, void* object);
  // The log line when `make` gives nothing.
  const char16_t* (*failureText)(int kind);
  // The log line when the copy of the code cannot be allocated; null logs
  // nothing.
  const char16_t* noMemoryText;
};

// True when the entry belongs to a live shader handle.
bool Graphics_ShaderEntry_IsLive(const ShaderHandleEntry* shader);
// The live entry of the handle with that kind, after its pending job; null
// otherwise.
ShaderHandleEntry* Graphics_ShaderEntry_OfKind(ObjectHandle handle, int kind);
// Makes the creation's device object and keeps a copy of its code in the
// entry, in place of what it held; a loading thread's call does not wait
// for the handle's pending job; the given code is freed when asked, either
// way. 0; -1 for an entry that is no live shader handle, code the device
// refuses or no memory for the copy (logged by `calls`).
int Graphics_ShaderEntry_Create(const ShaderCreation& creation, const ShaderDeviceCalls& calls);
// Releases the entry's device object, if any, and clears it.
void Graphics_ShaderEntry_ReleaseObject(ShaderHandleEntry* shader, const ShaderDeviceCalls& calls);
// Makes the device object again from the code the entry keeps (after a
// device change); an entry that already has one or keeps no code is left
// alone, and one whose code the new device refuses stays without.
void Graphics_ShaderEntry_MakeObjectAgain(ShaderHandleEntry* shader, const ShaderDeviceCalls& calls);

}  // namespace RuZiv
