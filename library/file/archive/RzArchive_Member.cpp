/*
 * Turns the stored bytes of one archive member, or of the head block, back into their original
 * bytes. The entry's sizes choose the form: an LZ or Huffman size of kRzaNone means that stage is
 * absent, and RzaMember_IsPartial then tells a fully coded block from one with a plain middle.
 * RzaMember_Decode undoes Huffman coding first and LZ second, handing single-block forms to
 * RzaMember_DecodeFrom. A member's region must be unscrambled before decoding, while
 * RzaHead_Decode does that step itself. The decoders return either the exact expected size or
 * kArchiveDecodeFailed.
 */
#include "library/file/archive/RzArchive_Member.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/file/archive/RzArchive_LzHuffman.h"

namespace RuZiv {

namespace {

std::uint64_t PartialEdge(std::uint8_t huffmanKilobytes) { return std::uint64_t{huffmanKilobytes} * 1024; }

// memcpy, allowing null pointers when nothing is copied.
void CopyBytes(void* to, const void* from, std::size_t size) {
  if (size != 0) std::memcpy(to, from, size);
}

// A block for bytes that are all written before they are read: left
// unfilled, which for a large member saves as much time as a decoding
// stage. Null when the memory cannot be had.
std::unique_ptr<std::uint8_t[]> UnfilledBlock(std::uint64_t size) {
  // With nothrow, an impossible size from a damaged entry comes back as null and ends as a decode
  // failure, not an exception.
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
}

// The most bytes a Huffman block (plus plain bytes) of size bytes can give.
std::uint64_t MostCodedBytes(std::size_t size) { return std::uint64_t{size} * 8; }

// Huffman-decodes exactly size bytes.
bool HuffmanExactly(const std::uint8_t* block, std::size_t blockSize, std::uint8_t* output,
                    std::size_t size) {
  return Huffman_Decode(block, blockSize, output, size) == static_cast<std::int64_t>(size);
}

// Rebuilds the coded bytes (length bytes) of a Huffman-coded region into
// coded: whole, or first and last edge bytes from the Huffman block and the
// plain middle after it.
bool DecodeHuffmanPart(const std::uint8_t* region, std::size_t regionSize, std::uint64_t huffmanSize,
                       std::uint64_t length, std::uint8_t huffmanKilobytes, std::uint8_t* coded) {
  if (huffmanSize > regionSize) return false;
  const auto blockSize = static_cast<std::size_t>(huffmanSize);
  if (!RzaMember_IsPartial(length, huffmanKilobytes)) {
    return HuffmanExactly(region, blockSize, coded, static_cast<std::size_t>(length));
  }
  const auto edge = static_cast<std::size_t>(PartialEdge(huffmanKilobytes));
  // With length 5000 and huffmanKilobytes 2, edge is 2048 and middle is 904. IsPartial has ensured
  // length exceeds both edges, so this cannot wrap.
  const auto middle = static_cast<std::size_t>(length) - 2 * edge;
  // The block was checked against the region above, so the right side cannot wrap.
  if (middle > regionSize - blockSize) return false;
  // Both edges come out of one Huffman block back to back but belong at opposite ends of coded,
  // hence the scratch block.
  std::unique_ptr<std::uint8_t[]> edges = UnfilledBlock(2 * edge);
  if (edges == nullptr || !HuffmanExactly(region, blockSize, edges.get(), 2 * edge)) return false;
  CopyBytes(coded, edges.get(), edge);
  CopyBytes(coded + edge, region + blockSize, middle);
  CopyBytes(coded + edge + middle, edges.get() + edge, edge);
  return true;
}

}  // namespace

bool RzaMember_IsPartial(std::uint64_t codedLength, std::uint8_t huffmanKilobytes) {
  // The comparison is strict: at 2 kilobytes, 4096 coded bytes are all Huffman-coded, while 4097
  // leave one plain byte in the middle.
  return huffmanKilobytes != kRzaHuffmanWhole && codedLength > 2 * PartialEdge(huffmanKilobytes);
}

std::uint64_t RzaMember_StoredSize(const RzaFileEntry& entry, std::uint8_t huffmanKilobytes) {
  const bool lz = entry.lzSize != kRzaNone;
  // Huffman coding lies over the LZ output when there is one, so the length it covers is lzSize,
  // not dataSize.
  const std::uint64_t coded = lz ? entry.lzSize : entry.dataSize;
  if (entry.huffmanSize == kRzaNone) return coded;
  if (!RzaMember_IsPartial(coded, huffmanKilobytes)) return entry.huffmanSize;
  const std::uint64_t middle = coded - 2 * PartialEdge(huffmanKilobytes);
  // Keeps the sum below kRzaNone, which is the answer for contradictory sizes, and tests by
  // subtraction so that the addition cannot overflow.
  if (entry.huffmanSize > kRzaNone - 1 - middle) return kRzaNone;
  return entry.huffmanSize + middle;
}

void RzaMember_Xor(void* region, std::size_t size, const RzaKey& memberKey, std::uint64_t dataSize) {
  RzaKey_XorData(region, memberKey, size, dataSize);
}

bool RzaMember_IsOneBlock(const RzaFileEntry& entry, std::uint8_t huffmanKilobytes) {
  if (entry.huffmanSize == kRzaNone) return entry.lzSize != kRzaNone;
  return !RzaMember_IsPartial(entry.lzSize != kRzaNone ? entry.lzSize : entry.dataSize, huffmanKilobytes);
}

std::int64_t RzaMember_DecodeFrom(RzaInputWindow* window, const RzaFileEntry& entry, std::uint8_t* output,
                                  std::size_t outputSize) {
  const std::uint64_t size = entry.dataSize;
  if (size > outputSize) return kArchiveDecodeFailed;
  const auto done = static_cast<std::int64_t>(size);
  const auto decodedSize = static_cast<std::size_t>(size);
  std::int64_t decoded = kArchiveDecodeFailed;
  // Without a Huffman size the block is taken as LZ, so a plain member must not be passed here.
  if (entry.huffmanSize == kRzaNone) {
    decoded = Lz_DecodeFrom(window, output, decodedSize);
  } else if (entry.lzSize == kRzaNone) {
    decoded = Huffman_DecodeFrom(window, output, decodedSize);
  } else if (entry.lzSize <= MostCodedBytes(static_cast<std::size_t>(window->BlockSize()))) {
    // A larger lzSize leaves decoded at failure: a 100-byte block can give at most 800 LZ bytes.
    decoded = LzHuffman_DecodeFrom(window, entry.lzSize, output, decodedSize);
  }
  return decoded == done ? done : kArchiveDecodeFailed;
}

std::int64_t RzaMember_Decode(const std::uint8_t* region, std::size_t regionSize, const RzaFileEntry& entry,
                              std::uint8_t huffmanKilobytes, std::uint8_t* output, std::size_t outputSize) {
  const std::uint64_t size = entry.dataSize;
  if (size > outputSize) return kArchiveDecodeFailed;
  const bool lz = entry.lzSize != kRzaNone;
  const bool huffman = entry.huffmanSize != kRzaNone;
  const std::int64_t done = static_cast<std::int64_t>(size);

  if (!lz && !huffman) {
    if (size > regionSize) return kArchiveDecodeFailed;
    CopyBytes(output, region, static_cast<std::size_t>(size));
    return done;
  }
  if (RzaMember_IsOneBlock(entry, huffmanKilobytes)) {
    // Every coded byte takes at least one code bit, so a larger LZ size is
    // damage, not a reason to allocate.
    if (lz && huffman && entry.lzSize > MostCodedBytes(regionSize)) return kArchiveDecodeFailed;
    const std::uint64_t blockSize = huffman ? entry.huffmanSize : entry.lzSize;
    if (blockSize > regionSize) return kArchiveDecodeFailed;
    // The window ends at the coded block, even when the region holds more bytes after it.
    RzaInputWindow window(region, static_cast<std::size_t>(blockSize));
    return RzaMember_DecodeFrom(&window, entry, output, outputSize);
  }
  // Plain and one-block members have returned by now, so what is left is partial Huffman, with or
  // without LZ under it.
  if (!lz) {
    return DecodeHuffmanPart(region, regionSize, entry.huffmanSize, size, huffmanKilobytes, output)
               ? done
               : kArchiveDecodeFailed;
  }
  // The bound holds for partial members too, since a plain middle byte gives only one coded byte.
  if (entry.lzSize > MostCodedBytes(regionSize)) return kArchiveDecodeFailed;
  // Lz_Decode takes its input as one run of bytes, so the edges and the middle are joined here
  // first.
  std::unique_ptr<std::uint8_t[]> lzBlock = UnfilledBlock(entry.lzSize);
  if (lzBlock == nullptr || !DecodeHuffmanPart(region, regionSize, entry.huffmanSize, entry.lzSize,
                                               huffmanKilobytes, lzBlock.get())) {
    return kArchiveDecodeFailed;
  }
  return Lz_Decode(lzBlock.get(), static_cast<std::size_t>(entry.lzSize), output, static_cast<std::size_t>(size)) ==
                 done
             ? done
             : kArchiveDecodeFailed;
}

std::int64_t RzaHead_Decode(std::uint8_t* stored, std::size_t storedSize, const RzaHeader& header,
                            const RzaKey& archiveKey, std::uint8_t* head, std::size_t headSize) {
  const std::size_t size = header.headSize;
  if (size > headSize) return kArchiveDecodeFailed;
  // This changes stored itself, so the same buffer must not be passed in a second time.
  if ((header.flags & kRzaFlagNotScrambled) == 0) RzaKey_XorData(stored, archiveKey, storedSize, 0);
  // Plain here only means not compressed: the block may still have been scrambled, which is why
  // this test follows the unscrambling.
  if (header.flags & kRzaFlagHeadPlain) {
    if (size > storedSize) return kArchiveDecodeFailed;
    CopyBytes(head, stored, size);
    return static_cast<std::int64_t>(size);
  }
  // The head has no entry to give its LZ size, so a first call without output asks the Huffman
  // block for it.
  const std::int64_t lzSize = Huffman_Decode(stored, storedSize, nullptr, 0);
  // The sign is tested before the cast, as a negative result would turn into a huge unsigned size.
  if (lzSize < 0 || static_cast<std::uint64_t>(lzSize) > MostCodedBytes(storedSize))
    return kArchiveDecodeFailed;
  return LzHuffman_Decode(stored, storedSize, static_cast<std::uint64_t>(lzSize), head, size) ==
                 static_cast<std::int64_t>(size)
             ? static_cast<std::int64_t>(size)
             : kArchiveDecodeFailed;
}

}  // namespace RuZiv
