#pragma once
// Vertex and index buffer handles: the elements are written into the
// handle's system-memory copy and sent on to the device's buffer.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// Writes `count` elements from `data` at element `first` of the buffer.
// -1 (nothing written) for a handle that is no live buffer of that type,
// a negative first or count, elements beyond the capacity, or a device
// that refuses the data.
int Graphics_VertexBuffer_Upload(int first, const void* data, int count, ObjectHandle handle);
int Graphics_IndexBuffer_Upload(int first, const void* data, int count, ObjectHandle handle);

// The live buffer entry of that type (after its pending load), or null.
BufferHandleEntry* Graphics_Buffer_Lookup(ObjectHandle handle, int type);

}  // namespace RuZiv
