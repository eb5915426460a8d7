// Setting and reading an input string's text, and the walks over its
// UTF-16 units that editing and drawing share.

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

namespace {

bool IsLead(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

// Counts a pair as one character, and a surrogate without its partner as one too: 'a' followed by
// a pair is 3 units and 2 characters. A null ends the count before units runs out.
int Text_CountUtf16Chars(const char16_t* text, int units) {
  int characters = 0;
  for (int i = 0; i < units && text[i] != 0; ++i) {
    if (IsLead(text[i]) && i + 1 < units && IsTrail(text[i + 1])) ++i;
    ++characters;
  }
  return characters;
}

// 1 on the first half of a pair, 2 on the second, 0 for any other unit, an unpaired half included,
// and -1 outside the text. Editing turns this into steps of 1 or 2 units.
int InputString_SurrogateAt(const InputStringEntry& entry, int position) {
  if (position < 0 || position >= entry.length) return -1;
  const char16_t unit = entry.text[position];
  if (IsLead(unit) && position + 1 < entry.length && IsTrail(entry.text[position + 1])) return 1;
  if (IsTrail(unit) && position > 0 && IsLead(entry.text[position - 1])) return 2;
  return 0;
}

// Deletes the selected text and leaves the cursor where it began: "abcdef" with ends 4 and 1
// becomes "aef" with cursor 1. Without a selection nothing changes, the cursor included.
void InputString_SyncSelection(InputStringEntry* entry) {
  InputStringEntry& e = *entry;
  if (e.selectionStart < 0 || e.selectionEnd < 0) return;
  const int start = std::clamp(std::min(e.selectionStart, e.selectionEnd), 0, e.length);
  const int end = std::clamp(std::max(e.selectionStart, e.selectionEnd), 0, e.length);
  e.cursor = start;
  std::memmove(e.text + start, e.text + end, static_cast<std::size_t>(e.length - end) * sizeof(char16_t));
  e.length -= end - start;
  e.text[e.length] = 0;
  e.selectionStart = e.selectionEnd = -1;
  e.firstVisible = std::min(e.firstVisible, e.length);
}

std::int32_t InputString_SetTextWide(const char16_t* text, std::int32_t handle) {
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  int units = 0;
  while (units < entry->maximum && text[units] != 0) ++units;
  std::memcpy(entry->text, text, static_cast<std::size_t>(units) * sizeof(char16_t));
  // A text cut at the maximum writes text[maximum] here, so the buffer must hold maximum + 1
  // units.
  entry->text[units] = 0;
  entry->length = entry->cursor = units;
  entry->selectionStart = entry->selectionEnd = -1;
  entry->firstVisible = std::min(entry->firstVisible, units);
  InputString_ResetBlink();
  return 0;
}

std::int32_t InputString_SetText(std::int32_t handle, const char* text) {
  if (InputString_Entry(handle) == nullptr) return -1;
  CharCode_InitDefaults();
  const int bytes = CharCode_ConvertString(text, -1, g_NarrowCodePage, nullptr, 0, kCodePageUtf16);
  // The zero-filled buffer has at least 2 units, even when the measured size is 0 or less. A size
  // of 8 bytes gives 5 units.
  std::vector<char16_t> wide(static_cast<std::size_t>(std::max(bytes, 2)) / sizeof(char16_t) + 1, 0);
  CharCode_ConvertString(text, -1, g_NarrowCodePage, wide.data(), static_cast<int>(wide.size() * sizeof(char16_t)),
                         kCodePageUtf16);
  return InputString_SetTextWide(wide.data(), handle);
}

std::int32_t InputString_GetText(char* out, std::int32_t handle) {
  const InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  CharCode_InitDefaults();
  // out must have room for maximum * 2 + 1 bytes, 21 for a maximum of 10.
  CharCode_ConvertString(entry->text, entry->length, kCodePageUtf16, out, entry->maximum * 2 + 1,
                         g_NarrowCodePage);
  return 0;
}

}  // namespace RuZiv
