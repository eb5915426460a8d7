/*
 * Upgrades a text's control codes by the current save version: 124 converts, 125 doesn't.
 */
#include "game/data/variables/save_version.h"

#include <utility>

#include "game/shell/text/control_code_text.h"

std::int16_t g_SaveVersion = 0;

std::string TextWithCurrentControlCodes(std::string text) {
  if (g_SaveVersion >= kFirstSaveVersionWithCurrentControlCodes) return text;
  return UpgradeControlCodes(std::move(text));
}
