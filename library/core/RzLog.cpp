#include "library/core/RzLog.h"

#include <cstdarg>
#include <mutex>

namespace RuZiv {
namespace {

constexpr std::size_t kPrintfUnits = 1024;

struct LogState {
  std::mutex mutex;
  std::u16string text;
  int indent = 0;
  bool midLine = false;
  std::int32_t lastErrorCode = 0;
  std::u16string lastErrorText;
};

LogState& state() {
  static LogState* instance = new LogState;  // lives to the end of the process
  return *instance;
}

void AppendNumber(std::u16string& out, unsigned long long value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t buffer[32];
  int length = 0;
  do {
    buffer[length++] = static_cast<char16_t>(digits[value % base]);
    value /= base;
  } while (value != 0);
  while (length > 0) out += buffer[--length];
}

std::u16string Format(const char16_t* format, va_list arguments) {
  std::u16string out;
  for (const char16_t* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    const char16_t* start = p++;
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'.' ||
           (*p >= u'1' && *p <= u'9')) {
      ++p;  // flags, width and precision are not applied here
    }
    switch (*p) {
      case u'd':
      case u'i': {
        int value = va_arg(arguments, int);
        if (value < 0) out += u'-';
        AppendNumber(out, value < 0 ? 0ull - static_cast<unsigned long long>(value) : value, 10, false);
        break;
      }
      case u'u':
        AppendNumber(out, va_arg(arguments, unsigned), 10, false);
        break;
      case u'x':
        AppendNumber(out, va_arg(arguments, unsigned), 16, false);
        break;
      case u'X':
        AppendNumber(out, va_arg(arguments, unsigned), 16, true);
        break;
      case u'c':
        out += static_cast<char16_t>(va_arg(arguments, int));
        break;
      case u's': {
        const char16_t* text = va_arg(arguments, const char16_t*);
        out += text != nullptr ? text : u"(null)";
        break;
      }
      case u'S': {
        const char* text = va_arg(arguments, const char*);
        for (const char* c = text != nullptr ? text : "(null)"; *c != 0; ++c)
          out += static_cast<unsigned char>(*c);
        break;
      }
      case u'%':
        out += u'%';
        break;
      default:
        out.append(start, p + (*p != 0 ? 1 : 0));
        if (*p == 0) return out.substr(0, kPrintfUnits - 1);
        break;
    }
  }
  return out.substr(0, kPrintfUnits - 1);
}

}  // namespace

int Log_Add(const char16_t* text) {
  if (text == nullptr) return -1;
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  for (const char16_t* p = text; *p != 0; ++p) {
    if (!s.midLine) {
      s.text.append(static_cast<std::size_t>(s.indent), u'\t');
      s.midLine = true;
    }
    s.text += *p;
    if (*p == u'\n') s.midLine = false;
  }
  return 0;
}

int Log_Printf(const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string line = Format(format, arguments);
  va_end(arguments);
  line += u'\n';
  return Log_Add(line.c_str());
}

int Log_AddErrorRecord(std::int32_t code, const char16_t* text) {
  {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lastErrorCode = code;
    s.lastErrorText = text != nullptr ? text : u"";
  }
  Log_Add(text);
  return -1;
}

int Log_IndentIn() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  ++s.indent;
  return 0;
}

int Log_IndentOut() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.indent > 0) --s.indent;
  return 0;
}

std::u16string Log_GetMemoryText() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.text;
}

void Log_ClearMemoryText() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.text.clear();
  s.indent = 0;
  s.midLine = false;
}

}  // namespace RuZiv
