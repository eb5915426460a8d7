/*
 * Prepares the program's arguments and reads the start options from them.
 * CommandLineWordsFromArguments drops the program name and converts each word to the game's
 * encoding; ReadCommandLine and JoinCommandLine take such a list of words, one to pick out
 * options, the other to make a single line.
 */
#include "game/app/startup/command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "platform/win32/system/codepage.h"

namespace {

constexpr std::size_t kWordsLookedAt = 40;

}  // namespace

CommandLineOptions ReadCommandLine(const std::vector<std::string>& words) {
  CommandLineOptions options;
  const std::size_t count = std::min(words.size(), kWordsLookedAt);
  // An empty word ends the reading, so options after it have no effect. Words that match no option
  // are passed over, and matching is exact, case included.
  for (std::size_t i = 0; i < count && !words[i].empty(); ++i) {
    const std::string& word = words[i];
    if (word == "Test_Of_Main") {
      options.testPlay = 1;
    } else if (word == "Use_Debug_Window") {
      options.debugWindow = true;
    } else if (word == "-b") {
      // The next word is the folder, even when it lies past the words looked
      // at; "-b" as the last word names the root.
      options.baseFolder = (i + 1 < words.size() ? words[i + 1] : std::string()) + "/";
      // Steps over the folder so it isn't read as an option itself: "-b" followed by
      // "Test_Of_Main" sets the folder "Test_Of_Main/" and leaves testPlay alone. A later "-b"
      // replaces an earlier folder.
      ++i;
    }
  }
  return options;
}

// Adds no quotes, so a word containing spaces can't be told from several words afterwards.
std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

namespace {

// The UTF-8 text in CP932, or nullopt when a character has no CP932 form.
std::optional<std::string> Utf8ToGameText(const std::string& text) {
  // A conversion of zero bytes returns 0, which the check below would take for a failure.
  if (text.empty()) return text;
  // This first call only measures. The flag makes malformed UTF-8 fail instead of being replaced,
  // so text that isn't UTF-8 ends in nullopt.
  const int wideLength = win32::MultiByteToWideChar(win32::CP_UTF8, win32::MB_ERR_INVALID_CHARS, text.data(),
                                                    static_cast<int>(text.size()), nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::u16string wide(static_cast<std::size_t>(wideLength), u'\0');
  win32::MultiByteToWideChar(win32::CP_UTF8, win32::MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), wide.data(), wideLength);
  win32::BOOL lost = win32::FALSE;
  const int length =
      win32::WideCharToMultiByte(win32::CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, &lost);
  // The conversion puts a default character where none fits and reports it through lost; such a
  // text is refused rather than returned altered.
  if (length <= 0 || lost) return std::nullopt;
  std::string converted(static_cast<std::size_t>(length), '\0');
  win32::WideCharToMultiByte(win32::CP_ACP, 0, wide.data(), wideLength, converted.data(), length, nullptr,
                             nullptr);
  return converted;
}

}  // namespace

std::vector<std::string> CommandLineWordsFromArguments(int argc, const char* const* argv) {
  std::vector<std::string> words;
  // Starts at 1 because argv[0] is the program itself.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i] != nullptr ? argv[i] : "";
    // A word that cannot be converted keeps its original bytes, so the list still has one word per
    // argument. A null argument becomes an empty word, at which ReadCommandLine stops.
    words.push_back(Utf8ToGameText(word).value_or(word));
  }
  return words;
}
