#include "game/shell/state/main_interpreter_holder.h"

namespace {

// Constant-initialised: the interpreter room may install its operations
// before or after the global system state is made.
constinit MainInterpreterHolder::Operations g_Operations{};
constinit MainInterpreterHolder* g_FirstWaiting = nullptr;

bool Installed() { return g_Operations.make != nullptr; }

}  // namespace

void MainInterpreterHolder::Install(const Operations& operations) {
  g_Operations = operations;
  while (g_FirstWaiting != nullptr) {
    MainInterpreterHolder* holder = g_FirstWaiting;
    g_FirstWaiting = holder->nextWaiting_;
    holder->nextWaiting_ = nullptr;
    holder->interpreter_ = g_Operations.make(holder->room_);
    holder->made_ = true;
  }
}

MainInterpreterHolder::MainInterpreterHolder() {
  if (Installed()) {
    interpreter_ = g_Operations.make(room_);
    made_ = true;
  } else {
    nextWaiting_ = g_FirstWaiting;
    g_FirstWaiting = this;
  }
}

// Copies and moves happen once the program runs, after the installation.
MainInterpreterHolder::MainInterpreterHolder(const MainInterpreterHolder& other) : made_(true) {
  interpreter_ = g_Operations.copy(room_, *other);
}

MainInterpreterHolder::MainInterpreterHolder(MainInterpreterHolder&& other) : made_(true) {
  interpreter_ = g_Operations.move(room_, *other);
}

MainInterpreterHolder& MainInterpreterHolder::operator=(const MainInterpreterHolder& other) {
  g_Operations.assign(**this, *other);
  return *this;
}

MainInterpreterHolder& MainInterpreterHolder::operator=(MainInterpreterHolder&& other) {
  g_Operations.moveAssign(**this, *other);
  return *this;
}

MainInterpreterHolder::~MainInterpreterHolder() {
  if (made_) {
    g_Operations.end(**this);
    return;
  }
  // Still waiting: a program without the interpreter room.
  for (MainInterpreterHolder** link = &g_FirstWaiting; *link != nullptr; link = &(*link)->nextWaiting_) {
    if (*link == this) {
      *link = nextWaiting_;
      break;
    }
  }
}
