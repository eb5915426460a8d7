// Text passes through the code-page conversion whenever the layer hands it
// to a wide-character service, so its cost per line of game text matters.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/win32/codepage.h"

namespace {

const std::string kLine = "勇者は　宝箱を開けた！ Potion x3 を手に入れた。";

void BM_Cp932ToUtf16(benchmark::State& state) {
  char16_t wide[256];
  for (auto _ : state) {
    int written = win32::MultiByteToWideChar(932, 0, kLine.data(), static_cast<int>(kLine.size()), wide, 256);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}
BENCHMARK(BM_Cp932ToUtf16);

void BM_Utf16ToCp932(benchmark::State& state) {
  char16_t wide[256];
  int length = win32::MultiByteToWideChar(932, 0, kLine.data(), static_cast<int>(kLine.size()), wide, 256);
  char bytes[512];
  for (auto _ : state) {
    int written = win32::WideCharToMultiByte(932, 0, wide, length, bytes, 512, nullptr, nullptr);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}
BENCHMARK(BM_Utf16ToCp932);

}  // namespace
