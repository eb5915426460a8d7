// The model room's answers to what graphics asks of the rooms above it
// (library/graphics/RzGraphicsRoomHooks.h). They are put in place while the
// program starts: every program that links library_model keeps this file
// (see library/model/CMakeLists.txt).

#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

void DeleteAllModels() {
  Model_DeleteAll();
  Model_DeleteAllBases();
  Live2D_DeleteAll();
}

int InstallModelGraphicsHooks() {
  g_GraphicsRoomHooks.model = GraphicsModelHooks{
      .flushPendingDraw = &Model_FlushPendingDraw,
      .deleteAll = &DeleteAllModels,
      .releaseDeviceObjects = &Model_ReleaseDeviceObjects,
      .restoreDeviceObjects = &Model_RestoreDeviceObjects,
  };
  return 0;
}

[[maybe_unused]] const int g_ModelHooksInstalled = InstallModelGraphicsHooks();

}  // namespace

}  // namespace RuZiv

// Named by library_model's link options so that the linker keeps this file
// in every program that links the room, and with it the hooks above.
extern "C" const int RuZiv_ModelGraphicsHooksAnchor = 0;
