/*
 * Walks Ogg files from page to page by the sizes in each header's segment table and patches header
 * fields in place. WithSerial and WithLastGranule each take their own copy of the file, follow its
 * pages while they stand back to back, and end with MendOggChecksums, because a page's checksum
 * covers the bytes they rewrote.
 */
#include "tests/library/sound/support/ogg_pages.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace sound_test {

namespace {

constexpr std::size_t kPageHeaderBytes = 27;
constexpr std::size_t kSegmentCountAt = 26;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSerialAt = 14;

// The length test comes first, so that a true result lets callers read the whole fixed header, the
// segment count included.
bool PageStartsAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return at + kPageHeaderBytes <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0;
}

// The page's whole size, or 0 when it runs past the bytes.
std::size_t PageSize(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Segments of 255 and 10 bytes give a header of 27 + 2 = 29 bytes and a page of 294.
  const std::size_t segments = bytes[at + kSegmentCountAt];
  const std::size_t headerBytes = kPageHeaderBytes + segments;
  if (at + headerBytes > bytes.size()) return 0;
  std::size_t size = headerBytes;
  for (std::size_t i = 0; i < segments; ++i) size += bytes[at + kPageHeaderBytes + i];
  return at + size <= bytes.size() ? size : 0;
}

}  // namespace

void MendOggChecksums(std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at + kPageHeaderBytes <= bytes.size()) {
    if (!PageStartsAt(bytes, at)) {
      ++at;
      continue;
    }
    const std::size_t size = PageSize(bytes, at);
    if (size == 0) return;
    const std::size_t headerBytes = kPageHeaderBytes + bytes[at + kSegmentCountAt];
    // The page only points into `bytes`, so libogg writes the checksum straight into the file.
    ogg_page page{};
    page.header = bytes.data() + at;
    page.header_len = static_cast<long>(headerBytes);
    page.body = bytes.data() + at + headerBytes;
    page.body_len = static_cast<long>(size - headerBytes);
    ogg_page_checksum_set(&page);
    at += size;
  }
}

std::vector<std::uint8_t> WithSerial(std::vector<std::uint8_t> ogg, std::uint32_t serial) {
  for (std::size_t at = 0; PageStartsAt(ogg, at);) {
    for (int i = 0; i < 4; ++i) ogg[at + kSerialAt + i] = static_cast<std::uint8_t>(serial >> (8 * i));
    const std::size_t size = PageSize(ogg, at);
    if (size == 0) break;
    at += size;
  }
  MendOggChecksums(ogg);
  return ogg;
}

std::vector<std::uint8_t> WithLastGranule(std::vector<std::uint8_t> ogg, std::int64_t granule) {
  std::size_t last = 0;
  for (std::size_t at = 0; PageStartsAt(ogg, at);) {
    last = at;
    const std::size_t size = PageSize(ogg, at);
    if (size == 0) break;
    at += size;
  }
  // Least significant byte first; the unsigned cast makes -1 eight bytes of 0xFF.
  for (int i = 0; i < 8; ++i)
    ogg[last + kGranuleAt + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i));
  MendOggChecksums(ogg);
  return ogg;
}

}  // namespace sound_test
