#pragma once
// The values that command 124 reads from the running game, one function per
// source kind. A field or item number outside its table gives 0.

#include <cstdint>

#include "game/interpreter/event_interpreter.h"

// Field `field` (0-17) of the character that `characterOperand` names (its
// value: -1 this event, -2 the hero, -3 and below the party members, else a
// map event's id); -1 when there is no such character.
std::int32_t CharacterSourceValue(EventInterpreter& interpreter, std::int32_t characterOperand,
                                  std::int32_t field);

// Item `item` (0-10) about the map position (x, y), in tiles or, with
// `halfTiles`, in half tiles.
std::int32_t PositionSourceValue(std::int32_t x, std::int32_t y, bool halfTiles, std::int32_t item);

// System item `item` (0-23), seen from `interpreter`.
std::int32_t SystemSourceValue(const EventInterpreter& interpreter, std::int32_t item);
