#pragma once
// The map scene's characters: everything that stands and moves on the map
// (the hero, the party members and the live map events). Positions are in
// half tiles, drawn positions in quarter pixels, directions in numeric-keypad
// layout (2 down, 4 left, 6 right, 8 up, 1, 3, 7, 9 the diagonals).
//
// Movement and animation are here; the page and route logic that drives
// them belongs to the map events and the move routes.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/data/map/move_route.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"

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
  // The defaults below, no graphic, then ResetCharacterDisplaySettings.
  MapCharacter();

  // Sets the graphic file name and derives the graphic mode from it. An
  // empty name leaves the character without a graphic.
  void ChooseCharacterGraphicMode(std::string name);
  // The settings the game data decides: two-row collision, the step size
  // and, for 3 or 5 walking patterns, the resting and first walking column.
  void ResetCharacterDisplaySettings();

  // Places the character at (x, y), in tiles (`halfTiles` 0) or half tiles
  // (1), with no movement shown. A position beyond the map's right or
  // bottom edge is reported and moved onto the map's last tile.
  void SetCharacterPosition(std::int32_t newX, std::int32_t newY, std::int32_t halfTiles);

  // The frame's motion: the jump or the walk toward the tile position (or
  // the idle animation), the effect timers, the walking pattern, the wait
  // or next step of a forced route, and the moving history.
  void UpdateCharacterMotion();

  // Whether the drawn position differs from the tile position (the
  // character is between tiles); stored in `moving` and returned.
  bool UpdateBetweenTilesFlag();
  // Moving now, in the last frame or two frames ago.
  bool IsCharacterBusy() const;
  bool IsJumping() const { return jumpRemaining > 0; }
  void ClearStepCounter() { stepCounter = 0; }
  // Back to the resting column (when animated), no animation time pending,
  // no direction to give back after an event.
  void ResetMotionState();
  // The tile tag under the character (GetTileTagAt at its position).
  std::uint8_t GetCharacterTileTag() const;
  // The screen position of the sprite's anchor in pixels: the view's scroll
  // taken off, centred in the tile, the shake added; y also less the height
  // and the jump's arc. `wrap` brings a position left of (above) the screen
  // back by the map's pixel size on a looping map.
  std::int32_t CharacterScreenX(bool wrap) const;
  std::int32_t CharacterScreenY(bool wrap) const;

  // Facing. Nothing changes while the direction is fixed; otherwise the
  // direction is set and the step counter cleared. A diagonal on a graphic
  // with four directions becomes the straight direction that fits the
  // current facing best.
  void Face(std::int16_t newDirection);
  void FaceDown() { Face(2); }
  void FaceLeft() { Face(4); }
  void FaceRight() { Face(6); }
  void FaceUp() { Face(8); }
  void FaceDownLeft() { Face(1); }
  void FaceDownRight() { Face(3); }
  void FaceUpLeft() { Face(7); }
  void FaceUpRight() { Face(9); }

  // One step of the step size in `stepDirection` (1-9 but 5). With `turn`
  // the character faces that way first, even when the step is refused.
  // Returns whether it stepped. A refused diagonal may slide along one of
  // its axes when slideOnDiagonals or chaseSlide is set.
  bool Step(std::int32_t stepDirection, bool turn);
  bool StepDown(bool turn) { return Step(2, turn); }
  bool StepLeft(bool turn) { return Step(4, turn); }
  bool StepRight(bool turn) { return Step(6, turn); }
  bool StepUp(bool turn) { return Step(8, turn); }
  bool StepDownLeft(bool turn) { return Step(1, turn); }
  bool StepDownRight(bool turn) { return Step(3, turn); }
  bool StepUpLeft(bool turn) { return Step(7, turn); }
  bool StepUpRight(bool turn) { return Step(9, turn); }
  // Starts a jump of (dx, dy) steps; false when the landing spot is refused.
  // A jump of 0, 0 jumps in place.
  bool JumpBy(std::int32_t dx, std::int32_t dy);

  // The timed effects that event commands start.
  void SetCharacterFlash(std::int32_t colour, std::int32_t frames);
  void SetCharacterShake(std::int32_t amplitudeX, std::int32_t amplitudeY, std::int32_t count,
                         std::int32_t period);
  void SetCharacterColourEffect(std::int32_t colour, std::int32_t mode, std::int32_t period);
  // A shift of the opacity to `shift` over `frames` frames, from the shift
  // showing now.
  void SetCharacterOpacityShift(std::int32_t shift, std::int32_t frames);
  // The opacity shift as it stands now.
  std::int32_t CurrentOpacityShift() const;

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
  // The active page's graphic number; -1 no page or no graphic.
  std::int32_t graphicNumber = -1;
  std::int16_t opacity = 255;
  // 0 normal, 1 add, 2 subtract, 3 multiply.
  std::int16_t blendType = 0;
  std::int16_t direction = 2;
  // The animation column shown now, and the one shown when standing.
  std::int16_t pattern = 1;
  std::int16_t restPattern = 1;
  // The direction last taken from a page.
  std::int16_t pageDirection = 2;
  std::int16_t graphicMode = kNormalGraphic;
  // Set while a route given by an event command is being followed (the
  // page's route waits as the saved route meanwhile).
  std::uint8_t routeRunning = 0;
  // Ignores collisions.
  std::uint8_t passThrough = 0;
  // Set only for the hero: its steps go into the trail and it moves by the
  // party's speed table.
  std::uint8_t partyLeader = 0;
  // The graphic has eight directions; otherwise only 2, 4, 6 and 8 are faced.
  std::uint8_t eightDirectionGraphic = 0;
  std::uint8_t reservedFlag = 0;
  // Autonomous movement of an event (MoveType).
  std::int16_t moveType = 0;
  // Levels 0-6 of the speed table, the animation interval table and the
  // autonomous movement's frequency. Event data may hold any value: every
  // use reads the level held to 0-6 (SpeedLevel), never outside a table.
  std::int16_t moveSpeed = 3;
  std::int16_t animationSpeed = 2;
  std::int16_t moveFrequency = 6;
  // Position in the walking cycle, and its first column.
  std::int16_t animationStep = 0;
  std::int16_t patternBase = 1;
  // Sixtieths since the character last arrived on a tile or turned.
  std::int32_t stepCounter = 0;
  // Sixtieths left of the current jump, and half its length (the arc is
  // highest when the two are equal).
  std::int32_t jumpRemaining = 0;
  std::int32_t jumpPeak = 0;
  // Sixtieths left of a route's wait.
  std::int32_t waitTimer = 0;
  // Set while the character faces the hero for an event it started; the
  // direction it had before is given back when that event ends (0: none).
  std::int32_t directionBeforeEvent = 0;
  // The route being followed and the page route parked while a forced route
  // runs, with the index of each one's next command.
  MoveRoute runningRoute;
  MoveRoute savedRoute;
  std::int16_t routeIndex = 0;
  std::int16_t savedRouteIndex = 0;
  // Animate while moving (page option 0x02), also while standing (0x01).
  std::uint8_t walkingAnimation = 1;
  std::uint8_t steppingAnimation = 0;
  // Facing operations leave the direction as it is (page option 0x04).
  std::uint8_t directionFixed = 0;
  // Drawn above the other characters and the upper tiles (page option 0x10).
  std::uint8_t aboveAll = 0;
  std::uint8_t turnedToHero = 0;
  // Half tiles per step: 2 when the game moves by whole tiles.
  std::int32_t stepSize = 1;
  // The character stands two half-tile rows high (Game.dat setting byte 9
  // equal to 1).
  std::uint8_t twoRowCollision = 0;
  // A refused diagonal step may become a straight one: always for the hero,
  // for others while a route steps toward or away from a target.
  std::uint8_t slideOnDiagonals = 0;
  std::uint8_t chaseSlide = 0;
  // The shadow number whose graphic the sprite has loaded.
  std::int16_t rememberedShadowNumber = -1;
  // The event was erased: no page is chosen.
  std::uint8_t erased = 0;
  std::uint8_t partyMember = 0;
  // The hero recorded a step this frame.
  std::uint8_t trailChanged = 0;
  // The drawn position differs from the tile position, now (as the last
  // UpdateBetweenTilesFlag found it), in the last frame and two frames ago.
  std::uint8_t moving = 0;
  std::uint8_t movingLastFrame = 0;
  // Pixels the sprite is drawn above its tile.
  std::int32_t height = 0;
  std::vector<std::int32_t> reservedList;
  // Pixel size of one cell of the graphic, written by the sprite.
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  // Flash effect.
  std::int32_t flashColour = 0;
  std::int32_t flashTotal = 1;
  std::int32_t flashRemaining = 0;
  // Shake effect and the pixels it adds to the screen position.
  std::int32_t shakeAmplitudeX = 0;
  std::int32_t shakeAmplitudeY = 0;
  std::int32_t shakeCount = 0;
  std::int32_t shakePeriod = 1;
  std::int32_t shakePhase = 0;
  std::int32_t shakeOffsetX = 0;
  std::int32_t shakeOffsetY = 0;
  // Colour effect: 0 back and forth, 1 one way.
  std::int32_t colourEffectColour = 0;
  std::int32_t colourEffectPeriod = 0;
  std::int32_t colourEffectPhase = 0;
  std::int32_t colourEffectMode = 0;
  // Direction of the last step taken (or slid).
  std::int32_t lastStepDirection = 0;
  std::uint8_t movingTwoFramesAgo = 0;
  // Copied from the active page: entry 0 the shadow number, entries 1 and 2
  // the touch extents. Never empty.
  std::vector<std::uint8_t> pageFlags{0};
  // The hero's steps, newest first.
  std::vector<std::int32_t> trail;
  // The opacity shift: an interpolated value added to the opacity.
  std::int32_t opacityShiftTarget = 0;
  std::int32_t opacityShiftStart = 0;
  std::int32_t opacityShiftRemaining = 0;
  std::int32_t opacityShiftTotal = 0;
  // Sixtieths gathered toward the next change of the walking column.
  double animationTime = 0;
  // The running route has stepped toward a character that does not exist
  // and said so; its later such steps (a retry, the next lap of a repeating
  // route) stay quiet. Cleared when another route takes over.
  std::uint8_t routeTargetMissingReported = 0;

 private:
  void StepTowardTile();
  void UpdateIdleAnimation();
  void AdvanceJump();
  void AdvanceEffects();
  void AdvanceWalkingPattern();
  bool StepDiagonal(std::int32_t stepDirection, bool turn);
  // A step taken: facing, position, step counter, trail and last direction.
  void TakeStep(std::int32_t stepDirection, std::int32_t facing, std::int32_t dx, std::int32_t dy);
};

// A level of the seven-entry speed, animation interval and frequency tables
// as event data gives it, held to 0-6: below 0 reads as 0, above 6 as 6.
std::int32_t SpeedLevel(std::int32_t level);

// Whether a character has stood still long enough for its next autonomous
// move: frequency level squared x 20 sixtieths, the level held to 0-6.
bool AutonomousMoveIsDue(const MapCharacter& character);

// Quarter pixels per sixtieth at a speed level, from the party's table (the
// hero and party members) or the events' table.
std::int32_t MoveSpeedValue(std::int32_t level, bool party);

// Sixtieths per change of the walking column at an animation speed level.
// For five walking patterns the table is made faster once, at the first
// character update of the run (ApplyWalkPatternTiming).
std::int32_t AnimationInterval(std::int32_t level);
void ApplyWalkPatternTiming();
// Back to the table for three patterns, to be adjusted again (a new run).
void ResetAnimationIntervals();

// Records a step of the party leader in its trail (the party follows it).
void RecordTrailStep(MapCharacter& leader, std::int32_t stepDirection);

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
  // The map the event belongs to.
  std::int32_t mapId = -1;
  // One interpreter while the active page is parallel, else none. It runs
  // its own copy of the page's commands, so that the event may move in the
  // map's event list without leaving the interpreter a list elsewhere.
  std::vector<EventInterpreter> interpreters;
  // A copy of the active page (a default page without one).
  EventPage activePageData;
  // The stored event: every page, so that any of them can be chosen or
  // called.
  MapEventData eventData;
  // The opacity the erase fade starts from.
  std::int32_t eraseStartOpacity = 255;
};

// A map event's frame, called by the map's update in list order: the erase
// fade, the motion, the page's autonomous movement, the wrap on a looping
// map, the automatic and touch triggers, and the parallel page's step.
void UpdateMapEvent(MapEvent& event);

// The erase command's fade: the event fades out from its current opacity
// over `frames` frames and is erased when it has run out. A fade of 0
// frames (or fewer, as damaged data may give) hides it at once.
void StartEraseFade(MapEvent& event, std::int32_t frames);

// When set, the map scene reloads every character's graphic in its next
// frame (otherwise only those whose name or mode changed) and clears it.
extern std::uint8_t g_CharacterGraphicsDirty;
