// Member decoding speed against zlib's and libdeflate's inflate of the same
// content: the references for how fast archive members must unpack. Three
// contents: a tile sheet (32-bit pixels, repeated tiles, flat runs),
// text-like data, and a small 4 KiB member of that text, where building the
// tables weighs most.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "library/file/archive/RzArchive_Member.h"
#include "tests/support/archive/member_encoder.h"

namespace {

using test_support::Bytes;
using test_support::MemberForm;

enum Content { kTileSheet, kText, kSmallText };

std::uint32_t NextRandom(std::uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  return *state >> 16;
}

// Text-like data with repeats, 4 MiB.
Bytes TextData() {
  Bytes data(4 << 20);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t r = NextRandom(&state);
    data[i] = (i > 64 && r % 4 != 0) ? data[i - 1 - r % 64] : static_cast<std::uint8_t>('a' + r % 26);
  }
  return data;
}

// A 1024 x 1024 sheet of 32 x 32 tiles in BGRA: each tile is one of a few
// patterns (flat, gradient, noisy ground) in one of a few colours, so the
// sheet has the long runs and repeats of real tile art.
Bytes TileSheetData() {
  constexpr int kSide = 1024;
  constexpr int kTile = 32;
  Bytes data(static_cast<std::size_t>(kSide) * kSide * 4);
  std::uint32_t state = 7;
  for (int tileY = 0; tileY < kSide / kTile; ++tileY) {
    for (int tileX = 0; tileX < kSide / kTile; ++tileX) {
      const std::uint32_t pattern = NextRandom(&state) % 3;
      const std::uint32_t colour = NextRandom(&state) % 8;
      for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
          std::uint32_t shade = 0;
          if (pattern == 1) shade = static_cast<std::uint32_t>(x + y) * 2;
          if (pattern == 2) shade = NextRandom(&state) % 4 * 8;
          const std::size_t at = (static_cast<std::size_t>(tileY * kTile + y) * kSide + tileX * kTile + x) * 4;
          data[at + 0] = static_cast<std::uint8_t>(colour * 30 + shade);
          data[at + 1] = static_cast<std::uint8_t>(colour * 17 + shade);
          data[at + 2] = static_cast<std::uint8_t>(200 - colour * 20 + shade / 2);
          data[at + 3] = pattern == 0 && colour == 0 ? 0 : 255;
        }
      }
    }
  }
  return data;
}

const Bytes& Data(Content content) {
  static const Bytes tiles = TileSheetData();
  static const Bytes text = TextData();
  static const Bytes smallText(text.begin(), text.begin() + 4096);
  return content == kTileSheet ? tiles : content == kText ? text : smallText;
}

void DecodeMember(benchmark::State& state, MemberForm form) {
  const Bytes& data = Data(static_cast<Content>(state.range(0)));
  const auto member = test_support::EncodeMember(data, form, RuZiv::kRzaHuffmanWhole);
  RuZiv::RzaFileEntry entry{};
  entry.dataSize = member.dataSize;
  entry.lzSize = member.lzSize;
  entry.huffmanSize = member.huffmanSize;
  Bytes out(data.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(RuZiv::RzaMember_Decode(member.stored.data(), member.stored.size(), entry,
                                                     RuZiv::kRzaHuffmanWhole, out.data(), out.size()));
  }
  if (out != data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_MemberLz(benchmark::State& state) { DecodeMember(state, MemberForm::kLz); }
void BM_MemberHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kHuffman); }
void BM_MemberLzHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kLzHuffman); }

Bytes ZlibPacked(const Bytes& data) {
  uLongf packedSize = compressBound(data.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  packed.resize(packedSize);
  return packed;
}

void BM_ZlibInflate(benchmark::State& state) {
  const Bytes& data = Data(static_cast<Content>(state.range(0)));
  const Bytes packed = ZlibPacked(data);
  Bytes out(data.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packed.size()));
  }
  if (out != data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_LibdeflateInflate(benchmark::State& state) {
  const Bytes& data = Data(static_cast<Content>(state.range(0)));
  const Bytes packed = ZlibPacked(data);
  Bytes out(data.size());
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        libdeflate_zlib_decompress(decompressor, packed.data(), packed.size(), out.data(), out.size(), nullptr));
  }
  libdeflate_free_decompressor(decompressor);
  if (out != data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// Argument 0: the tile sheet; 1: text; 2: 4 KiB of text.
BENCHMARK(BM_MemberLz)->Arg(kTileSheet)->Arg(kText)->Arg(kSmallText);
BENCHMARK(BM_MemberHuffman)->Arg(kTileSheet)->Arg(kText)->Arg(kSmallText);
BENCHMARK(BM_MemberLzHuffman)->Arg(kTileSheet)->Arg(kText)->Arg(kSmallText);
BENCHMARK(BM_ZlibInflate)->Arg(kTileSheet)->Arg(kText)->Arg(kSmallText);
BENCHMARK(BM_LibdeflateInflate)->Arg(kTileSheet)->Arg(kText)->Arg(kSmallText);

}  // namespace
