// Member decoding speed against zlib's inflate on the same data: the
// reference for how fast archive members must unpack.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "library/file/archive/RzArchive_Member.h"
#include "tests/support/archive/member_encoder.h"

namespace {

using test_support::Bytes;
using test_support::MemberForm;

// Text-like data with repeats, 4 MiB.
Bytes SampleData() {
  Bytes data(4 << 20);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < data.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 16;
    data[i] = (i > 64 && r % 4 != 0) ? data[i - 1 - r % 64] : static_cast<std::uint8_t>('a' + r % 26);
  }
  return data;
}

const Bytes& Data() {
  static const Bytes data = SampleData();
  return data;
}

void DecodeMember(benchmark::State& state, MemberForm form) {
  const Bytes& data = Data();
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_MemberLz(benchmark::State& state) { DecodeMember(state, MemberForm::kLz); }
void BM_MemberHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kHuffman); }
void BM_MemberLzHuffman(benchmark::State& state) { DecodeMember(state, MemberForm::kLzHuffman); }

void BM_ZlibInflate(benchmark::State& state) {
  const Bytes& data = Data();
  uLongf packedSize = compressBound(data.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  Bytes out(data.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packedSize));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_MemberLz);
BENCHMARK(BM_MemberHuffman);
BENCHMARK(BM_MemberLzHuffman);
BENCHMARK(BM_ZlibInflate);

}  // namespace
