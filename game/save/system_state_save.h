#pragma once
// The system state in save data: the settings half of a SystemState
// (message and choice windows, screen tone and flash, panorama and fog,
// texts, keys, volumes, the music playing, party and movement settings and
// many system variables). The main interpreter is not part of it. The block
// has no header or count of its own; it ends where its last field ends.
//
// The writer always writes the current layout; the reader reads the layout
// of g_SaveVersion, each later group of fields only from the version that
// brought it, so a field that an older save lacks keeps the value the state
// had.

#include <cstdint>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/shell/state/system_state.h"

// Short strings of the block (system strings, sound and image names) hold
// at most this many bytes; the names of the party's graphics at most
// kLongestPartyGraphicName.
inline constexpr std::size_t kLongestSystemStateText = 1027;
inline constexpr std::size_t kLongestPartyGraphicName = 511;
// A save may remember at most this many party graphics and party shadows.
inline constexpr std::int32_t kMostSavedPartyEntries = 1000;

// The first spare entry of the BGM and of the BGS: sounds played by file
// name use the entries from there on.
struct FirstSpareSounds {
  std::int32_t bgm = 0;
  std::int32_t bgs = 0;
};
// The sound manager's, as set at the title.
FirstSpareSounds CurrentFirstSpareSounds();

// Appends the block for `state`. The BGM and BGS being played are written as
// -3 when they are spare entries (from `firstSpare` on): the load plays them
// again from their saved names.
void WriteSystemState(const SystemState& state, DataWriter& save,
                      const FirstSpareSounds& firstSpare = CurrentFirstSpareSounds());

// Reads the block at the position of `save` into `state`. The saved
// draw-frequency factor and frame-skip level are skipped: they stay the
// player's. The party graphics and shadows lists grow to the saved count and
// are never shortened. Texts of saves before the current control codes are
// upgraded.
//
// The block is read into a copy and `state` takes it only when every field
// was read: false, with `state` untouched and the data marked damaged, when
// a field passes the end of the data, or a text or list is longer than the
// block allows or has a negative length.
bool ReadSystemState(SystemState& state, DataBuffer& save);

// Shows or hides the mouse cursor as `state`, read from a save of
// g_SaveVersion, says; a save from before the setting leaves it. Only a
// state the running game takes does this: one read into a kept snapshot
// says nothing about the screen.
void ShowCursorAsSaved(const SystemState& state);
