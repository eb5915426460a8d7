// Code-page conversion and formatting:
//   ShiftJisToUtf16 / Utf16ToShiftJis: a 4 KiB mixed Japanese and ASCII text
//     through the direct converters (one table lookup per character).
//   GenericPath: the same size of Western text from 1252 to UTF-8, through
//     the generic path (which converts this pair a table entry per
//     character).
//   PlatformConverter: the same Shift-JIS text through the system's
//     converter, for comparison.
//   Convert_<from>_to_<to>_Layer / _Iconv: code-page pairs beside iconv.
//   FormatLogLine: a typical log line with a string and two numbers.
//   FormatLogLine_, FormatIntegers_, FormatFloats_: narrow Shift-JIS
//     formats, each beside snprintf with the same output.
//   BuildTables: filling the Shift-JIS tables from the system's converter,
//     which happens once per process on first use.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/winapi/RzWinApi.h"

namespace {

using namespace RuZiv;

// Whole sentences are appended until the text reaches 4096 bytes, so it never ends inside a
// character and may run slightly over. Callers count throughput from its real size.
std::string ShiftJisText() {
  std::string text;
  while (text.size() < 4096) text += "セーブデータ Save01 を読み込みました。";
  return text;
}

void ShiftJisToUtf16(benchmark::State& state) {
  const std::string text = ShiftJisText();
  // A Shift-JIS character takes one or two bytes and becomes one UTF-16 unit, so one unit per byte
  // plus the terminator is enough. The converter is given the room in bytes, hence the doubling in
  // the call.
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharCode_ConvertString(text.c_str(), -1, 932, out.data(), static_cast<int>(out.size() * 2), 1200));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ShiftJisToUtf16);

// The UTF-16 input is made once before the loop. Throughput is counted in Shift-JIS bytes, not
// UTF-16 bytes, so the figure can be set directly beside ShiftJisToUtf16.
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
  // One byte of 1252 needs at most three in UTF-8: 0xE9 becomes two bytes, and 0x80, the euro
  // sign, becomes three. The extra byte holds the terminator.
  std::vector<char> out(text.size() * 3 + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CharCode_ConvertString(text.c_str(), -1, 1252, out.data(), static_cast<int>(out.size()), 65001));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(GenericPath);

// Each code-page pair beside glibc's iconv on the same text, converted
// once per run into a buffer with room to spare. The text is made from a
// UTF-16 sample by iconv, and both outputs must be the same bytes before
// anything is timed.
struct Pair {
  // Becomes the middle of the benchmark's name, between Convert_ and _Layer or _Iconv.
  const char* name;
  int from;
  int to;
  // The iconv names must mean the same encodings as the code page numbers above, or the comparison
  // in ConvertPair fails. UTF-16 is named with its byte order because plain UTF-16 makes glibc
  // write a byte order mark first.
  const char* iconvFrom;
  const char* iconvTo;
  const char16_t* sample;
};

// The registered benchmarks keep references to these entries, so the table must live as long as
// the program runs.
const Pair kPairs[] = {
    {"932_to_1200", 932, 1200, "CP932", "UTF-16LE", u"セーブデータ Save01 を読み込みました。"},
    {"1200_to_932", 1200, 932, "UTF-16LE", "CP932", u"セーブデータ Save01 を読み込みました。"},
    {"932_to_65001", 932, 65001, "CP932", "UTF-8", u"セーブデータ Save01 を読み込みました。"},
    {"1252_to_65001", 1252, 65001, "CP1252", "UTF-8", u"Caf\u00E9 na\u00EFve \u20AC 100 "},
    {"65001_to_1252", 65001, 1252, "UTF-8", "CP1252", u"Caf\u00E9 na\u00EFve \u20AC 100 "},
    {"1252_to_1200", 1252, 1200, "CP1252", "UTF-16LE", u"Caf\u00E9 na\u00EFve \u20AC 100 "},
    {"936_to_1200", 936, 1200, "CP936", "UTF-16LE", u"\u4E2D\u6587\u6587\u672C Text \u6D4B\u8BD5\u3002"},
    {"1200_to_936", 1200, 936, "UTF-16LE", "CP936", u"\u4E2D\u6587\u6587\u672C Text \u6D4B\u8BD5\u3002"},
    {"936_to_65001", 936, 65001, "CP936", "UTF-8", u"\u4E2D\u6587\u6587\u672C Text \u6D4B\u8BD5\u3002"},
    {"65001_to_936", 65001, 936, "UTF-8", "CP936", u"\u4E2D\u6587\u6587\u672C Text \u6D4B\u8BD5\u3002"},
    {"949_to_1200", 949, 1200, "CP949", "UTF-16LE", u"\uD55C\uAD6D\uC5B4 Text \uC2DC\uD5D8\u3002"},
    {"1200_to_950", 1200, 950, "UTF-16LE", "CP950", u"\u4E2D\u6587\u6587\u672C Text \u6E2C\u8A66\u3002"},
    {"1200_to_1252", 1200, 1252, "UTF-16LE", "CP1252", u"Caf\u00E9 na\u00EFve \u20AC 100 "},
    {"65001_to_932", 65001, 932, "UTF-8", "CP932",
     u"\u30BB\u30FC\u30D6\u30C7\u30FC\u30BF Save01 \u3092\u8AAD\u307F\u8FBC\u307F\u307E\u3057\u305F\u3002"},
};

// Converts a whole string in one call. The buffer starts at four times the input plus 16 bytes,
// and what iconv leaves unused is cut off: 10 bytes in give 56 bytes of room, and if 36 are left
// over the result is 20 bytes long. The const_cast is there only for iconv's parameter type; the
// input is not written to.
std::string Iconv(const char* to, const char* from, const std::string& input) {
  iconv_t converter = iconv_open(to, from);
  std::string output(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  output.resize(output.size() - outLeft);
  return output;
}

// About 4 KiB of the sample in the pair's source code page.
std::string SourceText(const Pair& pair) {
  // 2048 units are 4096 bytes of UTF-16. In a single-byte source page such as 1252 the same text
  // is about half that many bytes.
  std::u16string wide;
  while (wide.size() < 2048) wide += pair.sample;
  // Takes the units' memory as UTF-16LE, which holds on a little-endian host. For pairs that start
  // from 1200 the conversion that follows changes nothing.
  const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  return Iconv(pair.iconvFrom, "UTF-16LE", utf16);
}

// The size in bytes of one terminator in the given code page: two for UTF-16, otherwise one.
int UnitOf(int codePage) { return codePage == 1200 ? 2 : 1; }

// Makes the source text, checks the layer's result against iconv's, then times whichever converter
// withIconv selects. The check runs in both cases, so a pair that disagrees reports an error under
// both of its names.
void ConvertPair(benchmark::State& state, const Pair& pair, bool withIconv) {
  // Two zero bytes end the text whether the source uses one-byte or two-byte units. iconv takes an
  // explicit length, so it is given the text without them.
  const std::string text = SourceText(pair) + std::string(2, '\0');
  const std::string expected = Iconv(pair.iconvTo, pair.iconvFrom, text.substr(0, text.size() - 2));
  std::vector<char> out(text.size() * 4 + 16);
  const int written =
      CharCode_ConvertString(text.data(), -1, pair.from, out.data(), static_cast<int>(out.size()), pair.to);
  // The layer's count includes the terminator it writes and iconv's does not, so one unit is
  // subtracted first. The lengths are compared before the bytes.
  if (written - UnitOf(pair.to) != static_cast<int>(expected.size()) ||
      std::memcmp(out.data(), expected.data(), expected.size()) != 0) {
    // Returning before the loop means that no time is reported, and the descriptor below has not
    // been opened yet.
    state.SkipWithError("the layer's conversion differs from iconv's");
    return;
  }
  iconv_t converter = iconv_open(pair.iconvTo, pair.iconvFrom);
  for (auto _ : state) {
    if (withIconv) {
      // iconv moves these pointers and counts forward as it works, so they must be set anew on
      // each pass.
      char* in = const_cast<char*>(text.data());
      std::size_t inLeft = text.size() - 2;
      char* to = out.data();
      std::size_t outLeft = out.size();
      // Returns the reused descriptor to its initial state, so that no pass depends on how the one
      // before it ended.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(iconv(converter, &in, &inLeft, &to, &outLeft));
    } else {
      benchmark::DoNotOptimize(CharCode_ConvertString(text.data(), -1, pair.from, out.data(),
                                                      static_cast<int>(out.size()), pair.to));
    }
    benchmark::ClobberMemory();
  }
  iconv_close(converter);
  // Counts the source bytes without the terminator for both converters, so their rates share one
  // scale.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (text.size() - 2)));
}

// Runs during static initialisation, which puts these cases on the benchmark list without a macro
// for each pair. Nothing reads the flag; it exists to run the lambda.
[[maybe_unused]] const bool kPairsRegistered = [] {
  for (const Pair& pair : kPairs) {
    // The capture refers to the entry in kPairs and not to a loop-local copy, so it stays valid
    // when the benchmark runs later.
    benchmark::RegisterBenchmark((std::string("Convert_") + pair.name + "_Layer").c_str(),
                                 [&pair](benchmark::State& s) { ConvertPair(s, pair, false); });
    benchmark::RegisterBenchmark((std::string("Convert_") + pair.name + "_Iconv").c_str(),
                                 [&pair](benchmark::State& s) { ConvertPair(s, pair, true); });
  }
  return true;
}();

void PlatformConverter(benchmark::State& state) {
  // Must come before the call through g_WinApi, whose function pointers it binds.
  WinApi_EnsureBound();
  const std::string text = ShiftJisText();
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state) {
    // MultiByteToWideChar takes the output room in UTF-16 units, not in bytes as
    // CharCode_ConvertString does, so the size is not doubled here.
    benchmark::DoNotOptimize(
        g_WinApi.MultiByteToWideChar(932, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PlatformConverter);

// No bytes or items are counted, so the result is simply the time per formatted line. The %s
// argument is UTF-16, like the format.
void FormatLogLine(benchmark::State& state) {
  char16_t out[1024];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Text_Format(1200, 1, 932, 1200, out, 1024,
                                         u"%s のサイズ %d x %d を読み込みました", u"Graphics/Title.png", 640,
                                         480));
  }
}
BENCHMARK(FormatLogLine);

// The formatter beside the C library's snprintf on the same format and
// arguments, in the game's narrow code page. Each case is checked to give
// the same bytes as snprintf before it is timed.
const char* const kLogLine = "%s のサイズ %d x %d を読み込みました (%d 個目)";
// Covers left alignment, width, forced sign, zero padding and unsigned values. With the arguments
// below, the start comes out as "id:4711   x:  -320  y:+17" and the flags as 001234ab.
const char* const kIntegers = "id:%-5d  x:%6d  y:%+d  flags:%08x  size:%u";
// 37.125 is an exact tie at two decimals; glibc rounds it to the even digit, 37.12, and the
// formatter must do the same to pass the check.
const char* const kFloats = "%.3f fps, %6.2f%% load, scale %g";

// Each pair of wrappers fixes one argument list behind a common signature, so that Format can take
// either as a function pointer. The arguments in both wrappers of a pair must stay identical, or
// SameOutput rejects the case.
int LogLineProject(char* out, int size, const char* format) {
  return NarrowText_Format(out, size, format, "Graphics/Picture/タイトル.png", 640, 480, 12);
}
int LogLineReference(char* out, int size, const char* format) {
  return std::snprintf(out, static_cast<std::size_t>(size), format, "Graphics/Picture/タイトル.png", 640, 480,
                       12);
}
int IntegersProject(char* out, int size, const char* format) {
  return NarrowText_Format(out, size, format, 4711, -320, 17, 0x1234ABu, 65536u);
}
int IntegersReference(char* out, int size, const char* format) {
  return std::snprintf(out, static_cast<std::size_t>(size), format, 4711, -320, 17, 0x1234ABu, 65536u);
}
int FloatsProject(char* out, int size, const char* format) {
  return NarrowText_Format(out, size, format, 59.94, 37.125, 1.5);
}
int FloatsReference(char* out, int size, const char* format) {
  return std::snprintf(out, static_cast<std::size_t>(size), format, 59.94, 37.125, 1.5);
}

// Both outputs must match before anything is timed.
bool SameOutput(const char* format, int (*project)(char*, int, const char*),
                int (*reference)(char*, int, const char*)) {
  // The outputs must fit in 256 bytes. snprintf returns the full length even when it cuts the text
  // short, so the returned lengths are compared as well as the text.
  char ours[256];
  char theirs[256];
  const int ourLength = project(ours, sizeof ours, format);
  const int theirLength = reference(theirs, sizeof theirs, format);
  return ourLength == theirLength && std::strcmp(ours, theirs) == 0;
}

// routine is the one that is timed; project and reference serve only for the check beforehand.
// Passing all three lets both benchmarks of a case make the same check.
void Format(benchmark::State& state, const char* format, int (*routine)(char*, int, const char*),
            int (*project)(char*, int, const char*), int (*reference)(char*, int, const char*)) {
  // The code page is set before the check, because the check already calls the narrow formatter.
  CharCode_InitDefaults();
  CharCode_SetNarrowCodePage(932);
  if (!SameOutput(format, project, reference)) {
    state.SkipWithError("the formatter's output differs from snprintf's");
    return;
  }
  char out[256];
  for (auto _ : state) {
    benchmark::DoNotOptimize(routine(out, sizeof out, format));
    benchmark::ClobberMemory();
  }
}

void FormatLogLine_Project(benchmark::State& s) {
  Format(s, kLogLine, LogLineProject, LogLineProject, LogLineReference);
}
void FormatLogLine_Snprintf(benchmark::State& s) {
  Format(s, kLogLine, LogLineReference, LogLineProject, LogLineReference);
}
void FormatIntegers_Project(benchmark::State& s) {
  Format(s, kIntegers, IntegersProject, IntegersProject, IntegersReference);
}
void FormatIntegers_Snprintf(benchmark::State& s) {
  Format(s, kIntegers, IntegersReference, IntegersProject, IntegersReference);
}
void FormatFloats_Project(benchmark::State& s) {
  Format(s, kFloats, FloatsProject, FloatsProject, FloatsReference);
}
void FormatFloats_Snprintf(benchmark::State& s) {
  Format(s, kFloats, FloatsReference, FloatsProject, FloatsReference);
}
BENCHMARK(FormatLogLine_Project);
BENCHMARK(FormatLogLine_Snprintf);
BENCHMARK(FormatIntegers_Project);
BENCHMARK(FormatIntegers_Snprintf);
BENCHMARK(FormatFloats_Project);
BENCHMARK(FormatFloats_Snprintf);

void BuildTables(benchmark::State& state) {
  WinApi_EnsureBound();
  for (auto _ : state) {
    // What the table builder does, without its once-only guard.
    int entries = 0;
    // Starts at 1 because 0 would be an empty string. Values below 0x100 stand for single bytes,
    // the rest for a lead and a trail byte. The filter below keeps 60 lead bytes, which makes 60 *
    // 256 + 255 = 15615 converter calls per pass.
    for (int i = 1; i < 0x10000; ++i) {
      const int lead = i >> 8;
      if (i >= 0x100 && !((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) continue;
      // 0x41 becomes the bytes 41 00 00 and 0x8140 becomes 81 40 00, so the text is terminated
      // either way.
      const char text[3] = {static_cast<char>(i < 0x100 ? i : lead),
                            static_cast<char>(i < 0x100 ? 0 : i & 0xFF), 0};
      win32::WCHAR buffer[8];
      // The returned count includes the terminator, so 2 means exactly one UTF-16 unit. The flag
      // makes an invalid sequence return 0, which is not counted.
      entries += g_WinApi.MultiByteToWideChar(932, win32::MB_ERR_INVALID_CHARS, text, -1, buffer, 8) == 2;
    }
    // Uses the count, so the compiler cannot drop the work that produced it.
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BuildTables)->Unit(benchmark::kMillisecond);

}  // namespace
