#pragma once
// The three assignable virtual buttons (0 decision, 1 cancel, 2 sub), each
// with a keyboard key and a pad button, kept in the system state.
//
// Keyboard codes are 100 + the DirectInput key code (100-355); pad codes
// 301-320 stand for pad button masks.

#include <cstdint>
#include <string>

struct SystemState;

// Assigns `code` to `button` (0-2) on the keyboard or the pad of `state`
// (null: g_SystemState). A code another button holds is swapped with it. An
// out-of-range code changes nothing and, during a test play, is reported.
void SetKeyAssignment(std::int32_t code, std::int32_t button, bool keyboard, SystemState* state);
// The keyboard code of `button` (0 for another button), or its pad code
// 301-315 (0 for a mask without one).
std::int32_t GetKeyAssignment(std::int32_t button, bool keyboard, SystemState* state);
// The display name of the assignment in g_SystemState: "ボタン1" to
// "ボタン15" for pad buttons; empty for anything else. Key names come with
// the rest of the input mapping; until then a keyboard key has none.
std::string GetKeyAssignmentName(std::int32_t button, bool keyboard);
