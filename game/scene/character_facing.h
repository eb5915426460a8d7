#pragma once
// Turning a character relative to the hero.

struct MapCharacter;

// Turns the character toward the hero: diagonally when neither distance is
// more than three times the other, else along the longer axis. Nothing when
// the two stand on the same position or the character's direction is fixed.
// (Maps that loop around their edges are not yet taken into account.)
void FaceTowardHero(MapCharacter& character);
