/*
 * Reads the length from the prefix, checks the text and the output against it, then decodes four
 * characters into three bytes at a time and a shorter last group.
 */
#include "library/file/archive/RzArchive_Base64.h"

namespace RuZiv {

namespace {

unsigned ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 26;
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0') + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

// Decodes one group of up to 4 characters into count (1-3) bytes.
void DecodeGroup(const char* text, std::size_t count, std::uint8_t* out) {
  unsigned c[4] = {0, 0, 0, 0};
  // count bytes take count + 1 characters; reading no more keeps a short last group inside the
  // text, and the others stay 0.
  for (std::size_t i = 0; i < count + 1; ++i) c[i] = ValueOf(text[i]);
  const std::uint8_t group[3] = {static_cast<std::uint8_t>(c[0] << 2 | c[1] >> 4),
                                 static_cast<std::uint8_t>(c[1] << 4 | c[2] >> 2),
                                 static_cast<std::uint8_t>(c[2] << 6 | c[3])};
  for (std::size_t i = 0; i < count; ++i) out[i] = group[i];
}

}  // namespace

std::int64_t Base64Blob_Decode(const char* text, std::size_t textLength, void* output,
                               std::size_t outputSize) {
  if (textLength < kBase64BlobPrefixSize) return kArchiveDecodeFailed;
  std::uint8_t prefix[4];
  DecodeGroup(text, 3, prefix);
  // The fourth length byte is the 6 bits of the fifth character and the top 2 of the sixth: BQAAAA
  // gives length 5.
  prefix[3] = static_cast<std::uint8_t>(ValueOf(text[4]) << 2 | ValueOf(text[5]) >> 4);
  const std::uint32_t length =
      static_cast<std::uint32_t>(prefix[0]) | static_cast<std::uint32_t>(prefix[1]) << 8 |
      static_cast<std::uint32_t>(prefix[2]) << 16 | static_cast<std::uint32_t>(prefix[3]) << 24;
  // A size query ends here, before the text is checked for holding that many bytes.
  if (output == nullptr) return length;
  const std::size_t whole = length / 3;
  const std::size_t rest = length % 3;
  // Length 5 is one whole group and 2 bytes over, so 6 + 4 + 3 = 13 characters.
  const std::size_t needed = kBase64BlobPrefixSize + whole * 4 + (rest == 0 ? 0 : rest + 1);
  if (textLength < needed || length > outputSize) return kArchiveDecodeFailed;

  auto* out = static_cast<std::uint8_t*>(output);
  const char* in = text + kBase64BlobPrefixSize;
  for (std::size_t g = 0; g < whole; ++g, in += 4, out += 3) DecodeGroup(in, 3, out);
  if (rest != 0) DecodeGroup(in, rest, out);
  return length;
}

}  // namespace RuZiv
