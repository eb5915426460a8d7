/*
 * Defines the one shared run state, starting from its members' defaults.
 */
#include "game/shell/run_state.h"

RunState g_RunState;
