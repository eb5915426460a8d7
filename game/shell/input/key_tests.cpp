/*
 * Answers which key or pad button is held, from the key states and pad bits that g_GameInput has
 * at the time of the call. Each of the two functions either tests one given code or scans its
 * range upwards and takes the first one held. The caller's `last` is the only memory between
 * calls: Answer uses it to silence a key that has already answered, and a scan that finds nothing
 * clears it so that the next press answers again.
 */
#include "game/shell/input/key_tests.h"

#include <algorithm>
#include <array>

#include "game/shell/state/game_input.h"

namespace {

// The keyboard range covers 256 keys and overlaps the pad codes: 301 is key 201 in
// GetPressedKeyCode but the first button in GetPressedPadButtonCode.
constexpr std::int32_t kFirstKeyboardCode = 100;
constexpr std::int32_t kLastKeyboardCode = 355;
constexpr std::int32_t kFirstPadCode = 301;
constexpr std::int32_t kLastPadCode = 315;
constexpr std::int32_t kFirstScannedKey = 2;
constexpr std::int32_t kLastScannedKey = 146;
// Enter, Escape, both Shift keys, Backspace, Space, Caps Lock and Kana have
// jobs of their own and never answer the scan.
constexpr std::array<std::int32_t, 8> kUnscannedKeys{0x1C, 0x01, 0x2A, 0x36, 0x0E, 0x39, 0x3A, 0x70};

// Button 1 (301) is 0x10 and button 15 (315) is 0x40000; the four bits below belong to no button
// code.
std::int32_t PadBitOf(std::int32_t code) { return 0x10 << (code - kFirstPadCode); }

// `answer` is held: it answers unless it answered last time already.
std::int32_t Answer(bool remember, std::int32_t* last, std::int32_t answer, std::int32_t key) {
  // The early return leaves `last` as it is, so a key that stays held stays silent on later calls
  // too.
  if (*last == key) return 0;
  *last = remember ? key : 0;
  return answer;
}

}  // namespace

std::int32_t GetPressedKeyCode(bool remember, bool compareLast, std::int32_t* last, std::int32_t code) {
  std::int32_t unused = 0;
  if (last == nullptr) last = &unused;
  if (remember) *last = 0;
  const auto& keys = g_GameInput.keys;
  // A direct test passes over both the unscanned list and the comparison with `last`: code 128,
  // Enter, answers on every call while it is held.
  if (code >= kFirstKeyboardCode && code <= kLastKeyboardCode) {
    return keys[static_cast<std::size_t>(code - kFirstKeyboardCode)] != 0 ? code : 0;
  }
  for (std::int32_t key = kFirstScannedKey; key <= kLastScannedKey; ++key) {
    if (std::ranges::find(kUnscannedKeys, key) != kUnscannedKeys.end()) continue;
    if (keys[static_cast<std::size_t>(key)] == 0) continue;
    // With neither flag set the answer repeats on every call and `last` is left alone.
    if (!remember && !compareLast) return kFirstKeyboardCode + key;
    return Answer(remember, last, kFirstKeyboardCode + key, key);
  }
  *last = 0;
  return 0;
}

std::int32_t GetPressedPadButtonCode(bool remember, bool compareLast, std::int32_t* last, std::int32_t code) {
  std::int32_t unused = 0;
  if (last == nullptr) last = &unused;
  // Cleared so that Answer finds nothing to compare with and a held button answers on every call.
  if (!remember && !compareLast) *last = 0;
  const std::int32_t bits = g_GameInput.padBits;
  if (code >= kFirstPadCode && code <= kLastPadCode) {
    if ((bits & PadBitOf(code)) != 0) return Answer(remember, last, code, code);
    *last = 0;
    return 0;
  }
  if (code == kFirstPadCode - 1 || (code > kLastPadCode && code <= 320)) {
    *last = 0;
    return 0;
  }
  for (std::int32_t button = kFirstPadCode; button <= kLastPadCode; ++button) {
    if ((bits & PadBitOf(button)) != 0) return Answer(remember, last, button, button);
  }
  *last = 0;
  return 0;
}
