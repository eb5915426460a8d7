#pragma once
// The character record and the move route of save data written here from
// their field tables, independently of the player's writers, for the tests
// of the map and hero blocks; and characters whose every saved field
// differs from a fresh one's.

#include <cstdint>

#include "game/data/map/move_route.h"
#include "game/scene/map_character.h"
#include "tests/support/byte_builder.h"

namespace save_test {

// Six setting bytes (speed, second speed, frequency, move type, options,
// route options), int32 step count, each step: code byte, argument count
// byte, int32 arguments, text byte count with the zero, text, zero.
void AppendRoute(test_support::ByteBuilder& bytes, const MoveRoute& route);

// The record in the layout of save version `version` (fields that came
// later are left out).
void AppendCharacter(test_support::ByteBuilder& bytes, const MapCharacter& character, std::int16_t version);

// A character with every saved field set from `seed` and unlike a fresh
// character's; its routes have steps with arguments and texts.
MapCharacter SampleCharacter(std::int32_t seed);

}  // namespace save_test
