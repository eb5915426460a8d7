/*
 * Forwards overlay requests to g_SteamStats, and answers false while that pointer is null, so
 * callers need no check of their own.
 */
#include "game/shell/system/steam_overlay.h"

#include "game/shell/system/steam_stats.h"

std::int32_t g_OverlayNotificationPosition = 0;

bool SetOverlayNotificationPosition(std::int32_t position) {
  return g_SteamStats != nullptr && g_SteamStats->SetOverlayNotificationPosition(position);
}

bool IsSteamOverlayActive() { return g_SteamStats != nullptr && g_SteamStats->IsOverlayActive(); }
