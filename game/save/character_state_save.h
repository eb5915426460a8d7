#pragma once
// Map characters in save data: one record per character (the hero, each
// party member and each map event), and the hero-and-party block built on it.
//
// Character record, little-endian, in this order:
//   id, x, y, height                          int32 each
//   erased                                    byte
//   graphic number                            int32
//   graphic file name                         int16 count n (text bytes + 1,
//                                             at most 256), n bytes with the zero
//   opacity, blend type, direction, pattern   int16 each
//   forced route active, pass through         byte each
//   running route, saved route                the stored move-route form
//   move type, move speed, move frequency,
//   animation speed, route index,
//   saved route index                         int16 each
//   direction fixed, above-all,
//   turned to the hero                        byte each
//   reserved list                             int32 count, that many int32
//   walking, stepping animation               byte each     (version 112 on)
//   colour effect colour, period, phase, mode int32 each    (version 115 on)
//   step size                                 int32         (version 120 on)
//   opacity shift target, total, remaining    int32 each    (version 133 on)
//
// Hero-and-party block: the hero's record; int32 party member count; that
// many member records; followers-copy-at-once byte; trail-changed byte;
// int32 trail length and that many int32 trail entries.
//
// The writers always write the current layout; the readers read the layout
// of g_SaveVersion, and a field an older save lacks keeps the value the
// character had. The drawn position, animation, jump, flash, shake, wait
// and page flags are not stored: a character read back stands at rest on
// its tile.

#include <cstddef>
#include <cstdint>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"

// Texts of the records are held in 256-byte areas by the games that write
// them: a stored count (with the zero) above 256 is damaged data.
inline constexpr std::size_t kLongestSavedCharacterText = 255;
// The fewest bytes a character record of any version takes (empty texts,
// routes and lists).
inline constexpr std::int32_t kSmallestCharacterRecordBytes =
    4 * 4 + 1 + 4 + 2 + 4 * 2 + 2 * 1 + 2 * (6 + 4) + 6 * 2 + 3 * 1 + 4;

// The graphic name is written cut to kLongestSavedCharacterText bytes, and
// the routes to their stored form's limits.
void WriteCharacterToSave(const MapCharacter& character, DataWriter& save);
// Reads one record into `character` (the graphic mode is derived again from
// the name). False, with the data marked damaged, at the first field that
// the data cannot hold or that is out of range (a text longer than its
// area, a negative count, a route beyond its limits); the fields read
// before it stay.
bool ReadCharacterFromSave(MapCharacter& character, DataBuffer& save);

void WriteHeroToSave(const Hero& hero, DataWriter& save);
// Reads the block into `hero`. A party count above kPartySlotCount is
// damaged data; a smaller one fills the first slots and leaves the others
// as they were, so that the party always has its slots. The trail takes the
// saved length. False, with the data marked damaged, as for the records.
bool ReadHeroFromSave(Hero& hero, DataBuffer& save);
