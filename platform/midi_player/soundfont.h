#pragma once
// Which General MIDI soundfont the synthesiser plays with: the file named
// in RUZIV_MIDI_SOUNDFONT when it exists, else the first installed one of
// the search list (the system's chosen default, then the larger Debian
// soundfont before the small one).

#include <optional>
#include <string>
#include <vector>

namespace midi_player {

inline constexpr char kSoundFontVariable[] = "RUZIV_MIDI_SOUNDFONT";

// The soundfont to load; none when nothing usable is found.
std::optional<std::string> FindSoundFont();

// Why FindSoundFont found nothing, for the user: what the variable holds
// and which installed files were looked for, with what to do about it.
std::string DescribeMissingSoundFont();

// For tests: the installed soundfonts looked for after the variable.
void SetSoundFontSearchList(std::vector<std::string> paths);
void RestoreSoundFontSearchList();

}  // namespace midi_player
