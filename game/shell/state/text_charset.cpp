#include "game/shell/state/text_charset.h"

std::int32_t g_TextCharset = 1;
