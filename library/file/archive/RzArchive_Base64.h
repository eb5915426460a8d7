#pragma once
// Base64 blobs carrying embedded data blocks: 6 characters of decoded length
// (u32 little-endian), then the bytes, with no fill characters at the end.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"

namespace RuZiv {

inline constexpr std::size_t kBase64BlobPrefixSize = 6;

// The decoded length; with a null output that is all it does. Characters
// outside the alphabet count as 0. kArchiveDecodeFailed when the text is
// shorter than the prefix or the length needs, or the output is too small.
std::int64_t Base64Blob_Decode(const char* text, std::size_t textLength, void* output,
                               std::size_t outputSize);

}  // namespace RuZiv
