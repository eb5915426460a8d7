#pragma once
// An event command as the data files hold it: its number arguments (the
// first is the command code), its indent and its texts. The map writer's
// sample and the sample game build their command lists with it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/commands/event_command.h"

namespace test_gamedata {

inline EventCommand Command(std::vector<std::int32_t> args, std::int8_t indent,
                            std::vector<std::string> strings = {}) {
  EventCommand command;
  command.args = std::move(args);
  command.indent = indent;
  command.strings = std::move(strings);
  return command;
}

}  // namespace test_gamedata
