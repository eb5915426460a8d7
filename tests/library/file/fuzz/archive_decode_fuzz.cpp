// Fuzz target of the archive decoders. The first input byte chooses the
// decoder (Huffman, LZ, base64, a member of every stored form, the head);
// the rest is its input. Whatever the bytes, a decoder must stay inside its
// buffers and either fail or report exactly the size it was asked for.
//
// Built with the corpus driver it runs as a test over corpus/archive_decode.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   archive_decode_fuzz -max_total_time=300 corpus-copy/ tests/library/file/fuzz/corpus/archive_decode

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/file/archive/RzArchive_Base64.h"
#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/file/archive/RzArchive_Member.h"

namespace {

// Output buffers are bounded so that a huge size in the input fails instead
// of allocating.
constexpr std::size_t kMaxOutput = 1 << 20;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "archive decode fuzz: %s\n", what);
  std::abort();
}

std::uint64_t U64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return value;
}

// Runs decode(output, size) with the size the block claims, when it fits.
template <typename Decode>
void DecodeClaimed(Decode decode) {
  const std::int64_t claimed = decode(nullptr, 0);
  if (claimed < 0 || static_cast<std::uint64_t>(claimed) > kMaxOutput) return;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(claimed));
  const std::int64_t result = decode(out.data(), out.size());
  Require(result == RuZiv::kArchiveDecodeFailed || result == claimed, "decoded size differs from the claim");
}

// Member input: data size, LZ size, Huffman size (8 bytes each, the two
// sizes all ones when absent), Huffman kilobytes, then the stored region.
void DecodeMember(const std::uint8_t* data, std::size_t size) {
  if (size < 25) return;
  RuZiv::RzaFileEntry entry{};
  entry.dataSize = U64(data) % (kMaxOutput + 1);
  entry.lzSize = U64(data + 8);
  entry.huffmanSize = U64(data + 16);
  const std::uint8_t kilobytes = data[24];
  std::vector<std::uint8_t> out(static_cast<std::size_t>(entry.dataSize));
  const std::int64_t result =
      RuZiv::RzaMember_Decode(data + 25, size - 25, entry, kilobytes, out.data(), out.size());
  Require(result == RuZiv::kArchiveDecodeFailed || result == static_cast<std::int64_t>(entry.dataSize),
          "member decoded to another size");
}

// Head input: head size (4 bytes), flags, then the stored block.
void DecodeHead(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return;
  RuZiv::RzaHeader header{};
  header.headSize =
      (data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24) % (kMaxOutput + 1);
  header.flags = data[4];
  std::vector<std::uint8_t> stored(data + 5, data + size);
  std::vector<std::uint8_t> head(header.headSize);
  RuZiv::RzaKey key;
  RuZiv::RzaKey_Derive(0, "", &key);
  const std::int64_t result =
      RuZiv::RzaHead_Decode(stored.data(), stored.size(), header, key, head.data(), head.size());
  Require(result == RuZiv::kArchiveDecodeFailed || result == static_cast<std::int64_t>(header.headSize),
          "head decoded to another size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* input = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 5) {
    case 0:
      DecodeClaimed(
          [&](void* out, std::size_t outSize) { return RuZiv::Huffman_Decode(input, length, out, outSize); });
      break;
    case 1:
      DecodeClaimed(
          [&](void* out, std::size_t outSize) { return RuZiv::Lz_Decode(input, length, out, outSize); });
      break;
    case 2:
      DecodeClaimed([&](void* out, std::size_t outSize) {
        return RuZiv::Base64Blob_Decode(reinterpret_cast<const char*>(input), length, out, outSize);
      });
      break;
    case 3:
      DecodeMember(input, length);
      break;
    default:
      DecodeHead(input, length);
      break;
  }
  return 0;
}
