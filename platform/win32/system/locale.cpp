/*
 * Answers the language query from the environment, read again on each call.
 */
#include "platform/win32/system/locale.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace win32 {
namespace {

std::string_view ProcessLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

const char* EnglishLanguageName(std::string_view locale) {
  // The size test comes before locale[2], so a bare "ja" is not read past its end; "ja_JP.UTF-8"
  // matches, "jav" does not.
  const bool japanese = locale.substr(0, 2) == "ja" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.');
  return japanese ? "Japanese" : "English";
}

}  // namespace

int GetLocaleInfoA(LCID /*locale*/, LCTYPE type, char* data, int size) {
  if (type != LOCALE_SENGLANGUAGE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const char* name = EnglishLanguageName(ProcessLocale());
  const int needed = static_cast<int>(std::strlen(name)) + 1;
  // Tested before the null check, so a size query may pass a null buffer; "Japanese" needs 9,
  // "English" 8.
  if (size == 0) return needed;
  if (data == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, name, static_cast<std::size_t>(needed));
  return needed;
}

}  // namespace win32
