/*
 * Turns bytes into Base64 text and back. Encoding packs three bytes into a 24-bit group and cuts
 * it into four 6-bit digits. Decoding pushes each digit into a bit buffer and takes a byte out as
 * soon as eight bits are waiting; digits and padding are counted on the way and judged at the end.
 */
#include "game/shell/text/base64_text.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotInAlphabet;
}

bool IsSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < count ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of `count` bytes fills count + 1 digits, the rest is "=": the single byte 0x4D
      // gives digits 19 and 16, so "TQ==".
      text += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int bitCount = 0;
  std::size_t digits = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (IsSkippedSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = DigitValue(c);
    if (value == kNotInAlphabet || padding > 0) return std::nullopt;
    ++digits;
    // Bits already used may fall off the top; fewer than eight are still waiting before each
    // digit.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes += static_cast<char>((bits >> bitCount) & 0xFF);
    }
  }
  // A last group of one digit holds no whole byte; padding fills a group of
  // two or three digits up to four, and nothing else.
  const std::size_t last = digits % 4;
  if (last == 1) return std::nullopt;
  // "TQ" and "TQ==" pass, while "TQ=" is refused because 2 + 1 is not 4.
  if (padding > 0 && (last == 0 || last + padding != 4)) return std::nullopt;
  return bytes;
}
