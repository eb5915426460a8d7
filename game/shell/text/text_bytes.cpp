/*
 * Measures characters and control codes so that a walk over a text lands only on their first
 * bytes. The answers depend on the global text charset at the time of the call, so it must stay
 * the same for the whole walk.
 */
#include "game/shell/text/text_bytes.h"

#include <algorithm>

#include "game/shell/state/text_charset.h"

namespace {

constexpr std::int32_t kSingleByteTextCode = 5;

bool IsWideLeadTextCode(std::int32_t code) { return code >= 2 && code <= 4; }

}  // namespace

bool IsTextLeadByte(std::uint8_t byte) {
  if (g_TextCharset == kSingleByteTextCode || TextsAreUtf8()) return false;
  if (IsWideLeadTextCode(g_TextCharset)) return byte >= 0x81;
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsUtf8LeadByte(std::uint8_t byte) { return byte >= 0xC0 && byte <= 0xF7; }

std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  if (!IsUtf8LeadByte(lead)) return 1;
  const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  std::size_t length = 1;
  // A three-byte lead followed by one continuation byte and then a letter gives 2, so the letter
  // is still read as its own character.
  while (length < announced && pos + length < text.size() &&
         (static_cast<std::uint8_t>(text[pos + length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

std::size_t TextCharacterLength(std::string_view text, std::size_t pos) {
  if (TextsAreUtf8()) return Utf8CharacterLength(text, pos);
  return IsTextLeadByte(static_cast<std::uint8_t>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

std::size_t TextStepAtWide(std::string_view text, std::size_t pos) {
  if (text[pos] != kControlCodeStart) return TextCharacterLength(text, pos);
  // A code without its length byte is only the 0x01 itself.
  const std::size_t left = text.size() - pos;
  if (left < 2) return 1;
  // A length byte of 5 steps 6 bytes, or 4 when only 4 are left; a length byte of 0 still steps 1.
  return std::min(static_cast<std::uint8_t>(text[pos + 1]) + std::size_t{1}, left);
}

std::size_t FindTextChar(std::string_view text, std::size_t from, char c) {
  for (std::size_t pos = from; pos < text.size(); pos += TextStepAt(text, pos)) {
    if (text[pos] == c) return pos;
  }
  return std::string_view::npos;
}
