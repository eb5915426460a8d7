/*
 * Decodes Huffman and LZ blocks slowly and plainly, as a yardstick for the fast decoders. The
 * Huffman path reads sizes and weights through HeaderBits, rebuilds the tree from the weights and
 * walks it for each symbol. The LZ path reads literals and copy codes and builds its output from
 * what it has already written. Each returns Failed() with no bytes once its input proves bad.
 */
#include "tests/support/archive/reference_decoders.h"

namespace test_support {

namespace {

ReferenceResult Failed() { return {true, {}, 0}; }

// Header fields: most significant bit of each byte first.
class HeaderBits {
 public:
  explicit HeaderBits(const Bytes& block) : block_(block) {}
  std::uint64_t Read(int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i, ++position_) {
      const std::size_t byte = position_ / 8;
      // Once set, the flag stays set and further bits read as 0, so a caller can read the entire
      // header and check overrun() once.
      if (byte >= block_.size()) overrun_ = true;
      const int bit = overrun_ ? 0 : (block_[byte] >> (7 - position_ % 8)) & 1;
      value = value << 1 | static_cast<std::uint64_t>(bit);
    }
    return value;
  }
  bool overrun() const { return overrun_; }
  // The first byte no header bit touched.
  std::size_t CodeStart() const { return (position_ + 7) / 8; }

 private:
  const Bytes& block_;
  std::uint64_t position_ = 0;
  bool overrun_ = false;
};

std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

}  // namespace

// Leaves 0 to 255 are the byte values, and merged nodes follow in the order they are made, which
// puts the root last. Weights of zero are merged too, so every byte value gets a code. With all
// weights 1, node 256 joins leaves 0 and 1 and weighs 2.
void ReferenceHuffmanTree(const std::uint16_t weights[256], RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes]) {
  for (int i = 0; i < RuZiv::kHuffmanNodes; ++i) nodes[i] = {i < 256 ? weights[i] : 0u, -1, {-1, -1}};
  for (int next = 256; next < RuZiv::kHuffmanNodes; ++next) {
    int smallest[2] = {-1, -1};
    for (int pick = 0; pick < 2; ++pick) {
      for (int i = 0; i < next; ++i) {
        if (nodes[i].parent != -1 || i == smallest[0]) continue;
        // The strict comparison keeps the lower index on a tie; another choice would give
        // different codes.
        if (smallest[pick] == -1 || nodes[i].weight < nodes[smallest[pick]].weight) smallest[pick] = i;
      }
    }
    nodes[next].weight = nodes[smallest[0]].weight + nodes[smallest[1]].weight;
    for (int side = 0; side < 2; ++side) {
      nodes[next].child[side] = smallest[side];
      nodes[smallest[side]].parent = next;
    }
  }
}

ReferenceResult ReferenceHuffmanDecode(const Bytes& block) {
  HeaderBits header(block);
  // Six bits hold the field's width less one: 000111 means that the size is in the next 8 bits.
  const std::uint64_t decodedSize = header.Read(static_cast<int>(header.Read(6)) + 1);
  header.Read(static_cast<int>(header.Read(6)) + 1);  // coded size
  std::uint16_t weights[256];
  for (int symbol = 0; symbol < 256; ++symbol) {
    const int width = (static_cast<int>(header.Read(3)) + 1) * 2;
    const bool negative = header.Read(1) != 0;
    const auto value = static_cast<std::uint16_t>(header.Read(width));
    // Weights after the first are stored as differences from the one before, wrapping at 16 bits.
    // The first one's sign bit is read but not used.
    weights[symbol] = symbol == 0 ? value
                                  : static_cast<std::uint16_t>(negative ? weights[symbol - 1] - value
                                                                        : weights[symbol - 1] + value);
  }
  if (header.overrun()) return Failed();
  RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes];
  ReferenceHuffmanTree(weights, nodes);
  // Code bits: least significant bit of each byte first.
  std::uint64_t position = std::uint64_t{header.CodeStart()} * 8;
  ReferenceResult result{false, {}, 0};
  while (result.bytes.size() < decodedSize) {
    int node = RuZiv::kHuffmanNodes - 1;
    while (node >= 256) {
      if (position / 8 >= block.size()) return Failed();
      const int bit = (block[position / 8] >> (position % 8)) & 1;
      ++position;
      node = nodes[node].child[bit];
    }
    result.bytes.push_back(static_cast<std::uint8_t>(node));
  }
  result.codeBits = position - std::uint64_t{header.CodeStart()} * 8;
  return result;
}

ReferenceResult ReferenceLzDecode(const Bytes& block) {
  if (block.size() < 9) return Failed();
  const std::uint32_t decodedSize = U32At(block, 0);
  const std::uint32_t storedSize = U32At(block, 4);
  const std::uint8_t escape = block[8];
  // The stored size counts the 9 header bytes. It may be less than the block, and bytes past it
  // are not read.
  if (storedSize < 9 || storedSize > block.size()) return Failed();
  ReferenceResult result{false, {}, 0};
  Bytes& out = result.bytes;
  std::size_t in = 9;
  std::size_t distance = 0;  // none yet
  auto next = [&](std::uint8_t* byte) {
    if (in >= storedSize) return false;
    *byte = block[in++];
    return true;
  };
  std::uint8_t byte = 0;
  while (next(&byte)) {
    if (byte != escape) {
      out.push_back(byte);
    } else {
      std::uint8_t code = 0;
      if (!next(&code)) return Failed();
      if (code == escape) {
        out.push_back(escape);
      } else {
        // A code equal to the escape means a literal escape, so codes above it move down by one.
        // With escape 0x10, code 0x29 becomes 0x28: length 5 + 4 = 9 and one distance byte. If
        // that byte is 2, the distance is 3 and the last three bytes are repeated three times.
        const unsigned value = code > escape ? code - 1u : code;
        std::size_t length = value >> 3;
        if (value & 4) {
          if (!next(&byte)) return Failed();
          length |= std::size_t{byte} << 5;
        }
        length += 4;
        // Low bits of 3 reuse the last copy's distance, which is still 0 before the first copy and
        // then fails below.
        if ((value & 3) != 3) {
          distance = 0;
          for (unsigned i = 0; i <= (value & 3); ++i) {
            if (!next(&byte)) return Failed();
            distance |= std::size_t{byte} << (8 * i);
          }
          ++distance;
        }
        if (distance == 0 || distance > out.size()) return Failed();
        // The output grows with each push, so a copy longer than its distance reads bytes it has
        // just written.
        for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
      }
    }
    if (out.size() > decodedSize) return Failed();
  }
  if (out.size() != decodedSize) return Failed();
  return result;
}

}  // namespace test_support
