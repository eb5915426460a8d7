/*
 * Chooses the message language in two steps: a first choice before Game.dat is read, so that early
 * messages have a language, and a second look once g_GameInfo holds the text code. The second look
 * also warns of a mismatch.
 */
#include "game/app/startup/startup_language.h"

#include <string>

#include "game/data/files/game_info.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/system/system_language.h"

namespace {

constexpr char kJapanese[] = "Japanese";

}  // namespace

void ChooseMessageLanguageFromSystem() { g_Language = SystemLanguageName() == kJapanese ? 0 : 1; }

const char* DataLanguageName(int textCode) {
  switch (textCode) {
    case 2:
      return "Korean";
    case 3:
      return "Chinese (Traditional)";
    case 4:
      return "Chinese (Simplified)";
    default:
      return "";
  }
}

void CheckDataLanguage() {
  g_SystemLanguageName = SystemLanguageName();
  const std::string dataLanguage = DataLanguageName(g_GameInfo.setting(kGameSettingTextCode));
  // The system's name may be just a part of the data's; an empty system name is found in any text,
  // so it gives no warning.
  if (!dataLanguage.empty() && dataLanguage.find(g_SystemLanguageName) == std::string::npos) {
    ShowStartupMessageBox(
        FormatText(
            LookupMessage("This game data is the %s version.\n\nIf the game crashes, please change\nSystem "
                          "Locale to [ %s ].\n\nYour System Locale => %s"),
            dataLanguage.c_str(), dataLanguage.c_str(), g_SystemLanguageName.c_str()),
        "Warning!");
  }
  // This only ever moves to English; an unknown system name keeps the first choice.
  if (!g_SystemLanguageName.empty() && g_SystemLanguageName != kJapanese) g_Language = 1;
}
