#include "library/core/text/RzCharConvertBytesToUtf8.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace RuZiv {

ConvertedPrefix CharCode_ConvertBytesToUtf8Prefix(const std::uint32_t* forms, const void* source,
                                                  int sourceUnits, void* destination, int destinationSize,
                                                  int terminator) {
  static_assert(std::endian::native == std::endian::little);
  constexpr int kLongestForm = 3;
  const auto* in = static_cast<const unsigned char*>(source);
  auto* out = static_cast<unsigned char*>(destination);
  // The UTF-8 bytes not yet stored, the first in the lowest byte.
  std::uint64_t pending = 0;
  int pendingBytes = 0;
  int read = 0;
  int written = 0;  // stored; pending bytes come after these
  for (;;) {
    // Characters that fit for certain: each leaves more than the
    // terminator free even at its longest, so the generic path would have
    // taken every one of them and gone on.
    const int spare = destinationSize - terminator - 1 - (written + pendingBytes);
    int count = spare / kLongestForm;
    if (sourceUnits >= 0) count = std::min(count, sourceUnits - read);
    if (count <= 0) break;
    const int end = read + count;
    for (; read < end; ++read) {
      const unsigned char byte = in[read];
      if (byte == 0) goto done;
      const std::uint32_t form = forms[byte];
      const int length = static_cast<int>(form >> 24);
      const std::uint32_t bytes = form & 0xFFFFFF;
      pending |= std::uint64_t{bytes} << (8 * pendingBytes);
      pendingBytes += length;
      if (pendingBytes >= 8) {
        // Eight whole bytes of output, all of them before the room kept
        // free: the rest of this character's form waits for the next store.
        std::memcpy(out + written, &pending, 8);
        written += 8;
        pendingBytes -= 8;
        pending = bytes >> (8 * (length - pendingBytes));
      }
    }
  }
done:
  std::memcpy(out + written, &pending, static_cast<std::size_t>(pendingBytes));
  return {read, written + pendingBytes};
}

}  // namespace RuZiv
