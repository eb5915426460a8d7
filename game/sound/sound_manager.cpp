#include "game/sound/sound_manager.h"

SoundManager g_SoundManager;
