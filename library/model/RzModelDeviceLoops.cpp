// Dropping and rebuilding every model's device objects around a device
// reset.
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

// Calls `visit` with every live handle of the type, lowest slot first.
template <typename Visit>
void ForEachLive(int type, Visit visit) {
  const HandleTypeRecord& record = g_HandleTypeTable[type];
  if (!record.initialized || record.count == 0) return;
  for (int index = record.lowestIndex; index <= record.highestIndex; ++index) {
    HandleEntryHeader* entry = g_HandleTypeTable[type].slots[index];
    if (entry != nullptr) visit(entry->handle);
  }
}

}  // namespace

int Model_ReleaseDeviceObjects() {
  Graphics_Hardware_FlushBatch(0);
  Model_FlushPendingDraw();
  ForEachLive(kHandleType_ModelBase, [](ObjectHandle base) {
    Handle_WaitAsync(base);
    Model_Hardware_ReleaseBaseBuffers(base);
  });
  ForEachLive(kHandleType_Model, [](ObjectHandle model) {
    Handle_WaitAsync(model);
    Model_Hardware_ReleaseModelBuffers(model);
  });
  return 0;
}

int Model_RestoreDeviceObjects(int async) {
  if (!g_HandleTypeTable[kHandleType_ModelBase].initialized) return -1;
  Graphics_Hardware_FlushBatch(0);
  Model_FlushPendingDraw();
  ForEachLive(kHandleType_ModelBase, [async](ObjectHandle base) { Model_Hardware_CreateBaseBuffers(base, 1, async); });
  return 0;
}

}  // namespace RuZiv
