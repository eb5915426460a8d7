/*
 * Assigns keyboard codes and pad masks to the buttons 0 to 2 of a system state and reads them back
 * as codes or names. Setting checks the ranges, turns a pad code into its mask and stores it
 * through Assign, which swaps duplicates. Reading a pad button goes the other way through
 * PadButtonOfMask. A null state means the live one, which GetKeyAssignmentName reads in every
 * case.
 */
#include "game/shell/state/key_assignment.h"

#include <array>
#include <span>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int32_t kFirstKeyboardCode = 100;
constexpr std::int32_t kLastKeyboardCode = 355;
constexpr std::int32_t kFirstPadCode = 301;
// Pad codes 301-320 in order; codes 318 and 319 repeat earlier masks.
constexpr std::array<std::int32_t, 20> kPadMaskByCode{
    0x10,   0x20,   0x40,    0x80,    0x100,   0x200,   0x400,    0x800, 0x1000, 0x2000,
    0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x400, 0x2000, 0x400000};
// Pad buttons 1-15 are the masks 0x10 << (n - 1).
constexpr std::int32_t kNamedPadButtons = 15;
constexpr std::int32_t kFirstPadButtonMask = 0x10;

SystemState& StateOrLive(SystemState* state) { return state != nullptr ? *state : g_SystemState; }

bool IsButton(std::int32_t button) { return button >= 0 && button <= 2; }

// The pad button number 1-15 of `mask`; 0 for any other mask.
std::int32_t PadButtonOfMask(std::int32_t mask) {
  // Mask 0x40 matches at n = 3, as 0x10 << 2; the last one tried is 0x40000 at n = 15.
  for (std::int32_t n = 1; n <= kNamedPadButtons; ++n) {
    if (mask == kFirstPadButtonMask << (n - 1)) return n;
  }
  return 0;
}

void ReportOutOfRange(const char* message) {
  // Outside a test play an out-of-range code is ignored silently; in both cases the assignment
  // stays as it was.
  if (g_TestPlay != 0) ReportError(LookupMessage(message), "", "");
}

// The system state keeps the three keyboard codes, then the three pad masks.
constexpr std::size_t kButtons = 3;
std::span<std::int32_t, kButtons> Keys(SystemState& state, bool keyboard) {
  // The span points into `state`, so writing through it changes the assignments directly.
  return std::span<std::int32_t, kButtons>(state.keyAssignments.data() + (keyboard ? 0 : kButtons), kButtons);
}
std::int32_t KeyOf(const SystemState& state, bool keyboard, std::int32_t button) {
  return state.keyAssignments[(keyboard ? 0 : kButtons) + static_cast<std::size_t>(button)];
}

// K[b] := value, after handing value's old holder the value K[b] had.
void Assign(std::span<std::int32_t, kButtons> keys, std::int32_t button, std::int32_t value) {
  // The old value must still be in place during the loop, so the button itself is written last.
  // With 100, 101, 102 held, giving button 0 the value 102 hands 100 to button 2 and leaves 102,
  // 101, 100.
  for (std::int32_t k = 0; k < 3; ++k) {
    if (k != button && keys[static_cast<std::size_t>(k)] == value) {
      keys[static_cast<std::size_t>(k)] = keys[static_cast<std::size_t>(button)];
    }
  }
  keys[static_cast<std::size_t>(button)] = value;
}

}  // namespace

void SetKeyAssignment(std::int32_t code, std::int32_t button, bool keyboard, SystemState* state) {
  if (!IsButton(button)) return;
  SystemState& target = StateOrLive(state);
  if (keyboard) {
    if (code < kFirstKeyboardCode || code > kLastKeyboardCode) {
      ReportOutOfRange("ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました");
      return;
    }
    Assign(Keys(target, true), button, code);
    return;
  }
  // Code 303 gives index 2 and so mask 0x40; the state stores the mask, not the code.
  const std::int32_t index = code - kFirstPadCode;
  if (index < 0 || index >= static_cast<std::int32_t>(kPadMaskByCode.size())) {
    ReportOutOfRange("ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました");
    return;
  }
  Assign(Keys(target, false), button, kPadMaskByCode[static_cast<std::size_t>(index)]);
}

std::int32_t GetKeyAssignment(std::int32_t button, bool keyboard, SystemState* state) {
  if (!IsButton(button)) return 0;
  const SystemState& source = StateOrLive(state);
  if (keyboard) return KeyOf(source, true, button);
  // Mask 0x40 is pad button 3 and reads back as 303. Not every code survives the trip: 318 shares
  // its mask with 307 and reads back as 307, while 316, 317 and 320 have masks beyond the fifteen
  // buttons and read back as 0.
  const std::int32_t padButton = PadButtonOfMask(KeyOf(source, false, button));
  return padButton == 0 ? 0 : kFirstPadCode - 1 + padButton;
}

std::string GetKeyAssignmentName(std::int32_t button, bool keyboard) {
  if (!IsButton(button) || keyboard) return {};
  const std::int32_t padButton = PadButtonOfMask(KeyOf(g_SystemState, false, button));
  if (padButton == 0) return {};
  // The number is part of the message key, so each of the fifteen pad buttons has its own text to
  // look up.
  return LookupMessage("ボタン" + std::to_string(padButton));
}
