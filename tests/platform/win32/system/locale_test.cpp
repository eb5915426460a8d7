// The system locale's language, taken from the process locale.

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/win32/system/locale.h"
#include "tests/support/scoped_environment.h"

namespace {

// GetLocaleInfoA counts the terminating null in its result, so one is taken off: "Japanese"
// reports 9 and gives a string of 8. A result of 0 means failure and becomes a text that equals no
// expected language, so the comparison fails visibly.
std::string LanguageName() {
  char name[32] = {};
  const int written = win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, win32::LOCALE_SENGLANGUAGE, name, 32);
  return written > 0 ? std::string(name, static_cast<std::size_t>(written) - 1) : "<failed>";
}

struct LocaleCase {
  const char* name;
  const char* all;
  const char* messages;
  const char* lang;
  const char* language;
};

// GoogleTest finds this overload by the argument's type and uses it to show a case by name in its
// messages.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguageTest, JapaneseForJapaneseLocalesEnglishOtherwise) {
  // All three variables are overridden in every case, so the locale of the machine running the
  // test cannot decide the result.
  test_support::ScopedEnvironment all("LC_ALL", GetParam().all);
  test_support::ScopedEnvironment messages("LC_MESSAGES", GetParam().messages);
  test_support::ScopedEnvironment lang("LANG", GetParam().lang);
  EXPECT_EQ(LanguageName(), GetParam().language);
}

// The cases fix the order LC_ALL, LC_MESSAGES, LANG, where the first non-empty value decides:
// en_GB in LC_ALL beats ja_JP in both others, while an empty LC_ALL is skipped.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleLanguageTest,
    ::testing::Values(LocaleCase{"LangJapanese", nullptr, nullptr, "ja_JP.UTF-8", "Japanese"},
                      LocaleCase{"LangBareJa", nullptr, nullptr, "ja", "Japanese"},
                      LocaleCase{"LangEnglish", nullptr, nullptr, "en_US.UTF-8", "English"},
                      LocaleCase{"LangOtherLanguage", nullptr, nullptr, "de_DE.UTF-8", "English"},
                      LocaleCase{"NothingSet", nullptr, nullptr, nullptr, "English"},
                      LocaleCase{"CLocale", nullptr, nullptr, "C", "English"},
                      LocaleCase{"JavaneseIsNotJapanese", nullptr, nullptr, "jv_ID", "English"},
                      LocaleCase{"MessagesBeforeLang", nullptr, "ja_JP", "en_US", "Japanese"},
                      LocaleCase{"AllBeforeMessages", "en_GB", "ja_JP", "ja_JP", "English"},
                      LocaleCase{"EmptyAllIsPassedOver", "", "ja_JP.eucJP", "en_US", "Japanese"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST(LocaleInfoTest, SizeQueryAndShortBuffer) {
  test_support::ScopedEnvironment all("LC_ALL", "ja_JP");
  // With no buffer the call returns the size needed: 8 letters and the null.
  EXPECT_EQ(win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, win32::LOCALE_SENGLANGUAGE, nullptr, 0), 9);
  char small[4];
  // Four bytes cannot hold those nine, and the call fails instead of returning a cut-off name.
  EXPECT_EQ(win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, win32::LOCALE_SENGLANGUAGE, small, 4), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
  char name[16];
  EXPECT_EQ(win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, 0x1234, name, 16), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_FLAGS);
}

}  // namespace
