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

#include "archive_bench_content.h"
#include "library/file/archive/RzArchive_Member.h"
#include "tests/support/archive/member_encoder.h"

namespace {

using test_support::Bytes;
using test_support::MemberForm;

enum Content { kTileSheet, kText, kSmallText };

// The first call builds all three contents, whichever is asked for; callers fetch their data
// before the timed loop, which keeps that cost out of the results. The small text copies the start
// of the large one, so it must be declared after it.
const Bytes& Data(Content content) {
  static const Bytes tiles = bench_archive::TileSheetData();
  static const Bytes text = bench_archive::TextData(4 << 20);
  static const Bytes smallText(text.begin(), text.begin() + 4096);
  return content == kTileSheet ? tiles : content == kText ? text : smallText;
}

// Encoding and buffer allocation happen before the loop, so only decoding is timed. The entry
// carries the three sizes the encoder reported, and encoder and decoder are given the same Huffman
// constant; change both together.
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
  // Compared once after the loop, outside the timing, so it sees what the last pass left in the
  // buffer.
  if (out != data) state.SkipWithError("decoded bytes differ");
  // Counts unpacked bytes, not stored ones, which makes speeds comparable between formats that
  // pack to different sizes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_MemberLz(benchmark::State& state) { DecodeMember(state, MemberForm::kLz); }
void BM_MemberHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kHuffman); }
void BM_MemberLzHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kLzHuffman); }

Bytes ZlibPacked(const Bytes& data) {
  // Worst-case size for this input. compress2 reads the variable as capacity and overwrites it
  // with the length written, hence the resize afterwards.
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
    // Set again on each pass because uncompress takes the capacity here and replaces it with the
    // decoded length.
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
  // One decompressor serves all passes, so its allocation is not timed, whereas zlib's uncompress
  // sets up its state inside every call.
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    // The input has a zlib wrapper, so the zlib entry point is needed rather than the raw deflate
    // one. The null last argument means the output must fill the buffer exactly.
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
