#pragma once
// The fields of map characters that variable IDs address: position, height,
// shadow, direction and graphic file of the current map's events, the hero
// and the party members.

#include <cstdint>

#include "game/data/variables/variable_id.h"

struct MapCharacter;

// Map event `eventId` of the current map; null when it has none.
MapCharacter* FindEventFieldCharacter(std::int32_t eventId);
// The hero for member 0, else party member `member`; null when the party has
// fewer members.
MapCharacter* FindPartyFieldCharacter(std::int32_t member);

// The integer fields; 0 for fields 7-9.
std::int32_t ReadCharacterField(const MapCharacter& character, CharacterField field);
// Stores an integer field of the character itself; fields 7-9 do nothing.
void WriteCharacterField(MapCharacter& character, CharacterField field, std::int32_t value);
