#pragma once
// The language of the system's default locale, by its English name.

#include <string>

// "Japanese", "English", ...; empty when the system does not tell.
std::string SystemLanguageName();
