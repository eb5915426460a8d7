// The database commands in their plain form: the operation, CSV and
// insert/remove. For now each does nothing and goes on; the pre-compiled
// operation runs inline (fast_db_operation.cpp).

#include "game/interpreter/command_handlers.h"

CommandResult ExecDbOperation(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecDbCsv(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecDbInsertRemove(EventInterpreter&) { return CommandResult::Next; }
