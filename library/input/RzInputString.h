#pragma once
// Input strings: text fields the game lets the player type into, up to 256 at
// once, each named by a handle of type 9 (index in bits 0-17, check number in
// bits 18-25, type in bits 26-30).
//
// For now an input string keeps its text as 8-bit bytes and nothing feeds it
// from the keyboard: the character ring, the input method, the editing keys
// and the drawing take over these same entry points later. Until then the
// entries' done and cancelled flags are set directly (tests do).

#include <array>
#include <cstdint>
#include <string>

namespace RuZiv {

inline constexpr std::int32_t kInputStringHandleType = 9;
inline constexpr std::int32_t kMaxInputStrings = 256;

struct InputStringEntry {
  std::int32_t used = 0;
  std::int32_t checkNumber = 0;
  // Input has ended: confirmed, or cancelled when `cancelled` is set too.
  std::int32_t done = 0;
  std::int32_t cancelled = 0;
  // The limit given to InputString_Make.
  std::int32_t maximum = 0;
  std::int32_t cancelAllowed = 0;
  std::string text;
};

extern std::array<InputStringEntry, kMaxInputStrings> g_InputStrings;

// A new input string: its handle, or -1 for a maximum of 0 or below, or when every
// entry is in use. The option flags other than cancelAllowed are kept by the
// finished layer only.
std::int32_t InputString_Make(std::int32_t maximum, std::int32_t cancelAllowed, std::int32_t singleByteOnly,
                              std::int32_t numbersOnly, std::int32_t doubleByteOnly, std::int32_t multiLine);
// 0 while the text is being typed, 1 when it was confirmed, 2 when it was
// cancelled; -1 for an invalid or stale handle.
std::int32_t InputString_GetState(std::int32_t handle);
// Sets the text, cut to twice the maximum in bytes. -1 for an invalid handle.
std::int32_t InputString_SetText(std::int32_t handle, const char* text);
// Copies the text and a terminating zero into `out`, which must hold at least
// maximum x 2 + 1 bytes. -1 for an invalid handle (`out` is left as it is).
std::int32_t InputString_GetText(char* out, std::int32_t handle);
// Frees the entry; the handle is invalid afterwards. -1 for an invalid handle.
std::int32_t InputString_Delete(std::int32_t handle);
// Makes the input string the one typing goes to, its done and cancelled
// flags cleared (activating the active one while it is not done changes
// nothing); a negative handle leaves none active. -1 for an invalid handle.
// For now it only records the choice: nothing feeds the active one yet.
std::int32_t InputString_SetActive(std::int32_t handle);
// The active input string's handle; -1 when none.
std::int32_t InputString_GetActive();

// The entry of a valid handle; null otherwise.
InputStringEntry* InputString_Entry(std::int32_t handle);

}  // namespace RuZiv
