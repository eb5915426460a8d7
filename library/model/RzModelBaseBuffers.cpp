/*
 * Classifies a base's triangle lists by their vertex needs and keeps the device buffers of a base
 * and its models in step. The renderer passes in its chunk work as a callback; the functions here
 * guard it with the base's built flag and then walk the base's linked list of models. Both
 * directions can be repeated: a second build or release returns 0 without calling the callback.
 */
#include "library/model/RzModelBaseBuffers.h"

#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

int Model_ListSkinClass(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int freeBoneClass) {
  switch (list.vertexType) {
    case 0:
      return base->copyDrawMode != 0 ? 1 : 0;
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return freeBoneClass;
    default:
      return -1;
  }
}

int Model_ListHasTangentFrame(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  // A list without a mesh, or with a material index out of range, counts as having no normal map.
  if (list.mesh == nullptr || list.mesh->materialIndex < 0 || list.mesh->materialIndex >= base->materialCount)
    return 0;
  return base->materials[list.mesh->materialIndex].normalMapCount != 0 ? 1 : 0;
}

int Model_CreateBaseBuffers(ObjectHandle handle, int flag, int async, ModelBaseChunkBuilder buildChunks) {
  ModelBaseHandleData* base = Model_LookupBase(handle);
  if (base == nullptr) return -1;
  if (base->deviceBuffersBuilt) return 0;
  if (!buildChunks(base, flag, async)) return -1;
  // Set only after success, so a failed build can be tried again.
  base->deviceBuffersBuilt = 1;
  for (ModelHandleData* model = base->firstModel; model != nullptr;) {
    ModelHandleData* next = model->next;
    if (model->header.asyncCount == 0) Model_Hardware_CreateModelBuffers(model->header.handle, async);
    model = next;
  }
  return 0;
}

int Model_ReleaseBaseBuffers(ObjectHandle handle, ModelBaseChunkDropper dropChunks) {
  ModelBaseHandleData* base = Model_LookupBase(handle);
  if (base == nullptr) return -1;
  if (!base->deviceBuffersBuilt) return 0;
  dropChunks(base, 0);
  base->deviceBuffersBuilt = 0;
  for (ModelHandleData* model = base->firstModel; model != nullptr;) {
    ModelHandleData* next = model->next;
    if (model->header.asyncCount == 0) Model_Hardware_ReleaseModelBuffers(model->header.handle);
    model = next;
  }
  return 0;
}

}  // namespace RuZiv
