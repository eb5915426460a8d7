#pragma once
// The archive's 7-byte scrambling key: its derivation from a key text, the
// XOR that applies it, and the CRC-32 the derivation is built on.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

// The built-in value of the default key text.
inline constexpr char kArchiveDefaultKeyText[] = "QPVNKWTM";
// A key text given to the layer is cut to this many bytes.
inline constexpr std::size_t kArchiveKeyStringMax = 63;

// The default key text: used when the game gives no key, and appended to
// texts shorter than four bytes. Starts as kArchiveDefaultKeyText.
const char* Archive_DefaultKeyText();
// Null or empty restores kArchiveDefaultKeyText; longer texts keep their
// first 63 bytes. Applies to keys derived afterwards. 0.
int Archive_SetDefaultKeyText(const char* text);

inline constexpr int kRzaKeySize = 7;

struct RzaKey {
  std::uint8_t bytes[kRzaKeySize];
};

// The common CRC-32 (zlib's).
std::uint32_t Crc32_Compute(const void* data, std::size_t length);

// length 0 measures the text up to its terminating zero (a null text is the
// empty text).
void RzaKey_Derive(std::size_t length, const char* text, RzaKey* key);

// buffer[i] ^= key[(position + i) mod 7]; applying it twice restores the data.
void RzaKey_XorData(void* buffer, const RzaKey& key, std::uint64_t length, std::uint64_t position);
// The same from one buffer into another in a single pass: to[i] = from[i] ^
// key[(position + i) mod 7]. to may be from, but no other overlap.
void RzaKey_CopyXorData(void* to, const void* from, const RzaKey& key, std::uint64_t length,
                        std::uint64_t position);

}  // namespace RuZiv
