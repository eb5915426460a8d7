#pragma once
// The system state: the game's system settings that event commands change and
// save data keeps, behind most system variables. Every whole-state snapshot
// holds its own copy, and that snapshot's variable store points to it.
// Its fields come with the rest of the shell; so far the main interpreter and
// those that the variable IDs and the interpreter write besides the system
// variables themselves.

#include <cstdint>
#include <vector>

#include "game/interpreter/event_interpreter.h"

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
};

extern SystemState g_SystemState;
// The live game's main interpreter.
extern EventInterpreter& g_MainInterpreter;
