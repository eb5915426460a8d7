// The Direct3D 9 model renderer's bodies of the back-end operations. Its
// ending, base ending and draw ending are empty; the device work is in
// d3d9/.
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererContract.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"
#include "library/model/d3d9/RzModelD3D9_Shapes.h"

namespace RuZiv {

namespace {

constexpr char kPrefix[] = "MDL_D3D9_";

int Empty() { return 0; }
int EmptyBase(ModelBaseHandleData*) { return 0; }

// A device that cannot draw from device buffers builds nothing; the note
// shows a build that was tried.
int CreateBaseBuffers(ObjectHandle base, int flag, int async) {
  if (!ModelD3D9_DeviceCapable()) return 0;
  ModelRenderer_NoteStep(kPrefix, kModelStepCreateBaseBuffers);
  return MDL_D3D9_CreateBaseBuffers(base, flag, async);
}

}  // namespace

// Each body notes itself in the call record, then does its device work.
const ModelRendererBodies kModelRendererD3D9 = {
    Empty,
    EmptyBase,
    MDL_D3D9_ReleaseBaseData,
    CreateBaseBuffers,
    ModelRendererNoted<kPrefix, kModelStepCreateModelBuffers, MDL_D3D9_CreateModelBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepReleaseBaseBuffers, MDL_D3D9_ReleaseBaseBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepReleaseModelBuffers, MDL_D3D9_ReleaseModelBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepUpdateShapes, MDL_D3D9_UpdateShapes>::Call,
    ModelRenderer_DrawBeginThen<kPrefix, MDL_D3D9_DrawBegin>,
    Empty,
    ModelRenderer_DrawMeshThen<kPrefix, MDL_D3D9_DrawMesh>};

}  // namespace RuZiv
