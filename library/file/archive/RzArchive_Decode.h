#pragma once
// What every archive decoder shares: the failure result. The decoders check
// their input against the buffer sizes they are given, so a damaged block
// fails here instead of reading or writing outside a buffer.

#include <cstdint>

namespace RuZiv {

// Result of a decoder whose block is damaged, truncated, or larger than the
// output buffer.
inline constexpr std::int64_t kArchiveDecodeFailed = -1;

}  // namespace RuZiv
