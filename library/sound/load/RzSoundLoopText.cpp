// Loop text files beside sound files: "name_loop.txt" holding LOOPSTART
// and LOOPEND or LOOPLENGTH, in Shift-JIS, UTF-8 or UTF-16 of either byte
// order (told by the byte-order mark).

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/core/numeric/RzBytes.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzTextNumber.h"
#include "library/sound/load/RzSoundLoad.h"

namespace RuZiv {

namespace {

constexpr int kTextBytes = 480;
constexpr int kTextUnits = kTextBytes / 2;
// Source bytes looked at: more than the text buffer can take in any of the
// encodings.
constexpr std::int64_t kSourceBytes = 2 * kTextBytes;
// Zero bytes after the copied source, so that a character cut off by the
// end of the file ends the text instead of being read past the end.
constexpr std::int64_t kSourcePadBytes = 8;

struct Encoding {
  int codePage;
  int markBytes;
  // Bytes per code unit of the source.
  int unitBytes;
};

Encoding EncodingOf(const std::uint8_t* bytes) {
  if (bytes[0] == 0xFF && bytes[1] == 0xFE) return {kCodePageUtf16, 2, 2};
  if (bytes[0] == 0xFE && bytes[1] == 0xFF) return {kCodePageUtf16BigEndian, 2, 2};
  if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return {kCodePageUtf8, 3, 1};
  return {kCodePageShiftJis, 0, 1};
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool StartsWith(const char16_t* text, const char16_t* word) {
  for (; *word != 0; ++text, ++word) {
    if (*text != *word) return false;
  }
  return true;
}

const char16_t* Find(const char16_t* text, char16_t c) {
  while (*text != 0 && *text != c) ++text;
  return *text == c ? text : nullptr;
}

// From the "=" after `at` to the first digit; the digit run's value and the
// character after it.
const char16_t* ReadNumber(const char16_t* at, int* value) {
  const char16_t* equals = Find(at, u'=');
  if (equals == nullptr) return nullptr;
  const char16_t* digits = equals;
  while (*digits != 0 && !IsDigit(*digits)) ++digits;
  if (*digits == 0) return nullptr;
  *value = Text_ToInt(kCodePageUtf16, digits);
  while (IsDigit(*digits)) ++digits;
  return digits;
}

}  // namespace

int Sound_MakeLoopTextName(char16_t* buffer, const char16_t* path) {
  constexpr char16_t kSuffix[] = u"_loop.txt";
  constexpr int kUnits = kLoopTextNameBytes / 2;
  int stop = -1;
  for (int i = 0; path[i] != 0; ++i) {
    if (path[i] == u'.') stop = i;
  }
  int out = 0;
  for (int i = 0; path[i] != 0 && (stop < 0 || i < stop) && out < kUnits - 1; ++i) buffer[out++] = path[i];
  for (int i = 0; kSuffix[i] != 0 && out < kUnits - 1; ++i) buffer[out++] = kSuffix[i];
  buffer[out] = 0;
  return 0;
}

int Sound_ParseLoopText(const void* bytes, std::int64_t size, std::int64_t* start, std::int64_t* end) {
  if (size < 3) return -1;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  const Encoding encoding = EncodingOf(data);
  const std::int64_t sourceBytes = std::min(size - encoding.markBytes, kSourceBytes);
  std::uint8_t source[kSourceBytes + kSourcePadBytes] = {};
  Bytes_Copy(source, data + encoding.markBytes, static_cast<std::size_t>(sourceBytes));
  char16_t text[kTextUnits] = {};
  CharCode_ConvertString(source, static_cast<int>(sourceBytes / encoding.unitBytes), encoding.codePage, text,
                         kTextBytes, kCodePageUtf16);
  text[kTextUnits - 1] = 0;

  const char16_t* at = Find(text, u'L');
  if (at == nullptr || !StartsWith(at, u"LOOPSTART")) return -1;
  int loopStart = 0;
  at = ReadNumber(at + 9, &loopStart);
  if (at == nullptr || *at == 0) return -1;
  at = Find(at + 1, u'L');
  if (at == nullptr) return -1;
  const bool isLength = StartsWith(at, u"LOOPLENGTH");
  if (!isLength && !StartsWith(at, u"LOOPEND")) return -1;
  int value = 0;
  if (ReadNumber(at + (isLength ? 10 : 7), &value) == nullptr) return -1;
  const std::int64_t loopEnd = isLength ? static_cast<std::int64_t>(loopStart) + value : value;
  if (loopStart >= loopEnd) return -1;
  *start = loopStart;
  *end = loopEnd;
  return 0;
}

int Sound_ReadLoopTextFile(const char16_t* path, std::int64_t* start, std::int64_t* end) {
  void* image = nullptr;
  std::int64_t size = 0;
  if (Sound_ReadWholeFile(path, &image, &size, 0) != 0) return -1;
  const int result = Sound_ParseLoopText(image, size, start, end);
  Memory_Free(image);
  return result;
}

}  // namespace RuZiv
