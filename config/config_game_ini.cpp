/*
 * Turns Game.ini text into a ConfigGameIni and back, and moves both between disk and the dialog.
 * Reading loads the whole file, cuts it at the first NUL, parses it, then splits the result
 * between the caller's variables and g_ConfigSettings. Writing starts from g_ConfigSettings, lays
 * the caller's three values over it and replaces the file. Reading must therefore come before
 * writing, or the settings the dialog does not show go out as defaults instead of as the file had
 * them.
 */
#include "config/config_game_ini.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/program_path.h"
#include "platform/win32/files/replacing_write.h"
#include "platform/win32/files/text_file.h"
#include "platform/win32/windows/message_box.h"

namespace {

// The file with "\n" line ends; each becomes CR LF when written, as a file
// written in text mode on Windows has it.
constexpr char kGameIniFormat[] =
    "Start=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM "
    "ON\n"
    "FrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
    "Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n";

constexpr char kWriteErrorText[] = "Cannot write to Game.ini.\r\nCheck Access Permission.";
constexpr char kWriteErrorCaption[] = "Writing Error";

// How a number is taken from the bytes after its "=".
enum class NumberForm {
  kInteger,   // an optional sign, then every digit
  kTwoBytes,  // the next two bytes as an integer, so that "-1" reads
  kOneDigit,  // the next byte: a digit, else 0
};

// Ties a key's text to its reading form and to the member that receives it, so a new number key
// needs a row here and a place in kGameIniFormat with its argument.
struct NumberKey {
  const char* name;
  NumberForm form;
  std::int32_t ConfigGameIni::*value;
};

constexpr NumberKey kNumberKeys[] = {
    {"Start=", NumberForm::kInteger, &ConfigGameIni::Start},
    {"SoftModeFlag=", NumberForm::kOneDigit, &ConfigGameIni::SoftModeFlag},
    {"WindowModeFlag=", NumberForm::kTwoBytes, &ConfigGameIni::WindowModeFlag},
    {"SEandBGM=", NumberForm::kOneDigit, &ConfigGameIni::SEandBGM},
    {"FrameSkip=", NumberForm::kOneDigit, &ConfigGameIni::FrameSkip},
    {"ScreenShotFlag=", NumberForm::kOneDigit, &ConfigGameIni::ScreenShotFlag},
    {"F12_Reset=", NumberForm::kOneDigit, &ConfigGameIni::F12_Reset},
    // The player counts displays past 9 and writes them so; read as one
    // digit, a display 12 would come back from the tool as 1.
    {"Display_Number=", NumberForm::kInteger, &ConfigGameIni::Display_Number},
    {"Old_DirectX_Use=", NumberForm::kOneDigit, &ConfigGameIni::Old_DirectX_Use},
    {"ClipBoard_Use=", NumberForm::kOneDigit, &ConfigGameIni::ClipBoard_Use},
    {"MainText_to_ClipBoard=", NumberForm::kOneDigit, &ConfigGameIni::MainText_to_ClipBoard},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optional sign and the digits after it, stopping at the first other byte. Empty input or
// a lone sign gives 0, and values out of range are held at the 32-bit limits.
std::int32_t ReadInteger(std::string_view bytes) {
  std::size_t at = 0;
  const bool negative = !bytes.empty() && bytes[0] == '-';
  if (!bytes.empty() && (bytes[0] == '-' || bytes[0] == '+')) ++at;
  // One above the largest 32-bit value, 2147483648, so that the smallest, -2147483648, can still
  // be reached once the sign is applied. Capping at each digit also keeps the 64-bit sum from
  // overflowing on a long run of digits.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; at < bytes.size() && IsDigit(bytes[at]); ++at)
    value = std::min(value * 10 + (bytes[at] - '0'), kLimit);
  if (negative) value = -value;
  // "4294967296" was capped at 2147483648 in the loop and ends here as 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ReadNumber(std::string_view bytes, NumberForm form) {
  switch (form) {
    case NumberForm::kInteger:
      return ReadInteger(bytes);
    case NumberForm::kTwoBytes:
      // "-1" gives -1; "1" followed by CR gives 1, since the CR stops the digits; "123" gives 12.
      return ReadInteger(bytes.substr(0, 2));
    case NumberForm::kOneDigit:
      return !bytes.empty() && IsDigit(bytes[0]) ? bytes[0] - '0' : 0;
  }
  return 0;
}

// The bytes after the first `key` (which ends in "="), or none.
std::optional<std::string_view> ValueAfter(std::string_view text, std::string_view key) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  return text.substr(at + key.size());
}

// The rest of the value's line. Only a CR that ends the line is the line
// end's; any other last byte is the value's own.
std::string ReadLine(std::string_view bytes) {
  // With no line feed, find returns npos and substr takes everything left, so a last line without
  // a line end still counts.
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string out;
  // The thirteen line ends add thirteen CRs, which fit in the 16 spare bytes.
  out.reserve(text.size() + 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The whole file, or none when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Binary mode keeps the CRs and every byte as stored. The pointer closes the file on each way
  // out and does not call fclose when the open failed.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(win32::fopen(path.c_str(), "rb"), std::fclose);
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    bytes.append(chunk.data(), got);
    // A short count means end of file or an error; ferror below tells them apart. A file of
    // exactly 64 KiB takes a second pass that reads 0 bytes.
    if (got < chunk.size()) break;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

}  // namespace

// WindowModeFlag is 0 here although the struct's own default is 1. constinit has the compiler
// insist on constant initialisation, so no code running at startup can see the object half made.
constinit ConfigGameIni g_ConfigSettings{.WindowModeFlag = 0, .Proxy = {}, .ProxyPort = {}};

ConfigGameIni ConfigParseGameIni(std::string_view text) {
  std::string compact(text);
  // Lets "Start = 1" match the key "Start=". It also joins the comment to the number: "SEandBGM=3
  // # 0:No" becomes "SEandBGM=3#0:No", which reads as 3 because that key takes one byte.
  std::erase(compact, ' ');
  ConfigGameIni values;
  for (const NumberKey& key : kNumberKeys) {
    // A missing key leaves the member's default alone, while a key with an empty value is read and
    // gives 0.
    if (const std::optional<std::string_view> value = ValueAfter(compact, key.name))
      values.*key.value = ReadNumber(*value, key.form);
  }
  if (const std::optional<std::string_view> value = ValueAfter(compact, "Proxy="))
    values.Proxy = ReadLine(*value);
  // "Proxy=" cannot match inside "ProxyPort=", as the "=" must follow directly, so the two
  // searches do not disturb each other.
  if (const std::optional<std::string_view> value = ValueAfter(compact, "ProxyPort="))
    values.ProxyPort = ReadLine(*value);
  return values;
}

// The arguments must stay in the order of the keys in kGameIniFormat. Lines are built with LF
// alone and converted at the end.
std::string ConfigFormatGameIni(const ConfigGameIni& values) {
  const auto format = [&values](char* out, std::size_t size) {
    return std::snprintf(out, size, kGameIniFormat, values.Start, values.SoftModeFlag, values.WindowModeFlag,
                         values.SEandBGM, values.FrameSkip, values.Proxy.c_str(), values.ProxyPort.c_str(),
                         values.ScreenShotFlag, values.F12_Reset, values.Display_Number,
                         values.Old_DirectX_Use, values.ClipBoard_Use, values.MainText_to_ClipBoard);
  };
  // The first call writes nothing and returns the length needed; a negative result, meaning an
  // error, becomes 0 and gives an empty text.
  std::string text(static_cast<std::size_t>(std::max(format(nullptr, 0), 0)), '\0');
  // The extra byte is for the closing NUL, which lands on the string's own terminator.
  format(text.data(), text.size() + 1);
  return WithCrLfLineEnds(text);
}

std::string ConfigGetExeFolder() { return win32::ModuleFileFolder(); }

// The folder already ends in a separator. When it is empty, the result is plain "Game.ini", which
// is relative to the current folder.
std::string ConfigGameIniPath() { return ConfigGetExeFolder() + "Game.ini"; }

int ConfigReadGameIni(const std::string& path, std::int32_t* start, std::int32_t* softMode,
                      std::int32_t* windowMode, std::int32_t* seAndBgm, std::int32_t* frameSkip) {
  // The caller's variables are filled before the file is touched, so they hold usable values even
  // when the read fails.
  const ConfigGameIni defaults;
  *start = defaults.Start;
  *softMode = defaults.SoftModeFlag;
  *windowMode = defaults.WindowModeFlag;
  *seAndBgm = defaults.SEandBGM;
  *frameSkip = defaults.FrameSkip;
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    *start = -1;
    return -1;
  }
  // The text ends at a NUL byte, as a C string would.
  bytes->resize(std::min(bytes->size(), bytes->find('\0')));
  const ConfigGameIni read = ConfigParseGameIni(*bytes);
  *start = read.Start;
  *softMode = read.SoftModeFlag;
  *windowMode = read.WindowModeFlag;
  *seAndBgm = read.SEandBGM;
  *frameSkip = read.FrameSkip;
  // WindowModeFlag and SEandBGM are left out of this copy and go to the caller alone. The caller
  // has to set them in g_ConfigSettings before a write, which takes both from there.
  g_ConfigSettings.FrameSkip = read.FrameSkip;
  g_ConfigSettings.Proxy = read.Proxy;
  g_ConfigSettings.ProxyPort = read.ProxyPort;
  g_ConfigSettings.ScreenShotFlag = read.ScreenShotFlag;
  g_ConfigSettings.F12_Reset = read.F12_Reset;
  g_ConfigSettings.Display_Number = read.Display_Number;
  g_ConfigSettings.Old_DirectX_Use = read.Old_DirectX_Use;
  g_ConfigSettings.ClipBoard_Use = read.ClipBoard_Use;
  g_ConfigSettings.MainText_to_ClipBoard = read.MainText_to_ClipBoard;
  return 1;
}

bool ConfigWriteGameIni(const std::string& path, std::int32_t start, std::int32_t softMode,
                        std::int32_t frameSkip) {
  // Working on a copy leaves g_ConfigSettings unchanged whether or not the write succeeds.
  ConfigGameIni written = g_ConfigSettings;
  written.Start = start;
  written.SoftModeFlag = softMode;
  written.FrameSkip = frameSkip;
  const std::string bytes = ConfigFormatGameIni(written);
  if (win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size())) return true;
  win32::MessageBoxA(nullptr, kWriteErrorText, kWriteErrorCaption, win32::MB_OK);
  return false;
}
