// The model handle types: registered only with a hardware device, a base
// kept alive by its references, a model's release giving back everything
// it owns in order, and the device loops over empty and filled tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Looks at the type table itself, so it can be asked before a type is registered and after it is
// gone.
bool Registered(int type) { return g_HandleTypeTable[type].initialized != 0; }

// The same fixture started with api 0, where the layer's start registers neither handle type.
class SoftwareModelLayer : public ModelLayerTest {
 protected:
  SoftwareModelLayer() : ModelLayerTest(0) {}
};

// Without the types, the two delete loops and the restore answer -1, while the release, the flush
// and the terminate have nothing to do and answer 0.
TEST_F(SoftwareModelLayer, NeitherTypeExistsAndEveryCallIsHarmless) {
  EXPECT_FALSE(Registered(kHandleType_ModelBase));
  EXPECT_FALSE(Registered(kHandleType_Model));
  EXPECT_EQ(g_ModelSystem.initialised, 0);
  EXPECT_EQ(Model_DeleteAll(), -1);
  EXPECT_EQ(Model_DeleteAllBases(), -1);
  EXPECT_EQ(Model_ReleaseDeviceObjects(), 0);
  EXPECT_EQ(Model_RestoreDeviceObjects(0), -1);
  EXPECT_EQ(Model_FlushPendingDraw(), 0);
  // Forgets what the calls above noted, so that the terminate's own entry is the only one
  // compared.
  TakeCalls();
  EXPECT_EQ(Model_TerminateSystem(), 0);
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Model_TerminateSystem"});
}

TEST_F(ModelLayerTest, BothTypesAreRegisteredAndEmptyTablesCallNothing) {
  ASSERT_TRUE(Registered(kHandleType_ModelBase));
  ASSERT_TRUE(Registered(kHandleType_Model));
  EXPECT_EQ(g_HandleTypeTable[kHandleType_ModelBase].maximum, 0x8000);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_Model].maximum, 0x8000);
  // -1 stands for a texture not made yet; starting the layer makes none of the three.
  EXPECT_EQ(g_ModelSystem.whiteTexture, -1);
  EXPECT_EQ(g_ModelSystem.stepRampTexture, -1);
  EXPECT_EQ(g_ModelSystem.greyRampTexture, -1);
  // A second start changes nothing.
  EXPECT_EQ(Model_InitializeSystem(), 0);
  // With the types registered, the loops run over empty tables: they answer 0, unlike the -1 of
  // the software case, and must not reach the back end.
  TakeCalls();
  EXPECT_EQ(Model_ReleaseDeviceObjects(), 0);
  EXPECT_EQ(Model_RestoreDeviceObjects(0), 0);
  EXPECT_EQ(Model_DeleteAll(), 0);
  EXPECT_EQ(Model_DeleteAllBases(), 0);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(Model_TerminateSystem(), 0);
  EXPECT_FALSE(Registered(kHandleType_ModelBase));
  EXPECT_FALSE(Registered(kHandleType_Model));
  // Ending a layer that has already ended is no error.
  EXPECT_EQ(Model_TerminateSystem(), 0);
}

// The count starts at 1 for the base's own handle and rises by one with each model, so two models
// give 3. The three deletions take it to 2, 1 and 0, and only the last one frees the base.
TEST_F(ModelLayerTest, ABaseLivesWhileReferencesRemain) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{}};
  const ObjectHandle base = MakeBase(layout);
  const ObjectHandle first = MakeModel(base);
  const ObjectHandle second = MakeModel(base);
  ASSERT_EQ(Base(base)->referenceCount, 3);
  EXPECT_EQ(Base(base)->modelCount, 2);

  // Deleting the base's handle drops only its own reference.
  EXPECT_EQ(Handle_Delete(base), 0);
  ASSERT_NE(Base(base), nullptr);
  EXPECT_EQ(Base(base)->referenceCount, 2);

  EXPECT_EQ(Handle_Delete(first), 0);
  ASSERT_NE(Base(base), nullptr);
  EXPECT_EQ(Base(base)->referenceCount, 1);
  EXPECT_EQ(Base(base)->modelCount, 1);
  // The first model was the head of the base's list. Its release must make the second the head,
  // with no link back to the freed one.
  EXPECT_EQ(Base(base)->firstModel, Model(second));
  EXPECT_EQ(Model(second)->previous, nullptr);

  EXPECT_EQ(Handle_Delete(second), 0);
  EXPECT_EQ(Base(base), nullptr);
}

// The counts are raised by hand with no models behind them, so dropping one reference per base
// would leave 2 and 1 and both bases alive.
TEST_F(ModelLayerTest, DeletingAllBasesFreesEveryBaseWhateverItsCount) {
  BaseLayout layout;
  const ObjectHandle a = MakeBase(layout);
  const ObjectHandle b = MakeBase(layout);
  Base(a)->referenceCount = 3;
  Base(b)->referenceCount = 2;
  EXPECT_EQ(Model_DeleteAllBases(), 0);
  EXPECT_EQ(Base(a), nullptr);
  EXPECT_EQ(Base(b), nullptr);
}

// Physics objects that note their end in one shared record.
std::vector<std::string> g_ended;
struct NotedObject : ModelPhysicsObject {
  explicit NotedObject(std::string n) : name(std::move(n)) {}
  ~NotedObject() override { g_ended.push_back(name); }
  std::string name;
};
// Hands out its motion state but does not delete it. Whoever takes the body apart has to fetch and
// delete the motion state first, while the body still exists.
struct NotedBody : ModelCollisionObject {
  NotedBody(std::string n, ModelPhysicsObject* motion) : name(std::move(n)), motion(motion) {}
  ~NotedBody() override { g_ended.push_back(name); }
  ModelPhysicsObject* MotionState() override { return motion; }
  std::string name;
  ModelPhysicsObject* motion;
};
// Stands in for a dynamics world that owns nothing it lists: its destructor notes only itself, so
// constraints and bodies must be deleted by the model's release.
struct NotedWorld : ModelDynamicsWorld {
  ~NotedWorld() override { g_ended.push_back("world"); }
  int ConstraintCount() override { return static_cast<int>(constraints.size()); }
  ModelPhysicsObject* Constraint(int i) override { return constraints[static_cast<std::size_t>(i)]; }
  // Drops the last entry whatever it is given, so the list stays right only for a caller that
  // walks from the end. Walking from the front would take out the wrong constraint.
  void RemoveConstraint(ModelPhysicsObject*) override {
    constraints.pop_back();
    g_ended.push_back("remove constraint");
  }
  int CollisionObjectCount() override { return static_cast<int>(objects.size()); }
  ModelCollisionObject* CollisionObject(int i) override { return objects[static_cast<std::size_t>(i)]; }
  void RemoveCollisionObject(ModelCollisionObject*) override {
    objects.pop_back();
    g_ended.push_back("remove object");
  }
  std::vector<ModelPhysicsObject*> constraints;
  std::vector<ModelCollisionObject*> objects;
};

// Takes a zeroed record from the layer's heap, where the model's release gives it back. No
// constructor runs, so this suits plain records only.
template <typename T>
T* LayerBlock() {
  return static_cast<T*>(Memory_AllocZeroed(sizeof(T), __FILE__, __LINE__));
}

// Gives the model one or more of each thing it can own, deletes it, and compares the order in
// which the physics objects end. Whatever the release forgets on the layer's heap shows up in the
// fixture's block count.
TEST_F(ModelLayerTest, AModelGivesBackEverythingItOwns) {
  BaseLayout layout;
  layout.frames = {FrameLayout{}, FrameLayout{0}};
  layout.frames[1].shapeCount = 1;
  layout.meshes = {MeshLayout{0}, MeshLayout{1}};
  layout.rigidBodyCount = 2;
  layout.jointCount = 1;
  layout.textureCount = 1;
  const ObjectHandle base = MakeBase(layout);
  const ObjectHandle handle = MakeModel(base);
  ModelHandleData* model = Model(handle);

  // Two animation slots, one in use, moving frame 1.
  model->animSlotCount = 2;
  model->animSlots = static_cast<ModelAnimSlot*>(Memory_AllocZeroed(sizeof(ModelAnimSlot) * 2, __FILE__, __LINE__));
  auto* animation = LayerBlock<ModelAnimation>();
  animation->frameEntryCount = 2;
  animation->frameEntries = static_cast<std::int32_t*>(Memory_Alloc(8, __FILE__, __LINE__));
  animation->frameEntries[0] = 1;
  // -1 is no index into the frames, so the release has to step over this entry.
  animation->frameEntries[1] = -1;
  // Slot 0 stays zeroed, so the release must pass a free slot to reach the one in use.
  model->animSlots[1] = {1, animation};
  model->attachedAnimationCount = 1;
  // Derived and chained tables on the model, a frame and a mesh.
  model->vertexTables[3] = {1, Memory_Alloc(16, __FILE__, __LINE__)};
  model->frames[1].vertexTables[2] = {1, Memory_Alloc(16, __FILE__, __LINE__)};
  model->meshes[0].vertexTables[1] = {1, Memory_Alloc(16, __FILE__, __LINE__)};
  auto* chained = LayerBlock<ModelChainedTable>();
  chained->firstBlock = LayerBlock<ModelExtraBlock>();
  // A chain of two blocks: freeing only the first would leave the second behind.
  chained->firstBlock->next = LayerBlock<ModelExtraBlock>();
  model->frames[0].chained = chained;
  // A chained table without any blocks, the empty end of the same case.
  model->meshes[1].chained = LayerBlock<ModelChainedTable>();
  // A loaded texture with two owned names.
  model->textures[0].loaded = 1;
  model->textures[0].names[0] = {1, Memory_Alloc(8, __FILE__, __LINE__)};
  // Names 1 to 4 stay unused, so the release cannot stop at the first gap.
  model->textures[0].names[5] = {1, Memory_Alloc(8, __FILE__, __LINE__)};
  // Physics: an owned body, one that is not owned, a joint, and a world
  // with a constraint and a body with its motion state.
  g_ended.clear();
  // Lives on the stack and must never be deleted by the model. Its own end is noted only when the
  // test returns, after the comparison.
  NotedObject notOwned("not owned");
  model->rigidBodies[0] = {0, new NotedObject("body")};
  model->rigidBodies[1] = {1, &notOwned};
  // The first field is 0 as for the owned body, yet the object behind a joint is still expected to
  // be left alone.
  model->joints[0] = {0, &notOwned};
  auto* world = new NotedWorld;
  world->constraints = {new NotedObject("constraint 0"), new NotedObject("constraint 1")};
  world->objects = {new NotedBody("collision", new NotedObject("motion"))};
  model->physicsWorld.world = world;
  model->physicsWorld.objects[0] = new NotedObject("first");
  // Entries 1 and 2 stay null between the two objects.
  model->physicsWorld.objects[3] = new NotedObject("fourth");
  model->physicsWorld.sixth = new NotedObject("sixth");

  TakeCalls();
  EXPECT_EQ(Handle_Delete(handle), 0);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"MDL_D3D11_ReleaseModelBuffers"}));
  // Constraints go from the last to the first, each removed from the world before it is deleted.
  // The motion state goes before its body is removed, and the sixth object before the world. The
  // remaining objects follow the world, again from the end.
  EXPECT_EQ(g_ended, (std::vector<std::string>{"body", "remove constraint", "constraint 1", "remove constraint",
                                               "constraint 0", "motion", "remove object", "collision", "sixth",
                                               "world", "fourth", "first"}));
  EXPECT_EQ(Base(base)->referenceCount, 1);
  EXPECT_EQ(Base(base)->modelCount, 0);
  EXPECT_EQ(Base(base)->firstModel, nullptr);
  EXPECT_EQ(Base(base)->lastModel, nullptr);
  EXPECT_EQ(Handle_Delete(base), 0);
  // The fixture checks that no layer block is left.
}

// The animation moves frame 1 only, and only frame 2 has shapes. This keeps the two marks apart:
// frame 1 must get the change bit, frame 2 the shape mark.
TEST_F(ModelLayerTest, DetachingAnAnimationMarksItsFramesAndShapes) {
  BaseLayout layout;
  layout.frames = {FrameLayout{}, FrameLayout{0}, FrameLayout{}};
  layout.frames[2].shapeCount = 2;
  layout.meshes = {MeshLayout{0}};
  const ObjectHandle base = MakeBase(layout);
  const ObjectHandle handle = MakeModel(base);
  ModelHandleData* model = Model(handle);
  // Cleared so that the comparison below finds frame 1's bit and no other.
  model->changeWords[0] = 0;
  model->animSlotCount = 1;
  model->animSlots = static_cast<ModelAnimSlot*>(Memory_AllocZeroed(sizeof(ModelAnimSlot), __FILE__, __LINE__));
  // Three records for the one slot, as many as there are frames. Record 1 goes with frame 1, the
  // animation's only entry.
  model->blendRecords =
      static_cast<ModelBlendRecord*>(Memory_AllocZeroed(sizeof(ModelBlendRecord) * 3, __FILE__, __LINE__));
  model->blendRecords[1] = {1, 0.5f};
  auto* animation = LayerBlock<ModelAnimation>();
  animation->frameEntryCount = 1;
  animation->frameEntries = static_cast<std::int32_t*>(Memory_Alloc(4, __FILE__, __LINE__));
  animation->frameEntries[0] = 1;
  model->animSlots[0] = {1, animation};
  model->attachedAnimationCount = 1;

  // With one slot, index 1 is already out of range.
  EXPECT_EQ(Model_DetachAnimation(handle, 1), -1);
  EXPECT_EQ(Model_DetachAnimation(handle, 0), 0);
  EXPECT_EQ(model->changeWords[0], model->frames[1].changeMask->single);
  EXPECT_EQ(model->animSlots[0].inUse, 0);
  EXPECT_EQ(model->blendRecords[1].inUse, 0);
  EXPECT_EQ(model->shapesDirty, 1);
  // The shapes are marked although the animation has no entry for this frame; frame 1, which it
  // does move, has no shapes and stays unmarked.
  EXPECT_EQ(model->frames[2].shapeDirty, 1);
  EXPECT_EQ(model->frames[1].shapeDirty, 0);
  EXPECT_EQ(model->attachedAnimationCount, 0);
  // A slot not in use is left alone.
  EXPECT_EQ(Model_DetachAnimation(handle, 0), 0);
  // Detaching again must not take the count below 0.
  EXPECT_EQ(model->attachedAnimationCount, 0);
  // The test made this table, so it frees it and clears the pointer before the model is deleted.
  Memory_Free(model->blendRecords);
  model->blendRecords = nullptr;
  // Models go before bases, because a model's release still changes its base's counts and list.
  Model_DeleteAll();
  Model_DeleteAllBases();
}

// A frame of -1 means the whole model, and a mesh of -1 means no mesh. For the model or a frame
// the table is number 2 * a + b, so a = 1, b = 0 gives table 2; a mesh has only a to choose by.
// The mesh index counts within the given frame: mesh 0 belongs to frame 0, so frame 1's mesh 1 is
// the model's mesh 2.
TEST_F(ModelLayerTest, TablesAreSelectedByFrameAndMeshIndices) {
  BaseLayout layout;
  layout.frames = {FrameLayout{}, FrameLayout{0}};
  layout.meshes = {MeshLayout{0}, MeshLayout{1}, MeshLayout{1}};
  const ObjectHandle handle = MakeModel(MakeBase(layout));
  ModelHandleData* model = Model(handle);
  struct Case {
    int frame, a, b, mesh, result;
    ModelDerivedTable* table;
  } cases[] = {
      {-1, 1, 0, -1, 0, &model->vertexTables[2]},
      {1, 1, 1, -1, 0, &model->frames[1].vertexTables[3]},
      {1, 0, 1, 1, 0, &model->meshes[2].vertexTables[0]},  // the frame's second mesh; B does not matter
      {-1, 1, 1, 0, 0, &model->meshes[0].vertexTables[1]},
      {2, 0, 0, -1, -1, nullptr},  // no such frame
      {0, 0, 0, 1, -1, nullptr},   // frame 0 has one mesh
      {-1, 0, 0, 3, -1, nullptr},  // no such mesh
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " " << c.mesh);
    if (c.table != nullptr) *c.table = {1, Memory_Alloc(4, __FILE__, __LINE__)};
    EXPECT_EQ(Model_ReleaseVertexTable(handle, c.frame, c.a, c.b, c.mesh), c.result);
    // No chained table was attached, so 0 here says only that the frame and mesh exist.
    EXPECT_EQ(Model_ReleaseChainedTable(handle, c.frame, c.mesh), c.result);
    if (c.table != nullptr) {
      EXPECT_EQ(c.table->table, nullptr);
      EXPECT_EQ(c.table->inUse, 0);
    }
  }
  // An invalid handle fails even with indices that would select the model's own table.
  EXPECT_EQ(Model_ReleaseVertexTable(-1, -1, 0, 0, -1), -1);
  Model_DeleteAll();
  Model_DeleteAllBases();
}

}  // namespace
}  // namespace model_test
