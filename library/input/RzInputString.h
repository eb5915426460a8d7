#pragma once
// Input strings: text fields the game lets the player type into, up to 256 at
// once, each named by a handle of type 9 (index in bits 0-17, check number in
// bits 18-25, type in bits 26-30; they have a table of their own, not the
// handle managers').
//
// The active one is fed from the character ring (RzInputCharBuffer.h) on
// every pass of the message pump; the game draws it every frame and reads
// its state until the player confirms or cancels. Texts are UTF-16; the
// maximum counts bytes of the narrow code page (a Japanese character counts
// 2) and bounds the cursor and the length in units.

#include <array>
#include <cstdint>

namespace RuZiv {

inline constexpr std::int32_t kInputStringHandleType = 9;
inline constexpr std::int32_t kMaxInputStrings = 256;
inline constexpr int kInputStringColorSlots = 23;

struct InputStringEntry {
  std::int32_t used = 0;
  std::int32_t checkNumber = 0;
  // Input has ended: confirmed, or cancelled when `cancelled` is set too.
  std::int32_t done = 0;
  std::int32_t cancelled = 0;
  // In UTF-16 units.
  std::int32_t length = 0;
  // The limit given to InputString_Make.
  std::int32_t maximum = 0;
  // In units, -1 when nothing is selected; the end is where the cursor
  // stands.
  std::int32_t selectionStart = -1;
  std::int32_t selectionEnd = -1;
  std::int32_t firstVisible = 0;
  std::int32_t cursor = 0;
  // maximum + 1 units, then `narrow`: one zeroed block of maximum x 4 + 4
  // bytes.
  char16_t* text = nullptr;
  // maximum x 2 + 2 bytes.
  char* narrow = nullptr;
  std::int32_t narrowSize = 0;
  std::int32_t cancelAllowed = 0;
  std::int32_t singleByteOnly = 0;
  // Digits, '-' at the start, one '.'.
  std::int32_t numbersOnly = 0;
  std::int32_t doubleByteOnly = 0;
  // Enter inserts a line feed instead of confirming.
  std::int32_t multiLine = 0;
};

extern std::array<InputStringEntry, kMaxInputStrings> g_InputStrings;

struct InputStringColor {
  std::uint32_t color;
  // For the slots whose drawing is switched on by the setting (7, 12, 18).
  int on;
};

// What all input strings share.
struct InputStringShared {
  std::int32_t active = -1;
  int cursorShown = 1;
  int blinking = 0;
  int blinkPeriodMs = 500;
  std::int32_t lastBlinkChange = 0;
  InputStringColor colors[kInputStringColorSlots] = {};
};

extern InputStringShared g_InputStringShared;

// A new input string: its handle, or -1 for a maximum of 0, a maximum (taken
// as unsigned) whose buffers would not fit in 2 GiB, a full table, or no
// memory. The input method is wanted unless it takes single-byte characters
// only; the character ring is emptied.
std::int32_t InputString_Make(std::int32_t maximum, std::int32_t cancelAllowed, std::int32_t singleByteOnly,
                              std::int32_t numbersOnly, std::int32_t doubleByteOnly, std::int32_t multiLine);
// 0 while the text is being typed, 1 when it was confirmed, 2 when it was
// cancelled; -1 for an invalid or stale handle.
std::int32_t InputString_GetState(std::int32_t handle);
// Converts the narrow text and sets it as InputString_SetTextWide does.
std::int32_t InputString_SetText(std::int32_t handle, const char* text);
// At most maximum units; the cursor goes to the end, the selection is
// dropped. -1 for an invalid handle.
std::int32_t InputString_SetTextWide(const char16_t* text, std::int32_t handle);
// The text in the narrow code page and a terminating zero into `out`, which
// must hold at least maximum x 2 + 1 bytes. -1 for an invalid handle (`out`
// is left as it is).
std::int32_t InputString_GetText(char* out, std::int32_t handle);
// Frees the entry; the handle is invalid afterwards. The last one gone
// releases the input method. -1 for an invalid handle.
std::int32_t InputString_Delete(std::int32_t handle);
// Deletes every input string (when the window ends). 0.
int InputString_DeleteAll();
// Makes the input string the one typing goes to, its done and cancelled
// flags cleared and the ring emptied (activating the active one while it
// is not done changes nothing); a negative handle leaves none active. -1
// for an invalid handle.
std::int32_t InputString_SetActive(std::int32_t handle);
// The active input string's handle; -1 when none.
std::int32_t InputString_GetActive();
// The message pump's pass: feeds the active string from the ring. -1 when
// the active handle went stale, else 0.
int InputString_Process();
// Restarts the blink period and shows the cursor.
void InputString_ResetBlink();
// While blinking is on, shows or hides the cursor each time a blink period
// has passed since the last change; without blinking the cursor stays
// shown.
void InputString_UpdateBlink();
// At library start: no active string, blinking off with a 500 ms period,
// the cursor shown, every colour at its default.
void InputString_InitShared();

// Per parameter 1-17 a colour in the screen's format; a value whose two
// halves are all ones leaves its slots alone (parameters 12-15 reset theirs
// to the default instead). 0.
int InputString_SetColors(std::int64_t c1, std::int64_t c2, std::int64_t c3, std::int64_t c4, std::int64_t c5,
                          std::int64_t c6, std::int64_t c7, std::int64_t c8, std::int64_t c9, std::int64_t c10,
                          std::int64_t c11, std::int64_t c12, std::int64_t c13, std::int64_t c14,
                          std::int64_t c15, std::int64_t c16, std::int64_t c17);
// One slot (0-22) back to its default, its flag off; -1 for another slot.
int InputString_ResetColor(int slot);

// Draws the string at (x, y) with its cursor, selection and, while it is
// active, the input method's composition (its candidates when
// `withCandidates` is set). -1 for an invalid or done string or an empty
// drawing area.
int InputString_Draw(int x, int y, std::int32_t handle, int withCandidates);

// The entry of a valid handle; null otherwise.
InputStringEntry* InputString_Entry(std::int32_t handle);
// Removes the selected text, the cursor at its start.
void InputString_SyncSelection(InputStringEntry* entry);
// Characters up to a terminator or `units` (a surrogate pair counts once).
int Text_CountUtf16Chars(const char16_t* text, int units);
// 0 for a single unit, 1 for the first of a pair, 2 for the second; -1 past
// the end.
int InputString_SurrogateAt(const InputStringEntry& entry, int position);

}  // namespace RuZiv
