#pragma once
// The model layer's handle types and their life: registration in hardware
// drawing only, termination, the release of a base and of a model in their
// fixed order, and the loops that drop and rebuild every model's device
// objects around a device reset. Nothing in this program creates a model,
// so all of it must work on empty tables.

#include <cstdint>

#include "library/model/RzModel.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

inline constexpr int kModelHandleMaximum = 0x8000;

struct ModelSystemState {
  std::uint8_t initialised;
  // 0 draw every mesh, 1 only the semi-transparent ones, 2 only the opaque.
  std::int32_t semiTransDrawMode;
  // Graph handles, -1 until made: white, black, the four-step ramp (-1),
  // the smooth grey ramp (-2).
  ObjectHandle whiteTexture;
  ObjectHandle blackTexture;
  ObjectHandle stepRampTexture;
  ObjectHandle greyRampTexture;
  // Three lists of `sortCapacity` mesh pointers each.
  ModelMesh** sortBuffer;
  std::int32_t sortCapacity;
  ModelHandleData* pendingDraw;
  std::int32_t savedRgbConstant[3];
  std::int32_t worldIsIdentity;
};
extern ModelSystemState g_ModelSystem;

// The delete callbacks: a base's keeps its entry (1) while other
// references remain; a model's gives up its reference on its base.
int Model_ReleaseBaseRecord(HandleEntryHeader* entry);
int Model_ReleaseRecord(HandleEntryHeader* entry);

// Before the device goes: flushes, then releases every base's and every
// model's device buffers. 0.
int Model_ReleaseDeviceObjects();
// After the device is back: rebuilds every base's buffers (the back end
// rebuilds its models'). -1 when the types were never registered.
int Model_RestoreDeviceObjects(int async);

// Frees one attached animation; 0, or -1 for a bad handle or slot.
int Model_DetachAnimation(ObjectHandle model, int slot);
// Frees one derived vertex table of the model (frame < 0, mesh < 0), a
// frame (mesh < 0) or a mesh; 0, or -1 for bad indices.
int Model_ReleaseVertexTable(ObjectHandle model, int frame, int optionA, int optionB, int mesh);
int Model_ReleaseChainedTable(ObjectHandle model, int frame, int mesh);
// Ends the model's physics objects. 0.
int Model_DeletePhysics(ModelHandleData* model);

// ORs a change mask into the change words: nothing when the first word
// already holds the single-word mask.
void Model_SetChangeBits(const ModelChangeMask* mask, std::uint32_t* words);
// Whether the node's first change word holds its single-word mask.
bool Model_IsMarkedChanged(const ModelChangeMask* mask, const std::uint32_t* words);

// The live model entry of a handle after its pending load, or null.
ModelHandleData* Model_LookupModel(ObjectHandle model);
ModelBaseHandleData* Model_LookupBase(ObjectHandle base);

}  // namespace RuZiv
