/*
 * Asks Windows twice, first for the name's length and then for the name itself, and gives an empty
 * text when either call fails.
 */
#include "game/shell/system/system_language.h"

#include "platform/win32/system/locale.h"

std::string SystemLanguageName() {
  const int size = win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, win32::LOCALE_SENGLANGUAGE, nullptr, 0);
  if (size <= 0) return "";
  std::string name(static_cast<std::size_t>(size), '\0');
  const int written = win32::GetLocaleInfoA(win32::LOCALE_SYSTEM_DEFAULT, win32::LOCALE_SENGLANGUAGE, name.data(), size);
  if (written <= 0) return "";
  // The count written includes the terminating zero, which must not stay in the string.
  name.resize(static_cast<std::size_t>(written) - 1);
  return name;
}
