/*
 * Holds the frame's two hook tables, with every entry empty at first.
 */
#include "game/scene/frame/frame_hooks.h"

MapFrameHooks g_MapFrameHooks;
// Constant initialisation comes before any static initialiser runs, so it cannot wipe entries one
// has filled in.
constinit FrameLoadHooks g_FrameLoadHooks;
