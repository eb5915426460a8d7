/*
 * Passes the frame loop's two calls on to the internet task and, where it exists, the Steam
 * statistics object.
 */
#include "game/scene/frame/online_services.h"

#include "game/shell/internet/internet_task.h"
#include "game/shell/system/steam_stats.h"

void UpdateDownloadProgress() { UpdateDownloadProgress(g_InternetTask); }

void RunPlatformCallbacks() {
  if (g_SteamStats == nullptr) return;
  g_SteamStats->RunSteamCallbacks();
  g_SteamStats->UpdateSteamStats();
}
