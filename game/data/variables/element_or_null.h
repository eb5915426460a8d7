#pragma once
// Bounds-checked indexing for the store's lists, whose indexes come from
// game data and may be anything.

#include <cstddef>
#include <cstdint>

// &list[index], or null when the index lies outside the list.
template <typename List>
auto* ElementOrNull(List& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[index] : nullptr;
}
