// The model's optional tables: attached animations, derived vertex tables,
// chained tables, and its physics objects.
#include "library/core/memory/RzMemory.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

// The model (frame < 0 and mesh < 0), a frame (mesh < 0) or a mesh (frame
// < 0 and mesh given, or frame in range and the frame's n-th mesh).
struct TableOwner {
  // The count is 4 for a model or frame and 2 for a mesh, and tells the caller how to index the
  // tables. The chained field is the address of the owner's pointer, so the caller can clear it in
  // place.
  ModelDerivedTable* vertexTables = nullptr;
  int vertexTableCount = 0;
  ModelChainedTable** chained = nullptr;
};

// A false result leaves the owner unfilled, so callers must test it before using the tables.
bool SelectOwner(ModelHandleData* model, int frame, int mesh, TableOwner* owner) {
  const ModelBaseHandleData* base = model->base;
  if (base == nullptr) return false;
  if (frame < 0 && mesh < 0) {
    *owner = {model->vertexTables, 4, &model->chained};
    return true;
  }
  ModelMesh* selected = nullptr;
  if (frame >= 0 && frame < base->frameCount) {
    ModelFrame& f = model->frames[frame];
    if (mesh < 0) {
      *owner = {f.vertexTables, 4, &f.chained};
      return true;
    }
    if (mesh >= f.base->meshCount) return false;
    // Inside a frame the mesh number is relative: with a first mesh of 10, mesh 2 is model mesh
    // 12. With a negative frame, mesh 2 is simply model mesh 2.
    selected = &model->meshes[f.base->firstMesh + mesh];
  } else if (frame >= 0 && mesh < 0) {
    return false;
  } else {
    if (mesh < 0 || mesh >= base->meshCount) return false;
    selected = &model->meshes[mesh];
  }
  *owner = {selected->vertexTables, 2, &selected->chained};
  return true;
}

}  // namespace

// An unused slot returns 0 and changes nothing, which lets the model release call this for the
// whole slot range.
int Model_DetachAnimation(ObjectHandle handle, int slot) {
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr || model->base == nullptr || slot < 0 || slot >= model->animSlotCount) return -1;
  ModelAnimSlot& anim = model->animSlots[slot];
  if (!anim.inUse) return 0;
  const ModelBaseHandleData* base = model->base;
  if (ModelAnimation* animation = anim.animation; animation != nullptr) {
    // The frames this animation lists are marked as changed before the list is freed. Indices
    // outside the base's frames are passed over.
    for (int i = 0; i < animation->frameEntryCount; ++i) {
      const int frame = animation->frameEntries[i];
      if (frame < 0 || frame >= base->frameCount) continue;
      ModelFrame& f = model->frames[frame];
      if (f.changeMask != nullptr) Model_SetChangeBits(f.changeMask, f.changeWords);
    }
    Memory_Free(animation->frameEntries);
    Memory_Free(animation);
  }
  anim.animation = nullptr;
  anim.inUse = 0;
  for (int frame = 0; frame < base->frameCount; ++frame) {
    // Clearing the slot's blend record in each frame takes its weight out of the shape rate.
    if (model->blendRecords != nullptr) model->blendRecords[frame * model->animSlotCount + slot] = {};
    // Shapes of these frames must be summed again without the animation. The model flag below is
    // needed as well, because a shape update stops at once without it.
    if (base->frames[frame].shapeCount > 0) model->frames[frame].shapeDirty = 1;
  }
  model->shapesDirty = 1;
  // Only the attached count shrinks. The slot count stays, so other slots keep their numbers and
  // the blend records their layout.
  --model->attachedAnimationCount;
  return 0;
}

int Model_ReleaseVertexTable(ObjectHandle handle, int frame, int optionA, int optionB, int mesh) {
  ModelHandleData* model = Model_LookupModel(handle);
  TableOwner owner;
  if (model == nullptr || !SelectOwner(model, frame, mesh, &owner)) return -1;
  // Any non-zero option becomes 1, which keeps the index in range: on a model or frame, options 5
  // and 0 give table 2.
  const int a = optionA != 0 ? 1 : 0;
  const int b = optionB != 0 ? 1 : 0;
  // A mesh keeps two tables, chosen by option A alone.
  ModelDerivedTable& table = owner.vertexTables[owner.vertexTableCount == 4 ? a * 2 + b : a];
  Memory_Free(table.table);
  table.table = nullptr;
  table.inUse = 0;
  return 0;
}

int Model_ReleaseChainedTable(ObjectHandle handle, int frame, int mesh) {
  ModelHandleData* model = Model_LookupModel(handle);
  TableOwner owner;
  if (model == nullptr || !SelectOwner(model, frame, mesh, &owner)) return -1;
  // The owner's pointer is cleared before the memory is freed, so it does not dangle afterwards.
  ModelChainedTable* table = *owner.chained;
  *owner.chained = nullptr;
  if (table != nullptr) {
    for (ModelExtraBlock* block = table->firstBlock; block != nullptr;) {
      ModelExtraBlock* next = block->next;
      Memory_Free(block);
      block = next;
    }
    Memory_Free(table);
  }
  return 0;
}

namespace {

// Takes the pointer by reference so the caller's own field becomes null. Deleting null does
// nothing in C++, so a repeated call is harmless.
template <typename Object>
void DeleteAndClear(Object*& object) {
  delete object;
  object = nullptr;
}

// Without a world nothing is touched, the record's other objects included.
int DeletePhysicsWorld(ModelPhysicsWorldRecord* record) {
  ModelDynamicsWorld* world = record->world;
  if (world == nullptr) return -1;
  // Counting down keeps the remaining indices valid while entries are removed. Constraints go
  // first, before the collision objects.
  for (int i = world->ConstraintCount() - 1; i >= 0; --i) {
    ModelPhysicsObject* constraint = world->Constraint(i);
    world->RemoveConstraint(constraint);
    delete constraint;
  }
  for (int i = world->CollisionObjectCount() - 1; i >= 0; --i) {
    ModelCollisionObject* object = world->CollisionObject(i);
    // The motion state is reached through the object, so it must be deleted before the object is.
    delete object->MotionState();
    world->RemoveCollisionObject(object);
    delete object;
  }
  DeleteAndClear(record->sixth);
  DeleteAndClear(record->world);
  for (int i = 3; i >= 0; --i) DeleteAndClear(record->objects[i]);
  return 0;
}

}  // namespace

// The loop counts come from the base, so this must run while the model still holds its base
// reference.
int Model_DeletePhysics(ModelHandleData* model) {
  const ModelBaseHandleData* base = model->base;
  for (int i = 0; i < base->rigidBodyCount; ++i) {
    ModelRigidBodyRecord& body = model->rigidBodies[i];
    if (!body.notOwning) DeleteAndClear(body.object);
  }
  for (int i = 0; i < base->jointCount; ++i) {
    ModelJointRecord& joint = model->joints[i];
    // The joint object itself goes with the world.
    if (!joint.notOwning) joint.joint = nullptr;
  }
  DeletePhysicsWorld(&model->physicsWorld);
  return 0;
}

}  // namespace RuZiv
