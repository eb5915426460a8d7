#pragma once
// The layer's life cycle and message pump.
//
// For now the pump does only what the loader needs of it: one pass serves
// the loader threads' main-thread requests. Window messages, the other
// services, start-up and shutdown join it with the window.

namespace RuZiv {

// One pass of the message pump: 0, or -1 once the program must end.
int SystemWin_ProcessMessages();

}  // namespace RuZiv
