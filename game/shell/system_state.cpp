#include "game/shell/system_state.h"

SystemState g_SystemState;
EventInterpreter& g_MainInterpreter = g_SystemState.mainInterpreter;

SystemState::SystemState() { mainInterpreter.InitInterpreter(0, 1); }
