/*
 * Trace text is put together only while the call record is recording, and a draw start flushes
 * pending drawing before it is noted.
 */
#include "library/model/RzModelRendererContract.h"

#include <string>

#include "library/core/system/RzCallTrace.h"
#include "library/model/RzModelRecords.h"
#include "library/graphics/RzGraphicsDrawState.h"

namespace RuZiv {

int ModelRenderer_NoteStep(const char* prefix, const char* step) {
  if (CallTrace_IsRecording()) CallTrace_Record((std::string(prefix) + step).c_str());
  return 0;
}

int ModelRenderer_DrawBegin(const char* prefix, ModelHandleData*) {
  Graphics_Hardware_FlushAll();
  return ModelRenderer_NoteStep(prefix, "DrawBegin");
}

void ModelRenderer_DrawMesh(const char* prefix, ModelMesh* mesh, int triangleList) {
  if (!CallTrace_IsRecording()) return;
  // The mesh must be an element of its model's array: the pointer distance is its index, so meshes
  // + 5 gives 5.
  const std::ptrdiff_t index = mesh - mesh->frame->model->meshes;
  CallTrace_Record(
      (std::string(prefix) + "DrawMesh " + std::to_string(index) + " " + std::to_string(triangleList)).c_str());
}

}  // namespace RuZiv
