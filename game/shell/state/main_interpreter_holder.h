#pragma once
// A system state's own main interpreter. The ground holds it without knowing
// the interpreter's make-up: the interpreter lives behind a pointer, and the
// interpreter room defines the members below, as they need the whole of it
// (game/interpreter/main_interpreter_holder.cpp).
//
// The holder behaves as an interpreter held by value: a copy holds a deep
// copy (EventInterpreter's own copy), and an assignment, copy or move,
// assigns the interpreter already held, so a reference to it stays good as
// long as the holder lives (g_MainInterpreter). Never empty; a moved-from
// holder keeps a moved-from interpreter.

#include <memory>

class EventInterpreter;

class MainInterpreterHolder {
 public:
  // An interpreter idle at depth 0 and marked main.
  MainInterpreterHolder();
  MainInterpreterHolder(const MainInterpreterHolder& other);
  MainInterpreterHolder(MainInterpreterHolder&& other);
  MainInterpreterHolder& operator=(const MainInterpreterHolder& other);
  MainInterpreterHolder& operator=(MainInterpreterHolder&& other);
  ~MainInterpreterHolder();

  EventInterpreter& operator*() { return *interpreter_; }
  const EventInterpreter& operator*() const { return *interpreter_; }
  EventInterpreter* operator->() { return interpreter_.get(); }
  const EventInterpreter* operator->() const { return interpreter_.get(); }

 private:
  std::unique_ptr<EventInterpreter> interpreter_;
};
