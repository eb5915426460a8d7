#pragma once
// The save file: a 20-byte header that is never scrambled (three scrambling
// seeds, three check bytes, filler drawn from the run time's generator),
// then, scrambled with the seeds, a marker byte, the game's title and the
// format version, the state body of a snapshot, and the marker again.
//
//   0 seed 1, 2 check byte (sum of the plain bytes from 20), 3 seed 2,
//   6 and 8 check bytes that are always 0, 9 seed 3, the rest filler;
//   20 marker 0x19; 21 int16 title length L with its zero; 23 the title
//   and its zero; 23 + L int16 format version; the body; the last byte
//   marker 0x19.
//
// The body holds, in this order, the current map, the system state, the
// variable store, the hero with the party, the picture list, the variable
// database and the replay record.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "game/data/files/data_writer.h"
#include "game/interpreter/system/save_calls.h"  // kSaveSlotBaseName
#include "game/save/game_state.h"

inline constexpr std::int32_t kSaveHeaderSize = 20;
inline constexpr std::uint8_t kSaveMarker = 0x19;
inline constexpr std::int32_t kSaveSeedOffsets[3] = {0, 3, 9};
inline constexpr std::int32_t kSaveCheckOffsets[3] = {2, 6, 8};

// The clock whose second seeds the scrambling of a new save; tests set a
// fixed one.
extern std::function<std::time_t()> g_SaveClock;

// The file name of a save below the game folder: for a slot other than 0
// `name` is a base to which the slot is added as at least two digits and
// ".sav" (slot 3 "Save/SaveData03.sav", slot -1 "Save/SaveData-01.sav");
// for slot 0 it is `name` itself.
std::string SaveFileName(std::int32_t slot, const std::string& name);

// A file name taken from the game for slot 0 may not leave the game folder:
// false for one with a drive or folder-up part (":" or "..").
bool SaveNameStaysInGameFolder(const std::string& name);
// SaveNameStaysInGameFolder for slot 0 (true for other slots); a refused
// name is reported in test play.
bool CheckSaveName(std::int32_t slot, const std::string& name);

// The title block: the running game's title as a short string, then the
// format version (g_SaveVersion is set to it).
void WriteSaveTitle(DataWriter& save);

// The state body of `state`; marks the snapshot as holding a save. The
// replay record is the live one.
void WriteGameState(GameState& state, DataWriter& save);

// The whole file for `state`, header and scrambling included, with the
// scrambling seeded from `seedTime`; empty when the writers disagree
// between their two passes.
std::vector<std::uint8_t> BuildSaveFile(GameState& state, std::time_t seedTime);
