#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace directx {

// How many of the latest calls a recording device's log keeps at least.
inline constexpr std::size_t kCallLogKept = 4096;

// Appends one call to a recording device's log. Tests read the logs back,
// but a game may run on a recording device for hours, one present and a
// few state calls a frame: once a log holds twice kCallLogKept entries its
// older half goes, so the latest kCallLogKept calls are always there and
// memory stays bounded (the trim costs O(1) per call, amortised).
template <class T>
void AppendToCallLog(std::vector<T>& log, T entry) {
  if (log.size() >= 2 * kCallLogKept) log.erase(log.begin(), log.begin() + kCallLogKept);
  log.push_back(std::move(entry));
}

}  // namespace directx
