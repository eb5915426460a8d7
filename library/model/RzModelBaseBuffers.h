#pragma once
// The parts of building and releasing a base's device buffers that every
// renderer shares: which skin class and tangent frame a triangle list's
// vertices get, and the handling around a renderer's own chunk work (the
// built flag, and the buffers of the base's models built or released
// after the base's).

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// 0 rigid, 1 up to four bones (and rigid lists of a copy-draw base), 2 up
// to eight bones; `freeBoneClass` for free-bone lists (type 3), -1 for any
// other type.
int Model_ListSkinClass(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int freeBoneClass);
// 1 when the list's mesh's material has a normal map.
int Model_ListHasTangentFrame(const ModelBaseHandleData* base, const ModelBaseTriangleList& list);

// A renderer's whole chunk work for a base (placing, creating, filling,
// finishing); false when it failed, having dropped what it had made.
using ModelBaseChunkBuilder = bool (*)(ModelBaseHandleData* base, int flag, int async);
// A renderer's release of every chunk of a base.
using ModelBaseChunkDropper = void (*)(ModelBaseHandleData* base, int async);

// Builds the base's chunks once, then the buffers of its models that are
// not being loaded. 0; -1 for a bad handle or when building failed.
int Model_CreateBaseBuffers(ObjectHandle handle, int flag, int async, ModelBaseChunkBuilder buildChunks);
// Releases the base's chunks when built, then the buffers of its models
// that are not being loaded. 0; -1 for a bad handle.
int Model_ReleaseBaseBuffers(ObjectHandle handle, ModelBaseChunkDropper dropChunks);

}  // namespace RuZiv
