#include "game/scene/frame/frame_hooks.h"

MapFrameHooks g_MapFrameHooks;
