#include "platform/win32/system/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {
namespace {

constexpr UINT kGameCodePage = 932;
constexpr char kWide[] = "UTF-16LE";  // char16_t in memory on the little-endian targets we build for

UINT Effective(UINT codePage) {
  return (codePage == CP_ACP || codePage == CP_OEMCP) ? kGameCodePage : codePage;
}

const char* IconvName(UINT codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1252: return "CP1252";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
  }
}

// A few bytes are defined by the Windows tables and not by iconv's: the
// single bytes at the edges of CP932, and the five unused positions of
// CP1252, which Windows passes through as the control characters of the
// same number.
std::optional<char16_t> DecodeExtra(UINT codePage, unsigned char byte) {
  if (codePage == 932) {
    switch (byte) {
      case 0x80: return u'\u0080';
      case 0xA0: return u'\uF8F0';
      case 0xFD: return u'\uF8F1';
      case 0xFE: return u'\uF8F2';
      case 0xFF: return u'\uF8F3';
      default: return std::nullopt;
    }
  }
  if (codePage == 1252 && (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)) {
    return static_cast<char16_t>(byte);
  }
  return std::nullopt;
}

std::optional<char> EncodeExtra(UINT codePage, char16_t unit) {
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    std::optional<char16_t> decoded = DecodeExtra(codePage, static_cast<unsigned char>(byte));
    if (decoded && *decoded == unit) return static_cast<char>(byte);
  }
  return std::nullopt;
}

// What Windows puts for a byte sequence the code page does not define.
char16_t ReplacementFor(UINT codePage) {
  switch (codePage) {
    case CP_UTF8: return u'\uFFFD';
    case 932: return u'\u30FB';
    default: return u'?';
  }
}

// The code pages iconv converts for us, in one order: a slot for each.
constexpr UINT kIconvCodePages[] = {932, 936, 949, 950, 1252, CP_UTF8};

int SlotOf(UINT codePage) {
  for (int i = 0; i < static_cast<int>(std::size(kIconvCodePages)); ++i) {
    if (kIconvCodePages[i] == codePage) return i;
  }
  return -1;
}

// iconv descriptors are not thread-safe and are costly to open, so each
// thread keeps its own, one per direction and code page.
class IconvCache {
 public:
  IconvCache() {
    for (auto& pair : descriptors_) pair[0] = pair[1] = kNone;
  }
  ~IconvCache() {
    for (auto& pair : descriptors_) {
      for (iconv_t descriptor : pair) {
        if (descriptor != kNone) iconv_close(descriptor);
      }
    }
  }

  iconv_t Get(UINT codePage, bool toWide) {
    const int slot = SlotOf(codePage);
    if (slot < 0) return kNone;
    iconv_t& descriptor = descriptors_[slot][toWide ? 1 : 0];
    if (descriptor != kNone) {
      iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return descriptor;
    }
    const char* name = IconvName(codePage);
    descriptor = toWide ? iconv_open(kWide, name) : iconv_open(name, kWide);
    return descriptor;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t descriptors_[std::size(kIconvCodePages)][2];
};

thread_local IconvCache t_iconv;

// Runs iconv over `in`, appending to `out`. Stops at the first sequence it
// cannot convert and returns how many input bytes were consumed.
std::size_t ConvertRun(iconv_t descriptor, std::string_view in, std::string& out, int& error) {
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  error = 0;
  while (inLeft > 0) {
    char buffer[1024];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    std::size_t result = iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      error = errno;
      break;
    }
  }
  return in.size() - inLeft;
}

std::optional<std::u16string> Decode(UINT codePage, std::string_view bytes, bool strict) {
  iconv_t descriptor = t_iconv.Get(codePage, true);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // Every code page here gives at most one UTF-16 unit per byte (a
  // four-byte UTF-8 sequence two), and so does every byte that iconv
  // leaves to us: the units go straight into a string of that length.
  std::u16string wide(bytes.size(), u'\0');
  char* out = reinterpret_cast<char*>(wide.data());
  std::size_t outLeft = wide.size() * sizeof(char16_t);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) || inLeft == 0) break;
    if (errno == E2BIG) {  // not expected; room for more all the same
      const std::size_t used = wide.size() - outLeft / sizeof(char16_t);
      wide.resize(wide.size() + inLeft + 16);
      out = reinterpret_cast<char*>(wide.data() + used);
      outLeft = (wide.size() - used) * sizeof(char16_t);
      continue;
    }
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    const auto byte = static_cast<unsigned char>(*in);
    std::optional<char16_t> extra = DecodeExtra(codePage, byte);
    if (!extra && strict) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return std::nullopt;
    }
    const char16_t unit = extra ? *extra : ReplacementFor(codePage);
    std::memcpy(out, &unit, sizeof unit);
    out += sizeof unit;
    outLeft -= sizeof unit;
    ++in;
    --inLeft;
  }
  wide.resize(wide.size() - outLeft / sizeof(char16_t));
  return wide;
}

bool IsSurrogatePair(std::u16string_view wide, std::size_t at) {
  return at + 1 < wide.size() && wide[at] >= 0xD800 && wide[at] <= 0xDBFF && wide[at + 1] >= 0xDC00 &&
         wide[at + 1] <= 0xDFFF;
}

std::optional<std::string> Encode(UINT codePage, std::u16string_view wide, bool strict, const char* defaultChar,
                                  BOOL* usedDefaultChar) {
  iconv_t descriptor = t_iconv.Get(codePage, false);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // char16_t in memory is UTF-16LE on the targets we build for.
  const std::string_view wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t));

  std::string out;
  out.reserve(wide.size() * 2);
  std::string_view rest(wideBytes);
  bool usedDefault = false;
  while (!rest.empty()) {
    int error = 0;
    rest.remove_prefix(ConvertRun(descriptor, rest, out, error));
    if (rest.empty()) break;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::size_t at = (wideBytes.size() - rest.size()) / 2;
    std::size_t units = IsSurrogatePair(wide, at) ? 2 : 1;
    std::optional<char> extra = EncodeExtra(codePage, wide[at]);
    if (extra) {
      out.push_back(*extra);
    } else if (codePage == CP_UTF8) {
      // Only an unpaired surrogate gets here.
      if (strict) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return std::nullopt;
      }
      out += "\xEF\xBF\xBD";
    } else {
      out += defaultChar != nullptr ? std::string_view(defaultChar, std::strlen(defaultChar)) : "?";
      usedDefault = true;
    }
    rest.remove_prefix(units * 2);
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return out;
}

// Copies a converted text out with the Windows rules for the buffer: a
// size of 0 asks for the length, a short buffer fails.
template <typename Char>
int CopyOut(const std::basic_string<Char>& converted, Char* buffer, int bufferCount) {
  int needed = static_cast<int>(converted.size());
  if (bufferCount == 0) return needed;
  if (needed > bufferCount) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

UINT GetACP() { return kGameCodePage; }

UINT GetOEMCP() { return kGameCodePage; }

bool IsValidCodePage(UINT codePage) { return IconvName(Effective(codePage)) != nullptr; }

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteCount, WCHAR* wide,
                        int wideCount) {
  codePage = Effective(codePage);
  if (multiByte == nullptr || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 ||
      (wide == nullptr && wideCount != 0) || IconvName(codePage) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = multiByteCount == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteCount);
  std::optional<std::u16string> converted =
      Decode(codePage, std::string_view(multiByte, length), (flags & MB_ERR_INVALID_CHARS) != 0);
  if (!converted) return 0;
  return CopyOut(*converted, wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideCount, char* multiByte,
                        int multiByteCount, const char* defaultChar, BOOL* usedDefaultChar) {
  codePage = Effective(codePage);
  bool utf8 = codePage == CP_UTF8;
  if (wide == nullptr || wideCount == 0 || wideCount < -1 || multiByteCount < 0 ||
      (multiByte == nullptr && multiByteCount != 0) || IconvName(codePage) == nullptr ||
      (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = wideCount == -1 ? std::char_traits<char16_t>::length(wide) + 1 : static_cast<std::size_t>(wideCount);
  std::optional<std::string> converted = Encode(codePage, std::u16string_view(wide, length),
                                                utf8 && (flags & WC_ERR_INVALID_CHARS) != 0, defaultChar,
                                                usedDefaultChar);
  if (!converted) return 0;
  return CopyOut(*converted, multiByte, multiByteCount);
}

std::string ConvertTextForDisplay(UINT fromCodePage, UINT toCodePage, std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(fromCodePage, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  MultiByteToWideChar(fromCodePage, 0, text.data(), length, wide.data(), units);
  const int bytes = WideCharToMultiByte(toCodePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string converted(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(toCodePage, 0, wide.data(), units, converted.data(), bytes, nullptr, nullptr);
  return converted;
}

}  // namespace win32
