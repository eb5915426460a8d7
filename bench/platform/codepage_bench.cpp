// Text passes through the code-page conversion whenever the layer hands it
// to a wide-character service, so its cost per line of game text matters.
// glibc's iconv, which the stand-in converts through, is the reference.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>

#include "platform/win32/system/codepage.h"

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

// The same line through one iconv descriptor opened once, as a program that
// converts directly would.
void ConvertWithIconv(benchmark::State& state, const char* to, const char* from, const char* input,
                      std::size_t inputSize) {
  iconv_t converter = iconv_open(to, from);
  char output[1024];
  for (auto _ : state) {
    char* in = const_cast<char*>(input);
    std::size_t inLeft = inputSize;
    char* out = output;
    std::size_t outLeft = sizeof output;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(iconv(converter, &in, &inLeft, &out, &outLeft));
  }
  iconv_close(converter);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLine.size()));
}

void BM_Cp932ToUtf16_Iconv(benchmark::State& state) {
  ConvertWithIconv(state, "UTF-16LE", "CP932", kLine.data(), kLine.size());
}
BENCHMARK(BM_Cp932ToUtf16_Iconv);

void BM_Utf16ToCp932_Iconv(benchmark::State& state) {
  char16_t wide[256];
  const int length = win32::MultiByteToWideChar(932, 0, kLine.data(), static_cast<int>(kLine.size()), wide, 256);
  ConvertWithIconv(state, "CP932", "UTF-16LE", reinterpret_cast<const char*>(wide),
                   static_cast<std::size_t>(length) * sizeof(char16_t));
}
BENCHMARK(BM_Utf16ToCp932_Iconv);

}  // namespace
