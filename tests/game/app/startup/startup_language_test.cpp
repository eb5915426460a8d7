// The message language from the system's language (LANG and its kin), and
// the warning when the game data was made for a system of another language.

#include "game/app/startup/startup_language.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/startup_globals.h"
#include "tests/support/scoped_environment.h"

namespace {

// The member initialisers run before the constructor body and the destructor body runs before the
// members go, so the saved globals hold the values from before the test. g_GameInfo is not saved:
// it goes back to a default object.
class StartupLanguageTest : public ::testing::Test {
 protected:
  StartupLanguageTest() { ClearShownStartupMessages(); }
  ~StartupLanguageTest() override {
    g_Language = savedLanguage_;
    g_SystemLanguageName = savedName_;
    g_GameInfo = GameInfo();
    ClearShownStartupMessages();
  }

  // The locale variables the system's language is read from, the first set wins.
  test_support::ScopedEnvironment all_{"LC_ALL", nullptr};
  test_support::ScopedEnvironment messages_{"LC_MESSAGES", nullptr};
  test_support::ScopedEnvironment lang_{"LANG", nullptr};

 private:
  std::int32_t savedLanguage_ = g_Language;
  std::string savedName_ = g_SystemLanguageName;
};

TEST_F(StartupLanguageTest, JapaneseOnAJapaneseSystemElseEnglish) {
  struct Case {
    const char* lang;
    std::int32_t language;
  };
  for (const Case c : {Case{"ja_JP.UTF-8", 0}, Case{"ja_JP.eucJP", 0}, Case{"en_US.UTF-8", 1}, Case{"C", 1},
                       Case{"de_DE.UTF-8", 1}}) {
    SCOPED_TRACE(c.lang);
    lang_.Set(c.lang);
    // A value that is neither 0 nor 1, so a call that leaves g_Language alone fails the comparison
    // below.
    g_Language = -1;
    ChooseMessageLanguageFromSystem();
    EXPECT_EQ(g_Language, c.language);
  }
}

TEST_F(StartupLanguageTest, DataOfAnotherLanguageWarnsAndTheMessagesTurnEnglish) {
  struct Case {
    const char* lang;
    std::int8_t textCode;
    bool warning;
    std::int32_t languageAfter;
  };
  // Text code 0 fits the Japanese system and 1 the English one. Code 3 on the Japanese system
  // warns but keeps language 0, while an English system ends at 1 with or without a warning.
  const Case cases[] = {
      {"ja_JP.UTF-8", 0, false, 0},
      {"ja_JP.UTF-8", 3, true, 0},
      {"en_US.UTF-8", 2, true, 1},
      {"en_US.UTF-8", 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.textCode));
    lang_.Set(c.lang);
    ClearShownStartupMessages();
    // Starting at 0 makes the 1 expected in the English rows a change that CheckDataLanguage
    // itself made.
    g_Language = 0;
    g_GameInfo.settingBytes[kGameSettingTextCode] = c.textCode;
    CheckDataLanguage();
    // An ASSERT, because the checks below index the first message and must not run on an empty
    // list.
    ASSERT_EQ(ShownStartupMessages().size(), c.warning ? 1u : 0u);
    if (c.warning) {
      const std::string name = DataLanguageName(c.textCode);
      EXPECT_EQ(ShownStartupMessages()[0].caption, "Warning!");
      EXPECT_EQ(ShownStartupMessages()[0].text,
                "This game data is the " + name +
                    " version.\n\nIf the game crashes, please change\nSystem Locale to [ " + name +
                    " ].\n\nYour System Locale => " + g_SystemLanguageName);
    }
    EXPECT_EQ(g_Language, c.languageAfter);
  }
}

}  // namespace
