#pragma once
// A system state's own main interpreter. The ground holds it without knowing
// the interpreter's make-up: the interpreter lives in room kept inside the
// holder, and the interpreter room, which stands above the ground, makes,
// copies, assigns and ends it through the operations it installs while the
// program starts (game/interpreter/main_interpreter_holder.cpp). A holder
// made before that, as the global system state may be, gets its interpreter
// when they are installed; the interpreter's address is known from the
// start, so g_MainInterpreter can be bound to it at once. The holder keeps
// the pointer the making gives back, which points to the interpreter
// itself rather than to the room's bytes, so it reaches the interpreter
// without knowing its type (std::launder would need the whole type).
//
// The holder behaves as an interpreter held by value: a copy holds a deep
// copy (EventInterpreter's own copy), and an assignment, copy or move,
// assigns the interpreter already held, so a reference to it stays good as
// long as the holder lives (g_MainInterpreter). Never empty once the
// program runs; a moved-from holder keeps a moved-from interpreter.

#include <cstddef>

class EventInterpreter;

class MainInterpreterHolder {
 public:
  struct Operations {
    // An interpreter idle at depth 0 and marked main, made in `room`.
    EventInterpreter* (*make)(void* room);
    // A copy of `other`, or `other` moved, made in `room`.
    EventInterpreter* (*copy)(void* room, const EventInterpreter& other);
    EventInterpreter* (*move)(void* room, EventInterpreter& other);
    void (*assign)(EventInterpreter& to, const EventInterpreter& from);
    void (*moveAssign)(EventInterpreter& to, EventInterpreter& from);
    void (*end)(EventInterpreter& interpreter);
  };
  // Puts the operations in place and makes the interpreters of the holders
  // that were waiting for them.
  static void Install(const Operations& operations);

  // The room kept for the interpreter; the interpreter room checks that it
  // fits.
  static constexpr std::size_t kRoomSize = 4096;
  static constexpr std::size_t kRoomAlignment = 64;

  MainInterpreterHolder();
  MainInterpreterHolder(const MainInterpreterHolder& other);
  MainInterpreterHolder(MainInterpreterHolder&& other);
  MainInterpreterHolder& operator=(const MainInterpreterHolder& other);
  MainInterpreterHolder& operator=(MainInterpreterHolder&& other);
  ~MainInterpreterHolder();

  EventInterpreter& operator*() { return *interpreter_; }
  const EventInterpreter& operator*() const { return *interpreter_; }
  EventInterpreter* operator->() { return interpreter_; }
  const EventInterpreter* operator->() const { return interpreter_; }

 private:
  alignas(kRoomAlignment) unsigned char room_[kRoomSize];
  // The interpreter in the room; until it is made, only its address.
  EventInterpreter* interpreter_ = reinterpret_cast<EventInterpreter*>(room_);
  bool made_ = false;
  // The next holder waiting for the operations.
  MainInterpreterHolder* nextWaiting_ = nullptr;
};
