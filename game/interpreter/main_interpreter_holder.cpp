// The interpreter room's part of the system state's main-interpreter holder
// (game/shell/state/main_interpreter_holder.h): making, copying, assigning
// and ending the interpreter in the holder's room. Put in place while the
// program starts: every program that links game_interpreter keeps this
// file (see its CMakeLists.txt).

#include "game/shell/state/main_interpreter_holder.h"

#include <new>
#include <utility>

#include "game/interpreter/event_interpreter.h"

static_assert(sizeof(EventInterpreter) <= MainInterpreterHolder::kRoomSize &&
                  alignof(EventInterpreter) <= MainInterpreterHolder::kRoomAlignment,
              "The main-interpreter holder's room is too small for the interpreter: raise kRoomSize.");

namespace {

EventInterpreter* Make(void* room) {
  auto* interpreter = new (room) EventInterpreter();
  interpreter->main = 1;
  return interpreter;
}

EventInterpreter* Copy(void* room, const EventInterpreter& other) { return new (room) EventInterpreter(other); }

EventInterpreter* Move(void* room, EventInterpreter& other) {
  return new (room) EventInterpreter(std::move(other));
}

void Assign(EventInterpreter& to, const EventInterpreter& from) { to = from; }

void MoveAssign(EventInterpreter& to, EventInterpreter& from) { to = std::move(from); }

void End(EventInterpreter& interpreter) { interpreter.~EventInterpreter(); }

int InstallMainInterpreterOperations() {
  MainInterpreterHolder::Install(MainInterpreterHolder::Operations{
      .make = &Make,
      .copy = &Copy,
      .move = &Move,
      .assign = &Assign,
      .moveAssign = &MoveAssign,
      .end = &End,
  });
  return 0;
}

[[maybe_unused]] const int g_OperationsInstalled = InstallMainInterpreterOperations();

}  // namespace

// Named by game_interpreter's link options so that the linker keeps this
// file in every program that links the room, and with it the operations.
extern "C" const int Game_MainInterpreterOperationsAnchor = 0;
