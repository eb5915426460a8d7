#include "game/shell/text/find_in_text.h"

#include <cstddef>

#include "game/shell/text/text_bytes.h"
#include "game/shell/text/event_text.h"

namespace {

constexpr std::size_t kLongestWalkedPattern = 3;

enum class ByteState : std::uint8_t { kSingle, kLead, kTrail };

}  // namespace

std::int32_t FindInText(std::string_view text, std::string_view pattern, std::int32_t start) {
  if (pattern.empty() || start < 0 || static_cast<std::size_t>(start) > text.size()) return -1;
  if (pattern.size() > kLongestWalkedPattern) {
    const std::size_t found = text.find(pattern, static_cast<std::size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<std::int32_t>(found);
  }
  const bool skipControlCodes = pattern.front() != kControlCodeStart;
  ByteState state = ByteState::kSingle;
  for (std::size_t at = static_cast<std::size_t>(start); at + pattern.size() <= text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (state == ByteState::kSingle && IsTextLeadByte(byte)) {
      state = ByteState::kLead;
    } else if (state == ByteState::kLead && IsTextTrailByte(byte)) {
      state = ByteState::kTrail;
    } else if (state == ByteState::kTrail && IsTextLeadByte(byte)) {
      state = ByteState::kLead;
    } else if (skipControlCodes && state != ByteState::kLead && text[at] == kControlCodeStart) {
      // The whole code is passed over; its length byte counts from the 0x01.
      if (at + 1 < text.size()) at += static_cast<std::uint8_t>(text[at + 1]);
      continue;
    } else {
      state = ByteState::kSingle;
    }
    const bool matchable = pattern.size() == 1 ? state == ByteState::kSingle : state != ByteState::kTrail;
    if (matchable && text.compare(at, pattern.size(), pattern) == 0) return static_cast<std::int32_t>(at);
  }
  return -1;
}
