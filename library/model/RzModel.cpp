// The model layer's start and end, and the deletion of all its handles.
#include "library/model/RzModel.h"

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

ModelSystemState g_ModelSystem{0, 0, -1, -1, -1, -1, nullptr, 0, nullptr, {0, 0, 0}, 0};

int Model_InitializeSystem() {
  CallTrace_Record("Model_InitializeSystem");
  // Without a hardware device neither type exists for the rest of the run.
  if (g_ModelSystem.initialised || !Graphics_DrawsOnHardware()) return 0;
  HandleType_Register(kHandleType_ModelBase, static_cast<int>(sizeof(ModelBaseHandleData)), kModelHandleMaximum,
                      nullptr, Model_ReleaseBaseRecord, u"ModelBase");
  HandleType_Register(kHandleType_Model, static_cast<int>(sizeof(ModelHandleData)), kModelHandleMaximum, nullptr,
                      Model_ReleaseRecord, u"Model");
  g_ModelSystem.whiteTexture = -1;
  g_ModelSystem.stepRampTexture = -1;
  g_ModelSystem.greyRampTexture = -1;
  g_ModelSystem.initialised = 1;
  return 0;
}

int Model_TerminateSystem() {
  CallTrace_Record("Model_TerminateSystem");
  if (!g_ModelSystem.initialised) return 0;
  // The models first: they drop their references, so every base then
  // reaches zero.
  Model_DeleteAll();
  Model_DeleteAllBases();
  Memory_Free(g_ModelSystem.sortBuffer);
  g_ModelSystem.sortBuffer = nullptr;
  g_ModelSystem.sortCapacity = 0;
  Model_Hardware_Terminate();
  HandleType_Unregister(kHandleType_Model);
  HandleType_Unregister(kHandleType_ModelBase);
  g_ModelSystem.initialised = 0;
  return 0;
}

int Model_DeleteAll() { return HandleType_DeleteAll(kHandleType_Model, nullptr); }

int Model_DeleteAllBases() { return HandleType_DeleteAll(kHandleType_ModelBase, nullptr); }

}  // namespace RuZiv
