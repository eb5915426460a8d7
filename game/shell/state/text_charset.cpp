/*
 * Answers from the current code at each call: 100 and 109 count, 99 and 110 do not.
 */
#include "game/shell/state/text_charset.h"

std::int32_t g_TextCharset = 1;

bool TextsAreUtf8() { return g_TextCharset >= 100 && g_TextCharset <= 109; }
