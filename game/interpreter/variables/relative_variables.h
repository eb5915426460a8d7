#pragma once
// What goes with the interpreter's relative variable access (the methods
// GetVarRelative and friends of EventInterpreter): the value watch of test
// play and the clamps of the arithmetic commands.
//
// Three ID forms name a value of the running event and are made absolute for
// the interpreter that reads or writes them, with e its map event and c its
// common event:
//   1,100,000 - 1,199,999  this map event's self variable: 1,000,000 + e x 10 + ID mod 10
//                          (integers only; a write without a map event is refused)
//   1,600,000 - 1,699,999  this common event's self variable: 15,000,000 + c x 100 + ID mod 100
//   9,190,000 - 9,199,999  this map event's character field: 9,100,000 + e x 10 + ID mod 10
// Every other ID is used as it is. Map self variables are those of the map
// the interpreter's list started on.

#include <algorithm>
#include <cstdint>
#include <set>

#include "game/shell/errors/debug_log.h"

// Absolute variable IDs whose writes are logged to the debug log while the
// debug window is open; filled by the debug-text command.
extern std::set<std::int32_t> g_WatchedVariables;

// Whether a write may have to be logged: the fast forms leave such writes to
// the plain command, which logs them.
inline bool WatchMayLogWrite() { return g_DebugWindowOpen != 0 && !g_WatchedVariables.empty(); }

// Inline: every arithmetic command clamps each result.
inline constexpr std::int32_t kVariableLimit = 2000000000;
inline constexpr std::int32_t kConstantLimit = 999999;

// -2,000,000,000 .. 2,000,000,000.
inline std::int32_t ClampToVariableRange(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kVariableLimit, kVariableLimit));
}
// -999,999 .. 999,999 when enabled; otherwise the value unchanged.
inline std::int32_t ClampToConstantRange(bool enabled, std::int32_t value) {
  return enabled ? std::clamp(value, -kConstantLimit, kConstantLimit) : value;
}
