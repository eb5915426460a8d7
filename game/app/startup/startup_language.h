#pragma once
// The language of the player's messages at start-up, from the system's
// language, and the warning when the game data was made for a system of
// another language.

// 0 (Japanese) on a Japanese system, else 1 (English).
void ChooseMessageLanguageFromSystem();

// Reads the system's language name into g_SystemLanguageName. When the game
// data's text code names a language (Korean, Chinese) that the system's is
// not, a box tells the player to change the system locale. Then the
// messages are English on any system but a Japanese one.
void CheckDataLanguage();

// The language name the game data's text code stands for: "Korean",
// "Chinese (Traditional)", "Chinese (Simplified)"; empty for the others.
const char* DataLanguageName(int textCode);
