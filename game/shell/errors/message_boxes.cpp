/*
 * Thin wrappers over the start-up message box, so these boxes are also recorded in its list.
 */
#include "game/shell/errors/message_boxes.h"

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"

void ShowMessageBox(const std::string& caption, const std::string& text) { ShowStartupMessageBox(text, caption); }

void ShowDebugMessage(const std::string& text, std::int32_t a, std::int32_t b) {
  // The text goes in as a %s argument, so percent signs in it are not read as formats.
  ShowMessageBox(LookupMessage("デバッグ"), FormatText("%s %d %d", text.c_str(), a, b));
}
