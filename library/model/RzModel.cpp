#include "library/model/RzModel.h"

#include "library/core/system/RzCallTrace.h"

namespace RuZiv {

int Model_InitializeSystem() { return CallTrace_Record("Model_InitializeSystem"); }

int Model_TerminateSystem() { return CallTrace_Record("Model_TerminateSystem"); }

int Model_DeleteAll() { return 0; }

int Model_DeleteAllBases() { return 0; }

int Model_FlushPendingDraw() { return 0; }

}  // namespace RuZiv
