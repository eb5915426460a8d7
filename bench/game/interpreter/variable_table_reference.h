#pragma once
// The plain C++ switch that each row of the variable table
// (variable_table.h) is held against (variable_table_reference.cpp), and
// what a frame of a row leaves: the interpreter's benchmark compares its
// own frame's outcome with this one's before it measures, so both are known
// to do the same work.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/interpreter/variable_table.h"

namespace variable_table {

// Every slot the rows read or write, in a fixed order.
struct Outcome {
  std::vector<std::int32_t> numbers;
  std::vector<std::string> texts;

  bool operator==(const Outcome&) const = default;
};

class SwitchReference {
 public:
  // The row's loop over slots holding their start values.
  explicit SwitchReference(const std::vector<Line>& lines);
  ~SwitchReference();
  SwitchReference(const SwitchReference&) = delete;
  SwitchReference& operator=(const SwitchReference&) = delete;

  // Runs the loop until `commands` commands have run.
  void RunFrame(std::int32_t commands);
  Outcome Result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Frames of row state.range(0) through the switch, each of the frame's
// whole budget.
void RunSwitchFrames(benchmark::State& state);

}  // namespace variable_table
