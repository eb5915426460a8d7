/*
 * Turns bytes into base64 text behind a little-endian 32-bit length that is coded separately, so
 * the data starts on a fresh group. The single byte 0x41 becomes "AQAAAA" for the length 1, then
 * "QQ".
 */
#include "library/file/packing/RzPack_Codecs.h"

namespace RuZiv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// count (1-3) bytes become count + 1 characters.
void PutGroup(std::string* out, const std::uint8_t* bytes, std::size_t count) {
  // Bytes beyond count stay zero, so the last character of a short group is filled up with zero
  // bits.
  std::uint8_t b[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) b[i] = bytes[i];
  const unsigned c[4] = {static_cast<unsigned>(b[0] >> 2), static_cast<unsigned>((b[0] & 3) << 4 | b[1] >> 4),
                         static_cast<unsigned>((b[1] & 15) << 2 | b[2] >> 6),
                         static_cast<unsigned>(b[2] & 63)};
  for (std::size_t i = 0; i < count + 1; ++i) out->push_back(kAlphabet[c[i]]);
}

}  // namespace

std::string Base64Blob_Encode(const PackBytes& data) {
  const auto length = static_cast<std::uint32_t>(data.size());
  const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length >> 16),
                                  static_cast<std::uint8_t>(length >> 24)};
  std::string text;
  PutGroup(&text, prefix, 3);
  // The fourth length byte is a group of one: two characters, making six for the prefix.
  text.push_back(kAlphabet[prefix[3] >> 2]);
  text.push_back(kAlphabet[(prefix[3] & 3) << 4]);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) PutGroup(&text, data.data() + i, 3);
  if (i < data.size()) PutGroup(&text, data.data() + i, data.size() - i);
  return text;
}

}  // namespace RuZiv
