#pragma once
// The system state: the game's system settings that event commands change and
// save data keeps, behind most system variables. Every whole-state snapshot
// holds its own copy, and that snapshot's variable store points to it.
// Its fields come with the rest of the shell; so far the main interpreter and
// those that the variable IDs and the interpreter write besides the system
// variables themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "game/interpreter/event_interpreter.h"
#include "game/shell/frame_skip.h"
#include "game/shell/game_settings.h"
#include "game/shell/screen_defaults.h"

struct SystemState {
  // The main interpreter idle at depth 0 and marked main, without copies of
  // the automatic common events until it is initialised (InitInterpreter)
  // at the title start; then the defaults.
  SystemState();

  // Runs reserved common events, map events started by touch or key and
  // automatic common events (g_MainInterpreter is this one of g_SystemState).
  EventInterpreter mainInterpreter;
  // The hero's shadow number, copied into the hero's page flags when it
  // changes (system variable 36).
  std::int16_t heroShadowNumber = 0;
  // Shadow settings of party members 1-5 (system variables 87-91): -1 the
  // hero's shadow, below -1 no shadow, otherwise the shadow number.
  std::vector<std::int32_t> partyShadowNumbers = std::vector<std::int32_t>(5, -1);
  // The keyboard text input (system variable 39): 1 while an event's text
  // input is open, then 0 when it was accepted or -1 when it was cancelled.
  std::int32_t textInputState = 0;
  // The system-database entries of the BGM and BGS last started; -1 none.
  std::int32_t currentBgm = -1;
  std::int32_t currentBgs = -1;

  // ---- Settings behind the system variables and strings (number in front).
  std::int32_t gameOwnValue = 0;              // 0
  std::int32_t messageWindowX = -1;           // 1; -1 automatic placement
  std::int32_t messageWindowY = -1;           // 2
  std::int32_t choiceWindowX = -1;            // 3
  std::int32_t choiceWindowY = -1;            // 4
  std::int16_t messageWindowCentreX = TileSizeTimes(10);   // 5
  std::int16_t messageWindowYOffset = TileSizeTimes(4.3);  // 6
  std::int32_t nextChoiceCursor = 0;          // 7
  std::int32_t fontSize = DefaultMessageFontSize();        // 8
  std::int32_t messageTypingSpeed = 120;      // 9
  std::int32_t textLayoutValue = 1;           // 10
  std::int32_t defaultTypingSpeed = 1000000;  // 11
  std::uint8_t choiceWindowFlag = 1;          // 14
  std::int32_t keyRepeatDelay = 16;           // 15
  std::int32_t keyRepeatInterval = 5;         // 16
  std::int32_t choiceDecideSound = -1;        // 17
  std::int32_t choiceMoveSound = -1;          // 18
  std::int32_t choiceCancelSound = -1;        // 19
  std::int32_t textDrawValue = 0;             // 21
  std::int32_t choiceBlend = 0;               // 22
  std::int32_t textDrawValue2 = DefaultTextDrawValue2();   // 23
  std::int32_t SnapshotValid = 0;             // 24
  std::int32_t LastSaveSlot = -1;             // 25
  std::int32_t frameCounter = 0;              // 28
  std::int32_t playTimeSeconds = 0;           // 29
  std::int32_t elapsedMilliseconds = 0;       // 30
  std::int32_t framesLastSecond = 0;          // 31
  std::int32_t drawStatistic = 0;             // 32
  std::int32_t frameSkipLevel = g_GameSettings.FrameSkip;  // 33
  // The draw-frequency factor of the frame-skip level (1.0, 0.5 or 0.25).
  float speedFactor = SpeedFactorOfFrameSkipLevel(frameSkipLevel);
  std::int16_t partySpacing = 2;                                      // 37
  std::int16_t textInputX = TileSizeTimes(4.7);                       // 40
  std::int16_t textInputY = TileSizeTimes(12.5);                      // 41
  std::int32_t textInputDisplayMode = 1;                              // 42
  std::int32_t characterYOffset = 0;                                  // 49
  std::int32_t routeNoWait = 0;                                       // 50
  std::vector<std::int32_t> keyCodes = {144, 145, 146};               // 52-54
  std::vector<std::int32_t> padMasks = {0x10, 0x20, 0x40};            // 55-57
  std::int32_t keyInputWaitOption = 0;                                // 59
  std::int32_t keyInputWaitOption2 = 0;                               // 60
  std::int32_t fogImage = -1;                                         // 61
  std::int32_t fogSpeedX = 0;                                         // 62
  std::int32_t fogSpeedY = 0;                                         // 63
  std::int32_t fogBlend = 0;                                          // 64
  std::int32_t fogOpacity = 255;                                      // 65
  std::int32_t panoramaImage = -1;                                    // 66
  std::int32_t panoramaSpeedX = 0;                                    // 67
  std::int32_t panoramaSpeedY = 0;                                    // 68
  std::int32_t mouseOperation = 0;                                    // 73
  std::uint8_t cursorShown = 1;                                       // 74
  std::int32_t PlayingBgmVolume = 0;                                  // 95
  std::int32_t PlayingBgsVolume = 0;                                  // 97
  std::int32_t BgmVolumePercent = 100;                                // 100
  std::int32_t BgsVolumePercent = 100;                                // 101
  std::int32_t SeVolumePercent = 100;                                 // 102
  std::int32_t tileMode = 0;                                          // 121
  std::int32_t mapDrawFilter = 0;                                     // 122
  std::int32_t newPictureValue = 0;                                   // 123
  std::int32_t fontThickness = 5;                                     // 125
  std::int32_t mapSaveExtraBlock = 0;                                 // 127
  std::int32_t stepSpeedPercent = 100;                                // 129
  std::int32_t motionSpeedPercent = 100;                              // 130
  std::int32_t viewOffsetX = 0;                                       // 131
  std::int32_t viewOffsetY = 0;                                       // 132
  std::uint8_t inputOption = 1;                                       // 134
  std::uint8_t secondInputOption = 1;                                 // 135
  std::vector<std::string> messageWrapTexts = std::vector<std::string>(2);  // strings 26, 27
  std::string panoramaFileName;                                       // string 30
  std::string fogFileName;                                            // string 31
  std::string PlayingBgmName;                                         // string 33
  std::string PlayingBgsName;                                         // string 34
};

extern SystemState g_SystemState;
// The live game's main interpreter.
extern EventInterpreter& g_MainInterpreter;
