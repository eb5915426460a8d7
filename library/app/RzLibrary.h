#pragma once
// The layer's life: start-up and shutdown, in the fixed order in which its
// modules depend on each other.
//
// The game calls Library_Start once after choosing window mode, size,
// title and icon, Library_PumpMessages (library/core/system/RzSystem.h) once
// per frame until it returns -1, and Library_Shutdown at the end.

#include "library/core/system/RzSystem.h"

namespace RuZiv {

// 0, or -1 when a module could not be started (those started stay up).
int Library_Start();
// 0.
int Library_Shutdown();

// The same without the API-entry lock.
int SystemWin_Startup();
int SystemWin_Shutdown();

}  // namespace RuZiv
