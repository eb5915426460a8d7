#pragma once
// The map scene's characters: everything that stands and moves on the map
// (the hero, the party members and the live map events). Positions are in
// half tiles, drawn positions in quarter pixels, directions in numeric-keypad
// layout (2 down, 4 left, 6 right, 8 up, 1, 3, 7, 9 the diagonals).
//
// Only the state that the variable IDs read and write is here so far; the
// movement, animation, routes and effects of a character join it later.

#include <cstdint>
#include <string>
#include <vector>

#include "game/interpreter/event_command.h"

// MapCharacter::id of the hero; party member n (from 0) is kFirstPartyMemberId - n.
inline constexpr std::int32_t kHeroCharacterId = -2;
inline constexpr std::int32_t kFirstPartyMemberId = -3;

// Graphic modes: the sheet layout that the graphic's file name announces.
enum CharacterGraphicMode : std::int16_t {
  kSingleImageGraphic = -1,  // "$.png": one image, no animation sheet
  kNormalGraphic = 0,
  kTileSheetGraphic = 1,          // "T.png"
  kExtendedTileSheetGraphic = 2,  // "TX.png"
};

struct MapCharacter {
  // Sets the graphic file name and derives the graphic mode from it. An
  // empty name leaves the character without a graphic.
  void ChooseCharacterGraphicMode(std::string name);

  // Whether the drawn position differs from the tile position (the
  // character is between tiles); stored in `moving` and returned.
  bool UpdateBetweenTilesFlag();
  // Moving now, in the last frame or two frames ago.
  bool IsCharacterBusy() const;
  // The tile tag under the character (GetTileTagAt at its position).
  std::uint8_t GetCharacterTileTag() const;
  // The screen position of the sprite's anchor in pixels: the view's scroll
  // taken off, centred in the tile, the shake added; y also less the height
  // and the jump's arc. `wrap` brings a position left of (above) the screen
  // back by the map's pixel size on a looping map.
  std::int32_t CharacterScreenX(bool wrap) const;
  std::int32_t CharacterScreenY(bool wrap) const;

  // Set only through ChooseCharacterGraphicMode.
  std::string graphicFileName;
  // kHeroCharacterId, a party member's id, or the map event's id.
  std::int32_t id = kHeroCharacterId;
  // Tile position in half tiles (one tile counts 2).
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Drawn position in quarter pixels; follows the tile position.
  std::int32_t drawnX = 0;
  std::int32_t drawnY = 0;
  // The graphic number of the current page; -1 no page or no graphic (with
  // no file name either, the character blocks nobody but events).
  std::int32_t graphicNumber = -1;
  std::int16_t direction = 2;
  std::int16_t graphicMode = kNormalGraphic;
  // Ignores collisions: only the map's edge stops the character.
  std::uint8_t passThrough = 0;
  // Set only for the hero.
  std::uint8_t partyLeader = 0;
  // The graphic has eight directions; otherwise only 2, 4, 6 and 8 are faced.
  std::uint8_t eightDirectionGraphic = 0;
  std::uint8_t partyMember = 0;
  // Pixels the sprite is drawn above its tile.
  std::int32_t height = 0;
  // Copied from the active page: entry 0 the shadow number, entries 1 and 2
  // the touch extents. Never empty.
  std::vector<std::uint8_t> pageFlags{0};
  // Facing operations leave the direction as it is (page option 0x04).
  std::uint8_t directionFixed = 0;
  // Set while the character faces the hero for an event it started; the
  // direction it had before is given back when that event ends (0: none).
  std::uint8_t turnedToHero = 0;
  std::int32_t directionBeforeEvent = 0;
  // Half tiles per step: 2 when Game.dat setting byte 8 is 1, else 1.
  std::int32_t stepSize = 1;
  // Set while a route given by an event command is being followed.
  std::uint8_t routeRunning = 0;
  // The animation column shown now.
  std::int16_t pattern = 1;
  // Sixtieths left of the current jump, and half its length (the arc is
  // highest when the two are equal).
  std::int32_t jumpRemaining = 0;
  std::int32_t jumpPeak = 0;
  // Pixels the shake effect adds to the screen position.
  std::int32_t shakeOffsetX = 0;
  std::int32_t shakeOffsetY = 0;
  // The drawn position differs from the tile position, now (as the last
  // UpdateBetweenTilesFlag found it), in the last frame and two frames ago.
  std::uint8_t moving = 0;
  std::uint8_t movingLastFrame = 0;
  std::uint8_t movingTwoFramesAgo = 0;
  // The character stands two half-tile rows high (Game.dat setting byte 9
  // equal to 1).
  std::uint8_t twoRowCollision = 0;
};

// MapEvent::triggerKind of an event that starts by itself.
inline constexpr std::int32_t kAutomaticTrigger = 1;

// A map event of the current map as a character.
struct MapEvent : MapCharacter {
  // The trigger kind of the active page (kAutomaticTrigger and others).
  std::int32_t triggerKind = 0;
  // Set when the event asks the main interpreter to run it.
  std::uint8_t startRequest = 0;
  // Frames of a running erase fade; eraseTotal is -1 while none runs.
  std::int32_t eraseRemaining = -1;
  std::int32_t eraseTotal = -1;
  // A copy of the active page's commands; empty without a page.
  CommandList commands;
  // The number of pages of the event in the map data (MapEventData's
  // pageCount); a reservation names one of them.
  std::int32_t pageCount = 1;
  // The index of the active page; -1 when no page is active.
  std::int32_t activePage = -1;
};

// When set, the map scene reloads every character's graphic in its next
// frame (otherwise only those whose name or mode changed) and clears it.
extern std::uint8_t g_CharacterGraphicsDirty;
