#include "game/shell/text/strip_control_blocks.h"

#include <cstddef>
#include <cstdint>

#include "game/shell/text/text_bytes.h"

namespace {

constexpr std::uint8_t kNameBlock = 9;
constexpr std::uint8_t kImageBlock = 23;
constexpr std::uint8_t kSecondImageBlock = 34;

// The position after the first single-byte `c` at or after `at` (the end when
// there is none); with `keep`, the characters before it are appended to it.
std::size_t PassCharacter(std::string_view text, std::size_t at, char c, std::string* keep) {
  while (at < text.size()) {
    const std::size_t length = TextCharacterLength(text, at);
    if (length == 1 && text[at] == c) return at + 1;
    if (keep != nullptr) keep->append(text.substr(at, length));
    at += length;
  }
  return at;
}

}  // namespace

std::string StripControlBlocks(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != kControlCodeStart) {
      const std::size_t length = TextCharacterLength(text, at);
      plain.append(text.substr(at, length));
      at += length;
      continue;
    }
    // The length byte is read unsigned, so a block always moves the walk on.
    const std::size_t blockLength = at + 1 < text.size() ? static_cast<std::uint8_t>(text[at + 1]) + 1u : 1u;
    const std::uint8_t kind = at + 2 < text.size() ? static_cast<std::uint8_t>(text[at + 2]) : 0;
    at = blockLength < text.size() - at ? at + blockLength : text.size();
    if (kind == kNameBlock) {
      std::string name;
      const std::size_t afterComma = PassCharacter(text, at, ',', &name);
      plain += name;
      at = PassCharacter(text, afterComma, ']', nullptr);
    } else if (kind == kImageBlock || kind == kSecondImageBlock) {
      at = PassCharacter(text, at, ']', nullptr);
    }
  }
  return plain;
}
