#pragma once
// The system state: the game's system settings that event commands change and
// save data keeps, behind most system variables. Every whole-state snapshot
// holds its own copy, and that snapshot's variable store points to it.
// Its fields come with the rest of the shell; so far only those that the
// variable IDs write besides the system variables themselves.

#include <cstdint>
#include <vector>

struct SystemState {
  // The hero's shadow number, copied into the hero's page flags when it
  // changes (system variable 36).
  std::int16_t heroShadowNumber = 0;
  // Shadow settings of party members 1-5 (system variables 87-91): -1 the
  // hero's shadow, below -1 no shadow, otherwise the shadow number.
  std::vector<std::int32_t> partyShadowNumbers = std::vector<std::int32_t>(5, -1);
};

extern SystemState g_SystemState;
