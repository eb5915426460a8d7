#pragma once
// The plain C++ switch that the turn script's speed is held against
// (turn_script_reference.cpp), and what a frame of the script leaves: the
// interpreter's benchmark compares its own frame's outcome with this one's
// before it measures, so both are known to do the same work.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace turn_script {

struct Outcome {
  // The normal variables, then the switches.
  std::vector<std::int32_t> variables;
  std::vector<std::string> strings;
  // The user database's actor cells by data and item, then the party's
  // variable-database cells.
  std::vector<std::int32_t> cells;
  // Counted as the interpreter counts against its frame budget: one for
  // each command run and one for each list started.
  std::int64_t commands = 0;

  bool operator==(const Outcome&) const = default;
};

class SwitchReference {
 public:
  SwitchReference();
  ~SwitchReference();
  SwitchReference(const SwitchReference&) = delete;
  SwitchReference& operator=(const SwitchReference&) = delete;

  // Runs one frame from the start values; its command count.
  std::int64_t RunFrame();
  Outcome Result() const;

 private:
  struct Lists;
  std::unique_ptr<Lists> lists_;
};

}  // namespace turn_script
