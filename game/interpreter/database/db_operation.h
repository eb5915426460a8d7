#pragma once
// The parts of the database operation command (code 250): writing a value
// into a cell (db_operation_write.cpp) and reading a cell, a name or a count
// into a variable (db_operation_read.cpp).

#include <cstdint>
#include <string>

#include "game/interpreter/database/db_command_support.h"

class EventInterpreter;
struct EventCommand;

// Literal data and item arguments that select a special form.
inline constexpr std::int32_t kDbCountForm = -1;
inline constexpr std::int32_t kDbResetForm = -2;
inline constexpr std::int32_t kDbNameForm = -3;

struct DbOperation {
  EventInterpreter& interpreter;
  const EventCommand& command;
  // Option bits 0-3: 0 args[5] itself, 1 the variable args[5] names, 2 the
  // text of strings[0] (writes only).
  std::int32_t valueKind;
  // Option bits 4-7.
  std::int32_t op;
  std::int32_t field;
  DbNumbers numbers;

  // `text` with its escapes expanded for the running event.
  std::string Expanded(std::string text) const;
};

void WriteIntoDatabase(const DbOperation& operation);
void ReadFromDatabase(const DbOperation& operation);
