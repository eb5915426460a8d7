#pragma once
// The model layer's eleven back-end operations. Each dispatches on the
// hardware API in use to that API's model renderer with its arguments
// unchanged; under software drawing each does nothing and returns 0.

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

int Model_Hardware_Terminate();
int Model_Hardware_TerminateBase(ModelBaseHandleData* base);
int Model_Hardware_ReleaseBaseData(ModelBaseTriangleList* list);
// Builds the base's device buffers, then the buffers of its models.
int Model_Hardware_CreateBaseBuffers(ObjectHandle base, int flag, int async);
int Model_Hardware_CreateModelBuffers(ObjectHandle model, int async);
int Model_Hardware_ReleaseBaseBuffers(ObjectHandle base);
int Model_Hardware_ReleaseModelBuffers(ObjectHandle model);
int Model_Hardware_UpdateShapes(ObjectHandle model);
int Model_Hardware_DrawBegin(ModelHandleData* model);
int Model_Hardware_DrawEnd();
// Draws one triangle list of the mesh, or all of them with -1.
void Model_Hardware_DrawMesh(ModelMesh* mesh, int triangleList);

// One renderer's bodies, in the operations' order.
struct ModelRendererBodies {
  int (*terminate)();
  int (*terminateBase)(ModelBaseHandleData* base);
  int (*releaseBaseData)(ModelBaseTriangleList* list);
  int (*createBaseBuffers)(ObjectHandle base, int flag, int async);
  int (*createModelBuffers)(ObjectHandle model, int async);
  int (*releaseBaseBuffers)(ObjectHandle base);
  int (*releaseModelBuffers)(ObjectHandle model);
  int (*updateShapes)(ObjectHandle model);
  int (*drawBegin)(ModelHandleData* model);
  int (*drawEnd)();
  void (*drawMesh)(ModelMesh* mesh, int triangleList);
};

// The Direct3D 9 and Direct3D 11 model renderers.
extern const ModelRendererBodies kModelRendererD3D9;
extern const ModelRendererBodies kModelRendererD3D11;

}  // namespace RuZiv
