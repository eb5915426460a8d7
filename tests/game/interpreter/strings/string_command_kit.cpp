/*
 * Builds a string command, runs it through an interpreter for one frame and gives access to the
 * string variables it works on. A new interpreter serves each run, while the variables stay in the
 * global store, so one command can use what an earlier one left there.
 */
#include "tests/game/interpreter/strings/string_command_kit.h"

#include <filesystem>
#include <utility>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"

namespace string_test {

EventCommand StringCommand(std::int32_t target, std::int32_t option, std::string text, std::int32_t variable,
                           std::string replacement) {
  EventCommand command = interpreter_test::Command(CmdStringOperation, {target, option, variable});
  command.strings = {std::move(text), std::move(replacement)};
  return command;
}

// The members exist before this body runs, so folderGuard_ is in place before the current folder
// changes.
StringCommandTest::StringCommandTest() {
  std::filesystem::current_path(game.path());
  g_GameFolder = win32::WindowsFolderForm(game.path().string()).value() + "/";
  g_TestPlay = 1;
}

StringCommandTest::~StringCommandTest() {
  // After this body folderGuard_ is destroyed before game, the reverse of their declaration, so
  // the temporary folder is not removed first.
  g_GameFolder.clear();
  g_TestPlay = 0;
  win32::ForgetSubstituteDrives();
}

void StringCommandTest::Run(const EventCommand& command) {
  const CommandList commands = interpreter_test::ListOf({command});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  interpreter_test::RunFrame({&interpreter});
}

std::string StringCommandTest::Text(std::int32_t id) const { return g_VariableStore.GetStringVar(id); }

void StringCommandTest::SetText(std::int32_t id, std::string text) {
  g_VariableStore.SetStringVar(id, std::move(text));
}

}  // namespace string_test
