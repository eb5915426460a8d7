#pragma once
// Turning a character relative to the hero.

#include <cstdint>

struct MapCharacter;

// A distance in half tiles along an axis of `tiles` tiles, taken the shorter
// way across the map's edge when the axis loops.
std::int64_t ShorterDistanceAcross(std::int64_t distance, std::int32_t tiles, bool loops);

// The direction from the character toward the hero: diagonal when neither
// distance is more than three times the other, else along the longer axis;
// 0 when the two stand on the same position.
std::int16_t DirectionToHero(const MapCharacter& character);

// Turns the character toward the hero, or the opposite way. Nothing when
// the two stand on the same position or the character's direction is fixed.
void FaceTowardHero(MapCharacter& character);
void FaceAwayFromHero(MapCharacter& character);
