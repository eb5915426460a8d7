// Code-page conversion and formatting:
//   ShiftJisToUtf16 / Utf16ToShiftJis: a 4 KiB mixed Japanese and ASCII text
//     through the direct converters (one table lookup per character).
//   GenericPath: the same size of Western text from 1252 to UTF-8, through
//     the per-character reading, converting and writing routines.
//   PlatformConverter: the same Shift-JIS text through the system's
//     converter, for comparison.
//   FormatLogLine: a typical log line with a string and two numbers.
//   BuildTables: filling the Shift-JIS tables from the system's converter,
//     which happens once per process on first use.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/winapi/RzWinApi.h"

namespace {

using namespace RuZiv;

std::string ShiftJisText() {
  std::string text;
  while (text.size() < 4096) text += "セーブデータ Save01 を読み込みました。";
  return text;
}

void ShiftJisToUtf16(benchmark::State& state) {
  const std::string text = ShiftJisText();
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharCode_ConvertString(text.c_str(), -1, 932, out.data(), static_cast<int>(out.size() * 2), 1200));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ShiftJisToUtf16);

void Utf16ToShiftJis(benchmark::State& state) {
  const std::string text = ShiftJisText();
  std::vector<char16_t> wide(text.size() + 1);
  CharCode_ConvertString(text.c_str(), -1, 932, wide.data(), static_cast<int>(wide.size() * 2), 1200);
  std::vector<char> out(text.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharCode_ConvertString(wide.data(), -1, 1200, out.data(), static_cast<int>(out.size()), 932));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Utf16ToShiftJis);

void GenericPath(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "Caf\xE9 na\xEFve \x80 100 ";
  std::vector<char> out(text.size() * 3 + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharCode_ConvertString(text.c_str(), -1, 1252, out.data(), static_cast<int>(out.size()), 65001));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(GenericPath);

void PlatformConverter(benchmark::State& state) {
  WinApi_EnsureBound();
  const std::string text = ShiftJisText();
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        g_WinApi.MultiByteToWideChar(932, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PlatformConverter);

void FormatLogLine(benchmark::State& state) {
  char16_t out[1024];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Text_Format(1200, 1, 932, 1200, out, 1024,
                                         u"%s のサイズ %d x %d を読み込みました", u"Graphics/Title.png", 640,
                                         480));
  }
}
BENCHMARK(FormatLogLine);

void BuildTables(benchmark::State& state) {
  WinApi_EnsureBound();
  for (auto _ : state) {
    // What the table builder does, without its once-only guard.
    int entries = 0;
    for (int i = 1; i < 0x10000; ++i) {
      const int lead = i >> 8;
      if (i >= 0x100 && !((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) continue;
      const char text[3] = {static_cast<char>(i < 0x100 ? i : lead),
                            static_cast<char>(i < 0x100 ? 0 : i & 0xFF), 0};
      win32::WCHAR buffer[8];
      entries += g_WinApi.MultiByteToWideChar(932, win32::MB_ERR_INVALID_CHARS, text, -1, buffer, 8) == 2;
    }
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BuildTables)->Unit(benchmark::kMillisecond);

}  // namespace
