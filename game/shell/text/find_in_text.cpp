#include "game/shell/text/find_in_text.h"

#include <cstddef>

#include "game/shell/state/text_charset.h"
#include "game/shell/text/event_text.h"
#include "game/shell/text/text_bytes.h"

namespace {

constexpr std::size_t kLongestWalkedPattern = 3;

enum class ByteState : std::uint8_t { kSingle, kLead, kTrail };

// The walk of a UTF-8 text: from character to character (a whole control
// code at once, unless the pattern begins with one), so that a pattern is
// only matched where a character begins, a one-byte pattern only on a
// one-byte character.
std::int32_t FindByWholeCharacters(std::string_view text, std::string_view pattern, std::size_t start,
                                   bool skipControlCodes) {
  for (std::size_t at = start; at + pattern.size() <= text.size();) {
    if (skipControlCodes && text[at] == kControlCodeStart) {
      at += TextStepAt(text, at);
      continue;
    }
    const std::size_t length = Utf8CharacterLength(text, at);
    if ((pattern.size() > 1 || length == 1) && text.compare(at, pattern.size(), pattern) == 0)
      return static_cast<std::int32_t>(at);
    at += length;
  }
  return -1;
}

}  // namespace

std::int32_t FindInText(std::string_view text, std::string_view pattern, std::int32_t start) {
  if (pattern.empty() || start < 0 || static_cast<std::size_t>(start) > text.size()) return -1;
  if (pattern.size() > kLongestWalkedPattern) {
    const std::size_t found = text.find(pattern, static_cast<std::size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<std::int32_t>(found);
  }
  const bool skipControlCodes = pattern.front() != kControlCodeStart;
  if (TextsAreUtf8())
    return FindByWholeCharacters(text, pattern, static_cast<std::size_t>(start), skipControlCodes);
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
