#pragma once
// What the string command's tests share: the command built from its option
// word, a run of it in one frame, and a fixture whose game folder is a
// temporary folder of its own (the current folder while the test runs, as
// it is while the game runs), in test play, with the reports recorded and
// every global put back afterwards.

#include <cstdint>
#include <string>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace string_test {

// String variables 0-3 and normal variables 0-2 of the small game.
inline constexpr std::int32_t kS0 = 3000000;
inline constexpr std::int32_t kS1 = 3000001;
inline constexpr std::int32_t kS2 = 3000002;
inline constexpr std::int32_t kS3 = 3000003;
inline constexpr std::int32_t kV0 = 2000000;
inline constexpr std::int32_t kV1 = 2000001;
inline constexpr std::int32_t kV2 = 2000002;

// "表" in Shift-JIS: its second byte is a backslash.
inline const std::string kHyou = "\x95\x5C";
// "あ", "い" and "😀" in UTF-8, for the UTF-8 text code kUtf8: each is one
// character, whatever its bytes would be in Shift-JIS.
inline const std::string kA = "\xE3\x81\x82";
inline const std::string kI = "\xE3\x81\x84";
inline const std::string kSmile = "\xF0\x9F\x98\x80";
inline constexpr std::int32_t kUtf8 = 101;

// Pieces of the option word.
constexpr std::int32_t Op(std::int32_t op) { return op << 8; }
inline constexpr std::int32_t kFromText = 0;
inline constexpr std::int32_t kFromVariable = 1;
inline constexpr std::int32_t kFromIndirect = 2;
inline constexpr std::int32_t kTyped = 3;
inline constexpr std::int32_t kNoSource = 4;
inline constexpr std::int32_t kIndirectTarget = 1 << 4;
inline constexpr std::int32_t kCancelAllowed = 1 << 12;
inline constexpr std::int32_t kStartWithTarget = 1 << 13;
inline constexpr std::int32_t kPlainStore = 1 << 18;

// The string command: target int 1, option word int 2, int 3, strings 0 and 1.
EventCommand StringCommand(std::int32_t target, std::int32_t option, std::string text = "",
                           std::int32_t variable = 0, std::string replacement = "");

class StringCommandTest : public interpreter_test::InterpreterTest {
 protected:
  StringCommandTest();
  ~StringCommandTest() override;

  // Runs the command as the only line of a list, in one frame, for common
  // event 0 without a map event.
  void Run(const EventCommand& command);
  std::string Text(std::int32_t id) const;
  void SetText(std::int32_t id, std::string text);

  test_support::TempDir game;

 private:
  test_support::CurrentFolderGuard folderGuard_;
};

}  // namespace string_test
