#include "library/file/archive/RzArchive_Key.h"

#include <zlib.h>

#include <cstring>

namespace RuZiv {

std::uint32_t Crc32_Compute(const void* data, std::size_t length) {
  // crc32_z takes a size_t length, so no chunking is needed.
  return static_cast<std::uint32_t>(crc32_z(0L, static_cast<const Bytef*>(data), length));
}

namespace {

// CRC-32 of the bytes of text at positions first, first + 2, first + 4, ...
std::uint32_t InterleavedCrc(const unsigned char* text, std::size_t length, std::size_t first) {
  unsigned char chunk[256];
  uLong crc = crc32_z(0L, Z_NULL, 0);
  std::size_t used = 0;
  for (std::size_t i = first; i < length; i += 2) {
    chunk[used++] = text[i];
    if (used == sizeof chunk) {
      crc = crc32_z(crc, chunk, used);
      used = 0;
    }
  }
  crc = crc32_z(crc, chunk, used);
  return static_cast<std::uint32_t>(crc);
}

char g_DefaultKeyText[kArchiveKeyStringMax + 1] = "QPVNKWTM";
static_assert(sizeof kArchiveDefaultKeyText <= sizeof g_DefaultKeyText);

}  // namespace

const char* Archive_DefaultKeyText() { return g_DefaultKeyText; }

int Archive_SetDefaultKeyText(const char* text) {
  if (text == nullptr || text[0] == '\0') text = kArchiveDefaultKeyText;
  const std::size_t length = strnlen(text, kArchiveKeyStringMax);
  std::memcpy(g_DefaultKeyText, text, length);
  g_DefaultKeyText[length] = '\0';
  return 0;
}

void RzaKey_Derive(std::size_t length, const char* text, RzaKey* key) {
  if (length == 0 && text != nullptr) length = std::strlen(text);
  const std::size_t defaultLength = std::strlen(g_DefaultKeyText);
  // A short text is lengthened with the default text.
  unsigned char padded[3 + sizeof g_DefaultKeyText];
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  if (length < 4) {
    if (length > 0) std::memcpy(padded, text, length);
    std::memcpy(padded + length, g_DefaultKeyText, defaultLength);
    length += defaultLength;
    bytes = padded;
  }
  const std::uint32_t even = InterleavedCrc(bytes, length, 0);
  const std::uint32_t odd = InterleavedCrc(bytes, length, 1);
  for (int i = 0; i < 4; ++i) key->bytes[i] = static_cast<std::uint8_t>(even >> (8 * i));
  for (int i = 0; i < 3; ++i) key->bytes[4 + i] = static_cast<std::uint8_t>(odd >> (8 * i));
}

void RzaKey_CopyXorData(void* to, const void* from, const RzaKey& key, std::uint64_t length,
                        std::uint64_t position) {
  auto* out = static_cast<std::uint8_t*>(to);
  const auto* in = static_cast<const std::uint8_t*>(from);
  unsigned k = static_cast<unsigned>(position % kRzaKeySize);
  std::uint64_t i = 0;
  // Align to key position 0, then work in whole 7-byte steps: sixteen of
  // them at a time as seven 16-byte vectors, the key repeated sixteen
  // times. Each vector is read before it is written, so in place works.
  for (; i < length && k != 0; ++i) {
    out[i] = in[i] ^ key.bytes[k];
    k = (k + 1) % kRzaKeySize;
  }
  using Vector = std::uint8_t __attribute__((vector_size(16)));
  constexpr int kVectors = kRzaKeySize;
  constexpr std::uint64_t kBlock = kVectors * sizeof(Vector);
  std::uint8_t pattern[kBlock];
  for (std::uint64_t j = 0; j < kBlock; ++j) pattern[j] = key.bytes[j % kRzaKeySize];
  Vector keys[kVectors];
  std::memcpy(keys, pattern, sizeof keys);
  for (; length - i >= kBlock; i += kBlock) {
    for (int v = 0; v < kVectors; ++v) {
      Vector vector;
      std::memcpy(&vector, in + i + sizeof(Vector) * v, sizeof vector);
      vector ^= keys[v];
      std::memcpy(out + i + sizeof(Vector) * v, &vector, sizeof vector);
    }
  }
  for (int j = 0; i < length; ++i, j = (j + 1) % kRzaKeySize) out[i] = in[i] ^ key.bytes[j];
}

void RzaKey_XorData(void* buffer, const RzaKey& key, std::uint64_t length, std::uint64_t position) {
  RzaKey_CopyXorData(buffer, buffer, key, length, position);
}

}  // namespace RuZiv
