#include "game/shell/system/steam_overlay.h"

std::int32_t g_OverlayNotificationPosition = 0;

bool SetOverlayNotificationPosition(std::int32_t) { return false; }
