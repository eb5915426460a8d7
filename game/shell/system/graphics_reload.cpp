/*
 * The reload has an empty body, so calling it changes nothing.
 */
#include "game/shell/system/graphics_reload.h"

void ReloadAllGraphics() {}
