#pragma once
// The bridge to the outside MIDI player library, loaded by name when it is
// present. So far the player is never loaded: the calls answer as they do
// without it.

#include <array>
#include <cstdint>

// The player's status record: five 32-bit fields, the third the play
// position in milliseconds.
struct MidiPlayerStatus {
  std::array<std::int32_t, 5> fields{};
};

// The MIDI file's information record: nine 32-bit fields, the second the
// length in milliseconds.
struct MidiSmfInformation {
  std::array<std::int32_t, 9> fields{};
};

// Fills the status record; without the player it is left as it is.
void MidiGetPlayerStatus(MidiPlayerStatus& status);
// Fills the information record of the file played with `argument`; 0 on
// success, 15 when the library entry is missing (the record left as it is).
std::int32_t MidiGetSmfInformation(MidiSmfInformation& information, std::int32_t argument);
// Hands the master tempo (1.0 the file's own) to the MIDI player; without
// the player there is nobody to hand it to.
void MidiSetMasterTempo(double factor);

// Loads the outside MIDI player from the program's folder: 0 when it is
// loaded, 1 when it is missing (so far it always is).
std::int32_t LoadMidiPlayerLibrary();
// Opens the MIDI device `device` for the player: 0, or 15 without the player.
std::int32_t MidiOpenDevice(std::int32_t device, std::int32_t option);
// Empties the player's list of loaded files; nothing to do without it.
void MidiClearList();
