#pragma once
// The layer's life cycle and message pump.
//
// For now the pump does only what the loader and the window need of it:
// one pass takes the window messages waiting on the calling thread and
// serves the loader threads' main-thread requests. The other services,
// start-up and shutdown join it later.

#include <cstdint>

namespace RuZiv {

// The six-int local time record of the layer.
struct CalendarTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

struct SystemWinState {
  // 1 while SystemWin_Startup runs: the window placement then keeps a
  // position request.
  int startupUnderway;
  // Set when the program should end (a quit message, a failed start).
  int endRequested;
};

extern SystemWinState g_SystemWin;

int Library_SetEndRequest();
int Library_ClearEndRequest();
int Library_IsEndRequested();

// One pass of the message pump: 0, or -1 once the program must end.
int SystemWin_ProcessMessages();

}  // namespace RuZiv
