/*
 * Forwards each model drawing operation to a table of function pointers picked by
 * g_GraphicsHardware.activeApi. The table is looked up afresh on every call, so no state is held
 * here and a change of API takes effect at the next call. A release therefore goes to the renderer
 * active at that moment, not to the one that built the buffers.
 */
#include "library/model/RzModelHardware.h"

#include "library/graphics/RzGraphicsHardware.h"

namespace RuZiv {

namespace {

// The renderer of the API in use, or null under software drawing.
const ModelRendererBodies* Renderer() {
  switch (g_GraphicsHardware.activeApi) {
    case kGraphicsApiD3D9:
      return &kModelRendererD3D9;
    case kGraphicsApiD3D11:
      return &kModelRendererD3D11;
    default:
      return nullptr;
  }
}

// Member is a compile-time pointer to one slot of the table. A caller cannot tell the 0 of a
// missing renderer from a 0 the renderer itself returned.
template <auto Member, typename... Arguments>
int Dispatch(Arguments... arguments) {
  const ModelRendererBodies* renderer = Renderer();
  return renderer != nullptr ? (renderer->*Member)(arguments...) : 0;
}

}  // namespace

int Model_Hardware_Terminate() { return Dispatch<&ModelRendererBodies::terminate>(); }

int Model_Hardware_TerminateBase(ModelBaseHandleData* base) {
  return Dispatch<&ModelRendererBodies::terminateBase>(base);
}

int Model_Hardware_ReleaseBaseData(ModelBaseTriangleList* list) {
  return Dispatch<&ModelRendererBodies::releaseBaseData>(list);
}

int Model_Hardware_CreateBaseBuffers(ObjectHandle base, int flag, int async) {
  return Dispatch<&ModelRendererBodies::createBaseBuffers>(base, flag, async);
}

int Model_Hardware_CreateModelBuffers(ObjectHandle model, int async) {
  return Dispatch<&ModelRendererBodies::createModelBuffers>(model, async);
}

int Model_Hardware_ReleaseBaseBuffers(ObjectHandle base) {
  return Dispatch<&ModelRendererBodies::releaseBaseBuffers>(base);
}

int Model_Hardware_ReleaseModelBuffers(ObjectHandle model) {
  return Dispatch<&ModelRendererBodies::releaseModelBuffers>(model);
}

int Model_Hardware_UpdateShapes(ObjectHandle model) { return Dispatch<&ModelRendererBodies::updateShapes>(model); }

int Model_Hardware_DrawBegin(ModelHandleData* model) { return Dispatch<&ModelRendererBodies::drawBegin>(model); }

int Model_Hardware_DrawEnd() { return Dispatch<&ModelRendererBodies::drawEnd>(); }

// drawMesh is the one slot that returns void, which Dispatch cannot pass through its int
// conditional, so the null test is written out here.
void Model_Hardware_DrawMesh(ModelMesh* mesh, int triangleList) {
  if (const ModelRendererBodies* renderer = Renderer(); renderer != nullptr) renderer->drawMesh(mesh, triangleList);
}

}  // namespace RuZiv
