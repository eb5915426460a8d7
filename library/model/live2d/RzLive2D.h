#pragma once
// The Live2D part of the layer: the "Live2DModel" handle type, the start-up
// that binds the outside core library, starts the framework layer and opens
// the embedded shader package of the graphics API in use, and the shut-down
// that undoes all of it. No operation of this program makes a Live2D model,
// so the part only starts, probes and stops; a failed start (no core
// library, or software drawing) is the normal case and touches nothing else.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/model/RzModel.h"
#include "library/model/live2d/RzLive2DFramework.h"

namespace RuZiv {

inline constexpr int kLive2DModelMaximum = 32768;

// The framework's model object; nothing in this program makes one.
class Live2DModelObject {
 public:
  virtual ~Live2DModelObject() = default;
};

// A "Live2DModel" handle's entry.
struct Live2DModelHandleData {
  HandleEntryHeader header;
  float values[5];
  Live2DModelObject* model;
};

struct Live2DSystemState {
  std::int32_t initialised;
  Live2DIdTable* idTable;
  RzaReader shaderReader;
  // The decoded package the reader reads; owned here.
  std::uint8_t* shaderPackage;
  // One per embedded package (Direct3D 9, Direct3D 11): 1 once its text was
  // decoded in place, for the rest of the run.
  std::int32_t packageDecoded[2];
};
extern Live2DSystemState g_Live2D;

// Live2D_InitializeSystem, Live2D_TerminateSystem and Live2D_DeleteAll are
// declared with the layer's other model calls (RzModel.h).
// Binds the core and opens the shader package of the API in use. 0 or -1.
int Live2D_StartCore();
// Decodes the package text in place when its flag is 0 (setting it), then
// its LZ block into a buffer of the part's, opened as an archive. 0 or -1.
int Live2D_OpenShaderArchive(std::int32_t* decodedFlag, char* packageText);
int Live2D_InitHandleRecord(HandleEntryHeader* entry);
int Live2D_ReleaseHandleRecord(HandleEntryHeader* entry);

}  // namespace RuZiv
