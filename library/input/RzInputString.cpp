/*
 * Keeps the table of text fields and decides which one receives typing. InputString_Make claims a
 * free slot with one memory block and returns a handle; the calls that take a handle resolve it
 * through InputString_Entry, so one whose slot was freed or reused is refused. A new string gets
 * no typing until InputString_SetActive names it in the shared state, which also holds the
 * cursor's blink. Making, activating and deleting strings also tell the input method whether it is
 * wanted.
 */
#include "library/input/RzInputString.h"

#include <cstddef>
#include <limits>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzClock.h"
#include "library/core/text/RzChar.h"
#include "library/input/RzInputCharBuffer.h"
#include "library/input/RzInputIme.h"

namespace RuZiv {

std::array<InputStringEntry, kMaxInputStrings> g_InputStrings;
InputStringShared g_InputStringShared;

namespace {

constexpr std::int32_t kIndexMask = 0x3FFFF;
constexpr std::int32_t kCheckShift = 18;
constexpr std::int32_t kCheckMask = 0xFF;
constexpr std::int32_t kTypeShift = 26;
constexpr std::int32_t kTypeMask = 0x1F;
constexpr std::int32_t kLastCheckNumber = 254;

std::int32_t g_NextCheckNumber = 0;

// The bytes of an entry's two buffers: maximum + 1 units of text and
// maximum x 2 + 2 narrow bytes. The maximum is taken as unsigned, and the
// size is computed in 64 bits: -1 when it would not fit the entry's 32-bit
// sizes.
std::int64_t BufferBytes(std::int32_t maximum) {
  const std::uint64_t units = static_cast<std::uint32_t>(maximum);
  // Both buffers take 2 bytes per unit plus 2: a maximum of 10 needs 22 + 22 = 44 bytes. A maximum
  // of -1 counts as 4294967295 units and is refused.
  const std::uint64_t bytes = units * 4 + 4;
  return bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
             ? -1
             : static_cast<std::int64_t>(bytes);
}

void FreeEntry(InputStringEntry& entry) {
  // `narrow` points into the same block, so this one call frees both buffers. The reset then
  // clears `used`, which makes the old handle invalid.
  Memory_Free(entry.text);
  entry = InputStringEntry();
}

bool AnyUsed() {
  for (const InputStringEntry& entry : g_InputStrings)
    if (entry.used != 0) return true;
  return false;
}

void ReleaseImeWhenNoneLeft() {
  // Callers free their entry first; an entry still marked used would keep the input method wanted.
  if (AnyUsed()) return;
  Ime_SetStringWantsIme(0);
  Ime_SetEnabledInternal(0);
}

}  // namespace

InputStringEntry* InputString_Entry(std::int32_t handle) {
  // The sign test also turns away -1, the value for no active string, so callers may pass `active`
  // unchecked.
  if (handle < 0 || ((handle >> kTypeShift) & kTypeMask) != kInputStringHandleType) return nullptr;
  const std::int32_t index = handle & kIndexMask;
  if (index >= kMaxInputStrings) return nullptr;
  InputStringEntry& entry = g_InputStrings[static_cast<std::size_t>(index)];
  // A reused slot carries a new check number, so a handle kept from its former string does not
  // reach the new one.
  if (!entry.used || entry.checkNumber != ((handle >> kCheckShift) & kCheckMask)) return nullptr;
  return &entry;
}

std::int32_t InputString_Make(std::int32_t maximum, std::int32_t cancelAllowed, std::int32_t singleByteOnly,
                              std::int32_t numbersOnly, std::int32_t doubleByteOnly, std::int32_t multiLine) {
  const std::int64_t bytes = BufferBytes(maximum);
  // The checks and the allocation come before the slot is touched, so a failure leaves the table
  // and the check number as they were.
  if (maximum == 0 || bytes < 0) return -1;
  std::int32_t index = 0;
  while (index < kMaxInputStrings && g_InputStrings[static_cast<std::size_t>(index)].used != 0) ++index;
  if (index == kMaxInputStrings) return -1;
  auto* block = static_cast<char*>(Memory_AllocZeroed(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
  if (block == nullptr) return -1;
  // The maximum counts bytes of the narrow code page.
  CharCode_InitDefaults();

  InputStringEntry& entry = g_InputStrings[static_cast<std::size_t>(index)];
  entry = InputStringEntry();
  entry.used = 1;
  entry.checkNumber = g_NextCheckNumber;
  entry.maximum = maximum;
  entry.text = reinterpret_cast<char16_t*>(block);
  entry.narrowSize = maximum * 2 + 2;
  // For a maximum of 10 the narrow text starts at byte 22, right after the 11 units of text.
  entry.narrow = block + entry.narrowSize;
  entry.cancelAllowed = cancelAllowed;
  entry.singleByteOnly = singleByteOnly;
  entry.numbersOnly = numbersOnly;
  entry.doubleByteOnly = doubleByteOnly;
  entry.multiLine = multiLine;
  // Runs 0 to 254 and then starts over, which stays within the handle's 8 bits.
  g_NextCheckNumber = g_NextCheckNumber >= kLastCheckNumber ? 0 : g_NextCheckNumber + 1;

  Ime_SetStringWantsIme(singleByteOnly == 0 ? 1 : 0);
  Ime_SetEnabledInternal(0);
  CharBuffer_Clear();
  // Index 3 with check number 2 gives 0x24000000 | 0x80000 | 3 = 0x24080003.
  return (kInputStringHandleType << kTypeShift) | (entry.checkNumber << kCheckShift) | index;
}

std::int32_t InputString_GetState(std::int32_t handle) {
  const InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  // `cancelled` counts only once `done` is set.
  if (!entry->done) return 0;
  return entry->cancelled ? 2 : 1;
}

std::int32_t InputString_Delete(std::int32_t handle) {
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  FreeEntry(*entry);
  // Compares handle values, since the entry is already gone and can no longer be looked up.
  if (handle == g_InputStringShared.active) g_InputStringShared.active = -1;
  ReleaseImeWhenNoneLeft();
  return 0;
}

int InputString_DeleteAll() {
  for (InputStringEntry& entry : g_InputStrings)
    if (entry.used != 0) FreeEntry(entry);
  Ime_FreeDrawBuffer();
  g_InputStringShared.active = -1;
  return 0;
}

std::int32_t InputString_SetActive(std::int32_t handle) {
  InputStringShared& shared = g_InputStringShared;
  if (handle < 0) {
    shared.active = -1;
    Ime_SetStringWantsIme(0);
  } else {
    InputStringEntry* entry = InputString_Entry(handle);
    if (entry == nullptr) return -1;
    // A finished string passes this test even when it is the active one, so activating it again
    // reopens it with its text kept.
    if (handle == shared.active && !entry->done) return 0;
    // The lookup gives null when the previous string was deleted or none was active.
    if (InputStringEntry* previous = InputString_Entry(shared.active); previous != nullptr)
      previous->selectionStart = previous->selectionEnd = -1;
    CharBuffer_Clear();
    shared.active = handle;
    entry->done = 0;
    entry->cancelled = 0;
    Ime_SetStringWantsIme(entry->singleByteOnly == 0 ? 1 : 0);
  }
  InputString_ResetBlink();
  Ime_SetEnabledInternal(0);
  return 0;
}

std::int32_t InputString_GetActive() {
  // Checked again on each call, so a stale active handle is reported as none.
  return InputString_Entry(g_InputStringShared.active) != nullptr ? g_InputStringShared.active : -1;
}

void InputString_ResetBlink() {
  g_InputStringShared.lastBlinkChange = Clock_GetMilliseconds();
  g_InputStringShared.cursorShown = 1;
}

void InputString_UpdateBlink() {
  InputStringShared& shared = g_InputStringShared;
  if (shared.blinking == 0) return;
  const std::int32_t now = Clock_GetMilliseconds();
  // The clock counts in 31 bits.
  if (Clock_MillisecondsBetween(shared.lastBlinkChange, now) < shared.blinkPeriodMs) return;
  shared.cursorShown = shared.cursorShown != 0 ? 0 : 1;
  // Counted from this pass, not from when the period ran out: with 500 ms and a last change at
  // 1000, a pass at 1510 toggles and the next toggle comes at 2010 or later.
  shared.lastBlinkChange = now;
}

void InputString_InitShared() {
  InputStringShared& shared = g_InputStringShared;
  shared.active = -1;
  shared.blinking = 0;
  shared.blinkPeriodMs = 500;
  shared.cursorShown = 1;
  for (int slot = 0; slot < kInputStringColorSlots; ++slot) InputString_ResetColor(slot);
}

}  // namespace RuZiv
