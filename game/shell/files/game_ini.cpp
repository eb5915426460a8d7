#include "game/shell/files/game_ini.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/message_boxes.h"
#include "game/shell/files/exe_folder.h"
#include "game/shell/files/text_files.h"

namespace {

// The whole file as one format, so that the comment of the fourth line
// follows the message language.
constexpr char kGameIniFormat[] =
    "Start=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ "
    "3:SE+BGMあり\n"
    "FrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
    "Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n";

// How a number is taken from the bytes after its "=".
enum class NumberForm {
  kInteger,   // an optional sign, then every digit
  kTwoBytes,  // the next two bytes as an integer ("-1", "1\r")
  kOneDigit,  // the next byte: a digit, else 0
};

struct NumberKey {
  const char* name;
  NumberForm form;
  std::int32_t GameIniSettings::*value;
};

constexpr NumberKey kNumberKeys[] = {
    {"Start", NumberForm::kInteger, &GameIniSettings::Start},
    {"SoftModeFlag", NumberForm::kOneDigit, &GameIniSettings::SoftModeFlag},
    {"WindowModeFlag", NumberForm::kTwoBytes, &GameIniSettings::WindowModeFlag},
    {"SEandBGM", NumberForm::kOneDigit, &GameIniSettings::SEandBGM},
    {"FrameSkip", NumberForm::kOneDigit, &GameIniSettings::FrameSkip},
    {"ScreenShotFlag", NumberForm::kOneDigit, &GameIniSettings::ScreenShotFlag},
    {"F12_Reset", NumberForm::kOneDigit, &GameIniSettings::F12_Reset},
    // Displays are counted past 9 on machines with many screens.
    {"Display_Number", NumberForm::kInteger, &GameIniSettings::Display_Number},
    {"Old_DirectX_Use", NumberForm::kOneDigit, &GameIniSettings::Old_DirectX_Use},
    {"ClipBoard_Use", NumberForm::kOneDigit, &GameIniSettings::ClipBoard_Use},
    {"MainText_to_ClipBoard", NumberForm::kOneDigit, &GameIniSettings::MainText_to_ClipBoard},
};

std::string WithoutBlanks(std::string_view text) {
  std::string kept(text);
  kept.erase(std::remove(kept.begin(), kept.end(), ' '), kept.end());
  return kept;
}

// The bytes after the first "<key>=", or none.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view key) {
  for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    const std::size_t equals = at + key.size();
    if (equals < text.size() && text[equals] == '=') return text.substr(equals + 1);
  }
  return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and the digits after it, held to the 32-bit range.
std::int32_t ReadInteger(std::string_view bytes) {
  std::size_t at = 0;
  const bool negative = at < bytes.size() && bytes[at] == '-';
  if (at < bytes.size() && (bytes[at] == '-' || bytes[at] == '+')) ++at;
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; at < bytes.size() && IsDigit(bytes[at]); ++at)
    value = std::min(value * 10 + (bytes[at] - '0'), kLimit);
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ReadNumber(std::string_view bytes, NumberForm form) {
  switch (form) {
    case NumberForm::kInteger:
      return ReadInteger(bytes);
    case NumberForm::kTwoBytes:
      return ReadInteger(bytes.substr(0, 2));
    case NumberForm::kOneDigit:
      return !bytes.empty() && IsDigit(bytes[0]) ? bytes[0] - '0' : 0;
  }
  return 0;
}

// The rest of the value's line, without the carriage return of "\r\n".
std::string ReadLine(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

// A text value up to its first line end.
std::string SingleLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

const char* GameIniFormat() {
  const char* format = LookupMessage(kGameIniFormat);
  // A language the catalogue does not have must not turn the user's
  // settings into the text of a missing message.
  return std::strcmp(format, kMissingMessage) == 0 ? kGameIniFormat : format;
}

void StoreIfWanted(std::int32_t* place, std::int32_t value) {
  if (place != nullptr) *place = value;
}

// Whether the settings now in memory may later be written over `path`: the
// file was read, or there is none yet and its defaults start it. A Game.ini
// that is there but cannot be read (a folder, no permission) keeps the
// user's settings only while nothing is written over it.
bool IsReadOrAbsent(const std::string& path, bool opened) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::not_found) return true;
  return opened && type == std::filesystem::file_type::regular;
}

}  // namespace

// Until the file is read the window mode is full screen's 0, not the file's
// default.
constinit GameIniSettings g_GameIni{.WindowModeFlag = 0, .Proxy = {}, .ProxyPort = {}};
constinit bool g_GameIniRead = false;

GameIniSettings ParseGameIni(std::string_view text) {
  const std::string compact = WithoutBlanks(text);
  GameIniSettings settings;
  for (const NumberKey& key : kNumberKeys) {
    if (std::optional<std::string_view> value = ValueOf(compact, key.name)) {
      settings.*key.value = ReadNumber(*value, key.form);
    }
  }
  if (std::optional<std::string_view> value = ValueOf(compact, "Proxy")) settings.Proxy = ReadLine(*value);
  if (std::optional<std::string_view> value = ValueOf(compact, "ProxyPort"))
    settings.ProxyPort = ReadLine(*value);
  return settings;
}

std::string FormatGameIni(const GameIniSettings& settings) {
  return FormatText(GameIniFormat(), settings.Start, settings.SoftModeFlag, settings.WindowModeFlag,
                    settings.SEandBGM, settings.FrameSkip, SingleLine(settings.Proxy).c_str(),
                    SingleLine(settings.ProxyPort).c_str(), settings.ScreenShotFlag, settings.F12_Reset,
                    settings.Display_Number, settings.Old_DirectX_Use, settings.ClipBoard_Use,
                    settings.MainText_to_ClipBoard);
}

std::string GameIniPath() { return ProgramFolder() + "Game.ini"; }

void ReadGameIni(std::int32_t* start, std::int32_t* softMode, std::int32_t* windowMode,
                 std::int32_t* seAndBgm, std::int32_t* frameSkip) {
  ReadGameIniFrom(GameIniPath(), start, softMode, windowMode, seAndBgm, frameSkip);
}

void ReadGameIniFrom(const std::string& path, std::int32_t* start, std::int32_t* softMode,
                     std::int32_t* windowMode, std::int32_t* seAndBgm, std::int32_t* frameSkip) {
  const std::optional<std::string> text = ReadFileThroughArchives(path);
  // The text ends at a NUL byte, as the settings tool reads it: a key past
  // one would count here and not there, and the tool would write its
  // defaults over it.
  const std::string_view whole = text ? std::string_view(*text) : std::string_view();
  const GameIniSettings read = ParseGameIni(whole.substr(0, whole.find('\0')));
  StoreIfWanted(start, read.Start);
  StoreIfWanted(softMode, read.SoftModeFlag);
  StoreIfWanted(windowMode, read.WindowModeFlag);
  StoreIfWanted(seAndBgm, read.SEandBGM);
  StoreIfWanted(frameSkip, read.FrameSkip);
  g_GameIni.Proxy = read.Proxy;
  g_GameIni.ProxyPort = read.ProxyPort;
  g_GameIni.ScreenShotFlag = read.ScreenShotFlag;
  g_GameIni.F12_Reset = read.F12_Reset;
  g_GameIni.Display_Number = read.Display_Number;
  g_GameIni.Old_DirectX_Use = read.Old_DirectX_Use;
  g_GameIni.ClipBoard_Use = read.ClipBoard_Use;
  g_GameIni.MainText_to_ClipBoard = read.MainText_to_ClipBoard;
  g_GameIniRead = IsReadOrAbsent(path, text.has_value());
}

bool WriteGameIni(std::int32_t start, std::int32_t softMode, std::int32_t frameSkip) {
  return WriteGameIniTo(GameIniPath(), start, softMode, frameSkip);
}

bool WriteGameIniTo(const std::string& path, std::int32_t start, std::int32_t softMode,
                    std::int32_t frameSkip) {
  if (!g_GameIniRead) return false;
  if (softMode == -1) {
    ReadGameIniFrom(path, nullptr, &softMode, nullptr, nullptr, nullptr);
    if (!g_GameIniRead) return false;
  }
  GameIniSettings written = g_GameIni;
  written.Start = start;
  written.SoftModeFlag = softMode;
  written.FrameSkip = frameSkip;
  if (WriteTextFileReplacing(path, FormatGameIni(written))) return true;
  ShowMessageBox(LookupMessage("書き込みエラー"),
                 LookupMessage("Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"));
  return false;
}
