#include "platform/win32/system/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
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

// iconv descriptors are not thread-safe and are costly to open, so each
// thread keeps its own, one per direction and code page.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& entry : descriptors_) iconv_close(entry.second);
  }

  iconv_t Get(UINT codePage, bool toWide) {
    auto key = std::make_pair(codePage, toWide);
    auto it = descriptors_.find(key);
    if (it != descriptors_.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return it->second;
    }
    const char* name = IconvName(codePage);
    iconv_t descriptor = toWide ? iconv_open(kWide, name) : iconv_open(name, kWide);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return descriptor;
    descriptors_.emplace(key, descriptor);
    return descriptor;
  }

 private:
  std::map<std::pair<UINT, bool>, iconv_t> descriptors_;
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

void AppendUnit(std::string& wideBytes, char16_t unit) {
  wideBytes.push_back(static_cast<char>(unit & 0xFF));
  wideBytes.push_back(static_cast<char>(unit >> 8));
}

std::optional<std::u16string> Decode(UINT codePage, std::string_view bytes, bool strict) {
  iconv_t descriptor = t_iconv.Get(codePage, true);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  std::string wideBytes;
  while (!bytes.empty()) {
    int error = 0;
    bytes.remove_prefix(ConvertRun(descriptor, bytes, wideBytes, error));
    if (bytes.empty()) break;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::optional<char16_t> extra = DecodeExtra(codePage, static_cast<unsigned char>(bytes[0]));
    if (extra) {
      AppendUnit(wideBytes, *extra);
    } else if (strict) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return std::nullopt;
    } else {
      AppendUnit(wideBytes, ReplacementFor(codePage));
    }
    bytes.remove_prefix(1);
  }
  std::u16string wide(wideBytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(wideBytes[2 * i]) |
                                    (static_cast<unsigned char>(wideBytes[2 * i + 1]) << 8));
  }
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
  std::string wideBytes;
  for (char16_t unit : wide) AppendUnit(wideBytes, unit);

  std::string out;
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

}  // namespace win32
