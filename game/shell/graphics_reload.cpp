/*
 * Gives the reload call an empty body that changes nothing.
 */
#include "game/shell/graphics_reload.h"

void ReloadAllGraphics() {}
