/*
 * Gathers debug text in one string and flags each append.
 */
#include "game/shell/errors/debug_log.h"

std::string g_DebugLogText;
std::int32_t g_DebugWindowOpen = 0;
std::int32_t g_DebugLogChanged = 0;

void AppendDebugLog(std::string_view text) {
  g_DebugLogText += text;
  g_DebugLogChanged = 1;
}
