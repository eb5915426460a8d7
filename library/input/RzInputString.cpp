#include "library/input/RzInputString.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace RuZiv {

std::array<InputStringEntry, kMaxInputStrings> g_InputStrings;

namespace {

constexpr std::int32_t kIndexMask = 0x3FFFF;
constexpr std::int32_t kCheckShift = 18;
constexpr std::int32_t kCheckMask = 0xFF;
constexpr std::int32_t kTypeShift = 26;
constexpr std::int32_t kTypeMask = 0x1F;
constexpr std::int32_t kLastCheckNumber = 254;

std::int32_t g_NextCheckNumber = 0;
std::int32_t g_ActiveInputString = -1;

std::size_t TextLimit(const InputStringEntry& entry) { return static_cast<std::size_t>(entry.maximum) * 2; }

}  // namespace

InputStringEntry* InputString_Entry(std::int32_t handle) {
  if (handle < 0 || ((handle >> kTypeShift) & kTypeMask) != kInputStringHandleType) return nullptr;
  const std::int32_t index = handle & kIndexMask;
  if (index >= kMaxInputStrings) return nullptr;
  InputStringEntry& entry = g_InputStrings[static_cast<std::size_t>(index)];
  if (!entry.used || entry.checkNumber != ((handle >> kCheckShift) & kCheckMask)) return nullptr;
  return &entry;
}

std::int32_t InputString_Make(std::int32_t maximum, std::int32_t cancelAllowed, std::int32_t, std::int32_t,
                              std::int32_t, std::int32_t) {
  if (maximum <= 0) return -1;
  for (std::int32_t index = 0; index < kMaxInputStrings; ++index) {
    InputStringEntry& entry = g_InputStrings[static_cast<std::size_t>(index)];
    if (entry.used) continue;
    entry = InputStringEntry();
    entry.used = 1;
    entry.checkNumber = g_NextCheckNumber;
    entry.maximum = maximum;
    entry.cancelAllowed = cancelAllowed;
    g_NextCheckNumber = g_NextCheckNumber >= kLastCheckNumber ? 0 : g_NextCheckNumber + 1;
    return (kInputStringHandleType << kTypeShift) | (entry.checkNumber << kCheckShift) | index;
  }
  return -1;
}

std::int32_t InputString_GetState(std::int32_t handle) {
  const InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  if (!entry->done) return 0;
  return entry->cancelled ? 2 : 1;
}

std::int32_t InputString_SetText(std::int32_t handle, const char* text) {
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  entry->text.assign(text, std::min(std::strlen(text), TextLimit(*entry)));
  return 0;
}

std::int32_t InputString_GetText(char* out, std::int32_t handle) {
  const InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  const std::size_t length = std::min(entry->text.size(), TextLimit(*entry));
  std::memcpy(out, entry->text.data(), length);
  out[length] = '\0';
  return 0;
}

std::int32_t InputString_Delete(std::int32_t handle) {
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  *entry = InputStringEntry();
  if (handle == g_ActiveInputString) g_ActiveInputString = -1;
  return 0;
}

std::int32_t InputString_SetActive(std::int32_t handle) {
  if (handle < 0) {
    g_ActiveInputString = -1;
    return 0;
  }
  InputStringEntry* entry = InputString_Entry(handle);
  if (entry == nullptr) return -1;
  if (handle == g_ActiveInputString && !entry->done) return 0;
  g_ActiveInputString = handle;
  entry->done = 0;
  entry->cancelled = 0;
  return 0;
}

std::int32_t InputString_GetActive() {
  return InputString_Entry(g_ActiveInputString) != nullptr ? g_ActiveInputString : -1;
}

}  // namespace RuZiv
