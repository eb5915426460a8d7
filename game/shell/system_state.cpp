#include "game/shell/system_state.h"

SystemState g_SystemState;
EventInterpreter& g_MainInterpreter = g_SystemState.mainInterpreter;

// Only marked main here: InitInterpreter would copy the automatic common
// events, and the live system state is built at program start, before the
// common-event list may be. The title start initialises it once they are
// loaded.
SystemState::SystemState() { mainInterpreter.main = 1; }
