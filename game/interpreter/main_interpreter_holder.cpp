#include "game/shell/state/main_interpreter_holder.h"

#include <utility>

#include "game/interpreter/event_interpreter.h"

MainInterpreterHolder::MainInterpreterHolder() : interpreter_(std::make_unique<EventInterpreter>()) {
  interpreter_->main = 1;
}

MainInterpreterHolder::MainInterpreterHolder(const MainInterpreterHolder& other)
    : interpreter_(std::make_unique<EventInterpreter>(*other.interpreter_)) {}

MainInterpreterHolder::MainInterpreterHolder(MainInterpreterHolder&& other)
    : interpreter_(std::make_unique<EventInterpreter>(std::move(*other.interpreter_))) {}

MainInterpreterHolder& MainInterpreterHolder::operator=(const MainInterpreterHolder& other) {
  *interpreter_ = *other.interpreter_;
  return *this;
}

MainInterpreterHolder& MainInterpreterHolder::operator=(MainInterpreterHolder&& other) {
  *interpreter_ = std::move(*other.interpreter_);
  return *this;
}

MainInterpreterHolder::~MainInterpreterHolder() = default;
