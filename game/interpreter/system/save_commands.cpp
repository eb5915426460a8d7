// The save and load commands: saving the game, loading a save into the
// running game or as a replay, and reading or writing one variable of a
// save. The save store does the file work; the commands choose the slot or
// file name and, after a load, stop the events for the rest of the frame.
//
// The save is named by argument 2: an integer (a constant or an integer
// variable) is the slot, saved as "Save/SaveData" and two digits; a string
// variable holds a file name, and the slot is 0.

#include <cstddef>
#include <string>

#include "game/shell/text/control_code_text.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/system/save_calls.h"
#include "game/shell/state/system_state.h"

namespace {

enum SaveArgument : std::size_t { kVariableArg = 1, kTargetArg = 2, kSavedIdArg = 3, kOptionArg = 4 };
enum SaveLoadMode : std::int32_t { kSave = 0, kLoadLive = 1, kLoadReplay = 2 };

// What a string variable that names no text reads as.
constexpr const char* kNoText = "<<ERROR>>";

struct SaveTarget {
  std::int32_t slot = 0;
  std::string name = kSaveSlotBaseName;
};

SaveTarget TargetOf(EventInterpreter& interpreter, std::int32_t argument) {
  SaveTarget target;
  if (VariableStore::IsIntegerVar(argument)) {
    target.slot = interpreter.GetVarRelative(argument);
  } else {
    target.name = FileNameFromText(interpreter.GetStringVarRelative(argument));
  }
  return target;
}

// The variable ID inside the save: argument 3 as written, or its value when
// argument 4 asks for it.
std::int32_t SavedIdOf(EventInterpreter& interpreter, const EventCommand& command) {
  const std::int32_t id = ArgAt(command, kSavedIdArg);
  const bool byValue = command.args.size() > kOptionArg && (ArgAt(command, kOptionArg) & 1) != 0;
  return byValue ? interpreter.GetVarRelative(id) : id;
}

}  // namespace

CommandResult ExecSaveLoad(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t argument = ArgAt(command, kTargetArg);
  SaveTarget target;
  const std::string text = interpreter.GetStringVarRelative(argument);
  if (text == kNoText) {
    target.slot = interpreter.GetVarRelative(argument);
  } else {
    target.name = FileNameFromText(text);
  }

  switch (ArgAt(command, kVariableArg)) {
    case kSave:
      g_SaveCalls.saveGame(target.slot, target.name);
      break;
    case kLoadLive:
      // The save is checked now and taken by the running game at the
      // frame's safe point, once no interpreter runs: taking it here would
      // free the map's events and their interpreters, this one among them.
      // The screen transition that follows a load starts there too, once the
      // loaded settings and the new work screens are in place.
      if (g_SaveCalls.prepareLiveLoad(target.slot, target.name)) {
        g_StopEventsThisFrame = 1;
        // The script that asked for the load does not go on; the main
        // interpreter starts the next waiting event at its next run. An
        // interpreter other than the main one (a called or parallel event)
        // only ends its own list: resetting the main one from inside it
        // would free the interpreter that is running.
        if (&interpreter == &g_MainInterpreter) {
          g_MainInterpreter.ResetInterpreter();
        } else {
          interpreter.EndScript();
        }
      }
      break;
    case kLoadReplay:
      if (g_SaveCalls.loadReplay(target.slot, target.name)) g_StopEventsThisFrame = 1;
      break;
    default:
      break;
  }
  return CommandResult::Next;
}

CommandResult ExecLoadVariable(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const SaveTarget target = TargetOf(interpreter, ArgAt(command, kTargetArg));
  const std::int32_t id = SavedIdOf(interpreter, command);
  const std::int32_t variable = ArgAt(command, kVariableArg);
  if (VariableStore::IsIntegerVar(variable)) {
    interpreter.SetVarRelative(variable, g_SaveCalls.readVariable(target.slot, id, target.name));
  } else {
    interpreter.SetStringVarRelative(variable, g_SaveCalls.readStringVariable(target.slot, id, target.name));
  }
  return CommandResult::Next;
}

CommandResult ExecSaveVariable(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const SaveTarget target = TargetOf(interpreter, ArgAt(command, kTargetArg));
  const std::int32_t id = SavedIdOf(interpreter, command);
  const std::int32_t variable = ArgAt(command, kVariableArg);
  if (VariableStore::IsIntegerVar(variable)) {
    g_SaveCalls.writeVariable(target.slot, id, interpreter.GetVarRelative(variable), target.name);
  } else {
    g_SaveCalls.writeStringVariable(target.slot, id, interpreter.GetStringVarRelative(variable), target.name);
  }
  return CommandResult::Next;
}
