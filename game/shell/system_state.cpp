#include "game/shell/system_state.h"

SystemState g_SystemState;
