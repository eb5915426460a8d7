#include "game/scene/test_play_reload.h"

#include "library/core/system/RzCallTrace.h"

void ReloadDataForTestPlay() { RuZiv::CallTrace_Record("ReloadDataForTestPlay"); }
