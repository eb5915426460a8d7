// Releasing a base and a model: what each owns, in the order it is given
// back.
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

// Only a buffer marked as owned is freed, but both fields are cleared either way, so a second pass
// over the same record frees nothing.
void FreeOwned(ModelOwnedBuffer& buffer) {
  if (buffer.owned && buffer.data != nullptr) Memory_Free(buffer.data);
  buffer.data = nullptr;
  buffer.owned = 0;
}

// The link is read before its block is freed, since it lives inside that block.
void FreeChain(ModelExtraBlock* block) {
  while (block != nullptr) {
    ModelExtraBlock* next = block->next;
    Memory_Free(block);
    block = next;
  }
}

}  // namespace

// The count drops before anything is released. With two references the first call leaves 1 and
// returns 1 with the base untouched; the second reaches 0 and tears it down.
int Model_ReleaseBaseRecord(HandleEntryHeader* entry) {
  auto* base = reinterpret_cast<ModelBaseHandleData*>(entry);
  if (--base->referenceCount > 0) return 1;
  // The back end gets a handle here, not the pointer, and the release clears chunk fields in the
  // triangle lists, so it runs while those lists still exist.
  Model_Hardware_ReleaseBaseBuffers(base->header.handle);
  Model_Hardware_TerminateBase(base);
  Memory_Free(base->auxiliaryBuffer);
  base->auxiliaryBuffer = nullptr;
  for (int i = 0; i < base->textureCount; ++i) {
    ModelBaseTexture& texture = base->textures[i];
    for (auto& pair : texture.namePairs)
      for (ModelOwnedBuffer& name : pair) FreeOwned(name);
    for (ModelOwnedBuffer& name : texture.names) FreeOwned(name);
    Graphics_Graph_Delete(texture.graph);
  }
  // The names and graphs inside the records are given back in either case; the flag decides only
  // about the array that holds them.
  if (base->texturesOwned) Memory_Free(base->textures);
  base->textures = nullptr;
  for (int i = 0; i < base->shapeCount; ++i) FreeOwned(base->shapes[i].name);
  for (int i = 0; i < base->frameCount; ++i) FreeOwned(base->frames[i].buffer);
  for (int i = 0; i < base->meshCount; ++i) FreeOwned(base->meshes[i].buffer);
  for (int i = 0; i < base->triangleListCount; ++i) {
    ModelBaseTriangleList& list = base->triangleLists[i];
    FreeOwned(list.vertices);
    FreeOwned(list.indices);
    Model_Hardware_ReleaseBaseData(&list);
  }
  for (int i = 0; i < base->namedRecordCount; ++i)
    for (ModelOwnedBuffer& name : base->namedRecords[i].names) FreeOwned(name);
  FreeChain(base->extraBlocks);
  base->extraBlocks = nullptr;
  // The shape, frame, mesh and list arrays have no free of their own here, so this block goes
  // after the loops that walk them.
  Memory_Free(base->dataBlock);
  base->dataBlock = nullptr;
  return 0;
}

int Model_ReleaseRecord(HandleEntryHeader* entry) {
  auto* model = reinterpret_cast<ModelHandleData*>(entry);
  const ObjectHandle handle = model->header.handle;
  if (ModelBaseHandleData* base = model->base; base != nullptr) {
    // Detaching reads the slot array and checks the slot against its count, so both must stay
    // intact until this loop ends.
    for (int slot = 0; slot < model->animSlotCount; ++slot) Model_DetachAnimation(handle, slot);
    Model_Hardware_ReleaseModelBuffers(handle);
    Memory_Free(model->animSlots);
    model->animSlots = nullptr;
    model->animSlotCount = 0;

    constexpr int kOptions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& option : kOptions) Model_ReleaseVertexTable(handle, -1, option[0], option[1], -1);
    for (int frame = 0; frame < base->frameCount; ++frame)
      for (const auto& option : kOptions) Model_ReleaseVertexTable(handle, frame, option[0], option[1], -1);
    // With frame -1 the mesh number counts over the whole model. A mesh picks its table by the
    // first option alone, so {0, 1} reaches the table that {0, 0} has already cleared.
    for (int mesh = 0; mesh < base->meshCount; ++mesh)
      for (const auto& option : kOptions) Model_ReleaseVertexTable(handle, -1, option[0], option[1], mesh);
    Model_ReleaseChainedTable(handle, -1, -1);
    for (int frame = 0; frame < base->frameCount; ++frame) Model_ReleaseChainedTable(handle, frame, -1);
    for (int mesh = 0; mesh < base->meshCount; ++mesh) Model_ReleaseChainedTable(handle, -1, mesh);

    if (base->rigidBodyCount > 0) Model_DeletePhysics(model);

    for (int i = 0; i < base->textureCount; ++i) {
      ModelTexture& texture = model->textures[i];
      if (!texture.loaded) continue;
      for (ModelOwnedBuffer& name : texture.names) FreeOwned(name);
      Graphics_Graph_Delete(texture.graph);
      texture.graph = -1;
      texture.loaded = 0;
    }
    if (model->texturesOwned) Memory_Free(model->textures);
    model->textures = nullptr;

    // Taking B out of A, B, C links A to C and leaves both ends of the list alone. This must come
    // before the base reference is given up, because that may end the base whose fields are
    // written here.
    if (model->previous != nullptr) model->previous->next = model->next;
    if (model->next != nullptr) model->next->previous = model->previous;
    if (base->firstModel == model) base->firstModel = model->next;
    if (base->lastModel == model) base->lastModel = model->previous;
    --base->modelCount;
    // Gives up this model's reference; the base goes with the last one.
    Handle_Delete(model->baseHandle);
  }
  Memory_Free(model->dataBlock);
  model->dataBlock = nullptr;
  return 0;
}

}  // namespace RuZiv
