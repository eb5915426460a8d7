/*
 * Holds the single settings object, starting at its type's defaults.
 */
#include "game/shell/game_settings.h"

GameSettings g_GameSettings;
