#pragma once
// The system state: the game's system settings that event commands change and
// save data keeps, behind most system variables. Every whole-state snapshot
// holds its own copy, and that snapshot's variable store points to it.
//
// The fields stand in their fixed order, each with its type and default; a
// field that nothing reads yet still has its place. Copies are member-wise.
// Flags are bytes; "short" fields are 16-bit as the system variables behind
// them are.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/state/main_interpreter_holder.h"

class EventInterpreter;

// The columns of SystemState::chipLists.
enum ChipListColumn : std::size_t {
  kChipOffsetX = 0,  // pixels
  kChipOffsetY = 1,
  kChipPatterns = 2,  // the image's frames side by side
  kChipFramesPerPattern = 3,
};

struct SystemState {
  // The main interpreter idle at depth 0 and marked main, the defaults, then
  // InitSystemStateLayout. The main interpreter gets no copies of the
  // automatic common events here: the live system state is built at program
  // start, before the common-event list may be; the title start initialises
  // it once they are loaded.
  SystemState();

  // Set from the frame-skip level: 1.0, 0.5 or 0.25 (SetFrameSkipLevel);
  // the map scene's frame timing adds it up to decide which frames it draws.
  float speedFactor = 1.0f;
  // Runs reserved common events, map events started by touch or key and
  // automatic common events (g_MainInterpreter is this one of g_SystemState).
  // Copied and assigned as a member held by value would be.
  MainInterpreterHolder mainInterpreter;
  std::array<std::uint8_t, 3> reservedFlags{};
  // Play time: whole seconds, a value kept beside them, and milliseconds
  // since the last whole second (advanced by the frame timing).
  std::int32_t playSeconds = 0;
  std::int32_t playTimeValue = 0;
  std::int32_t playMilliseconds = 0;
  // System-database entries of the BGM and BGS last started; -1 none.
  std::int32_t currentBgm = -1;
  std::int32_t currentBgs = -1;
  // Frames counted in the last second.
  std::int32_t measuredFrameRate = 0;
  // The first (the drawn frames per second) is shown by the overlay.
  std::array<std::int32_t, 2> frameRateValues{};
  // Message window x and y, choice window x and y (-1 automatic), and the
  // sound-effect entries of the choice window's decide, move and cancel.
  std::int32_t messageWindowX = -1;
  std::int32_t messageWindowY = -1;
  std::int32_t choiceWindowX = -1;
  std::int32_t choiceWindowY = -1;
  std::array<std::int32_t, 3> choiceSounds{-1, -1, -1};
  // The cursor position of the next choice window; its layout resets it.
  std::int32_t nextChoiceCursor = 0;
  // The screen tone and flash, in the order save data keeps them (named by
  // ScreenToneField): the tone's current, target and start red, green and
  // blue (-255 to 255), its remaining frames (-1 when no change runs) and
  // total frames; the flash colour (each component + 255), its remaining
  // and total frames.
  std::array<std::int16_t, 16> screenToneAndFlash{0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, -1, -1};
  // 0-2; the Game.ini FrameSkip setting at construction.
  std::int32_t frameSkipLevel = 0;
  // The default font size of texts (screen-dependent).
  std::int32_t fontSize = 12;
  // Panorama image (-1 none) and scroll.
  std::int32_t panoramaImage = -1;
  std::int32_t panoramaScrollX = 0;
  std::int32_t panoramaScrollY = 0;
  // Fog image (-1 none), scroll, blend mode and opacity.
  std::int32_t fogImage = -1;
  std::int32_t fogScrollX = 0;
  std::int32_t fogScrollY = 0;
  std::int32_t fogBlendMode = 0;
  std::int32_t fogOpacity = 255;
  // The hero's shadow number, copied into the hero's page flags when it
  // changes (system variable 36).
  std::int16_t heroShadowNumber = 0;
  // Key repeat: the delay and the interval in 60ths of a second.
  std::int32_t keyRepeatDelay = 16;
  std::int32_t keyRepeatInterval = 5;
  // The save slot last saved or loaded; -1 none.
  std::int32_t saveSlot = -1;
  // 1 once a kept snapshot's state was written to or read from a save
  // (system variable 24, which the slot-variable reads ask of a save).
  std::int32_t snapshotValid = 0;
  // The hero may move while events run.
  std::uint8_t moveDuringEvents = 0;
  // The message window's sizes (tile size x 10 and x 4.3).
  std::int16_t messageWindowWidth = 320;
  std::int16_t messageWindowHeight = 137;
  // 1 the map is drawn, 0 the frozen image is (the freeze commands).
  std::uint8_t screenUpdate = 1;
  // Distance in steps between the followers.
  std::int16_t followerDistance = 2;
  // The keyboard text input (system variable 39): 1 while an event's text
  // input is open, then 0 when it was accepted or -1 when it was cancelled.
  std::int32_t textInputState = 0;
  // The text input box's position (tile size x 4.7 and x 12.5).
  std::int16_t textInputX = 150;
  std::int16_t textInputY = 400;
  // The message typing speed.
  std::int32_t messageSpeed = 120;
  // The typing speed of texts that set none.
  std::int32_t defaultTextSpeed = 1000000;
  // The text layout value of the message and choice windows.
  std::int32_t textLayout = 1;
  // The choice window placement flag.
  std::uint8_t choiceWindowFlag = 1;
  // Read by the hero and the scroll command; a text-drawing value (a system
  // variable); read by the message and choice windows.
  std::array<std::int32_t, 3> windowValues{};
  // The transition settings: graphic (-1 none), time in frames, hold flag.
  std::int32_t transitionGraphic = -1;
  std::int32_t transitionTime = 20;
  std::uint8_t transitionHold = 0;
  // Used by the party command.
  std::vector<std::string> partyList;
  // Shadow settings of party members 1-5 (system variables 87-91): -1 the
  // hero's shadow, below -1 no shadow, otherwise the shadow number.
  std::vector<std::int32_t> partyShadowNumbers = std::vector<std::int32_t>(5, -1);
  // The first is a system variable also read by the choice drawing; then
  // values of the panorama, the fog and two key-input options.
  std::array<std::int32_t, 5> optionValues{};
  // Keyboard codes of the three virtual buttons, then their pad button masks.
  std::array<std::int32_t, 6> keyAssignments{144, 145, 146, 16, 32, 64};
  // Read by the map scene.
  std::int32_t mapValue = 0;
  // The two texts the message command wraps every message in.
  std::array<std::string, 2> messageWrapTexts;
  // Master volumes of BGM, BGS and SE in percent.
  std::int32_t bgmVolume = 100;
  std::int32_t bgsVolume = 100;
  std::int32_t seVolume = 100;
  // File names of the BGM and BGS last started.
  std::string bgmName;
  std::string bgsName;
  // Three values each for the current BGM and BGS; the first of each is its
  // current volume in percent (system variables 95 and 97).
  std::array<std::int32_t, 6> soundValues{};
  // The panorama and fog image file names, then three more texts.
  std::string panoramaImageName;
  std::string fogImageName;
  std::array<std::string, 3> imageTexts;
  // The mouse cursor is shown.
  std::uint8_t cursorVisible = 1;
  // Read by the followers and the party command.
  std::uint8_t partyFlag = 1;
  // Read by the character drawing, the text input box and the move routes.
  std::int32_t characterOffsetY = 0;
  std::int32_t textInputDisplayMode = 1;
  std::int32_t moveRouteTiming = 0;
  // A text-drawing value (screen-dependent).
  std::int32_t textDrawingValue = 5;
  // Read by the tile-set commands and the map drawing.
  std::int32_t tileSetValue = 0;
  // The extra chip images of tile-layout mode 1, filled by the system
  // command and read by the map drawing, indexed by entry (the extended
  // tile index): the columns of ChipListColumn; the image names are in
  // chipImageNames. The command grows and empties them together.
  std::array<std::vector<std::int32_t>, 4> chipLists;
  std::vector<std::string> chipImageNames;
  // A value copied into new pictures, a map drawing value, and the font
  // thickness.
  std::int32_t pictureValue = 0;
  std::int32_t mapDrawValue = 0;
  std::int32_t fontThickness = 5;
  // Read when a map is written to save data.
  std::int32_t mapSaveValue = 0;
  // Movement speed scales in percent.
  std::array<std::int32_t, 2> stepScales{100, 100};
  // Offset of the point the view centres on the hero.
  std::int32_t viewOffsetX = 0;
  std::int32_t viewOffsetY = 0;
  // The input poll's switches: pad 1's hat steers, its analog stick steers.
  std::array<std::uint8_t, 2> reservedFlags2{1, 1};
  // Used by the system command, the tile-set images and the autotile drawing.
  std::array<std::vector<std::int32_t>, 2> chipLists2;

  // ---- Settings behind system variables that have no place above.
  // A value kept for the game's own use; text escapes may write it (0).
  std::int32_t gameOwnValue = 0;
  // +1 every map-scene frame, wrapping to 0 at 10,000,000 (28).
  std::int32_t frameCounter = 0;
  // 1: the message and choice windows take mouse input (73).
  std::int32_t mouseOperation = 0;
};

// The screen-dependent defaults, with w = g_ScreenWidth / g_ScreenZoom and
// t = g_TileSize: font size 28 from w 800, 22 from 640, else 12; the text
// drawing value 10 from w 640, else 5; the message window t x 10 by t x 4.3,
// the text input box at t x 4.7, t x 12.5 (truncated); the map value, the
// text-drawing window value and the picture and map drawing values 0;
// volumes 100;
// font thickness 5; step scales 100; the frame-skip level from Game.ini's
// FrameSkip with its speed factor.
void InitSystemStateLayout(SystemState& state);

extern SystemState g_SystemState;
// The live game's main interpreter.
extern EventInterpreter& g_MainInterpreter;
