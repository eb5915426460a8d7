#pragma once
// The outside game platform's overlay notifications.

#include <cstdint>

// Where the platform shows its overlay notifications, 0-3, as last set.
extern std::int32_t g_OverlayNotificationPosition;

// Passes `position` (0-3) to the platform's utility interface. False when
// that interface is not available (the platform is not running): nothing
// is passed then.
bool SetOverlayNotificationPosition(std::int32_t position);

// True while the platform's overlay covers the game, which then reads no
// input (as its last overlay callback said; never without the platform).
bool IsSteamOverlayActive();
