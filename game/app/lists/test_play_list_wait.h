#pragma once
// The wait after each page of the test-play list views: the game stands
// still until the decision key or the left mouse button goes down, is held
// for about half a second, or the program is asked to end.

#include <functional>

// What the wait uses of the world. The defaults pump the layer's messages,
// poll the game input and pause 16 ms; a test gives its own.
struct ListWaitDevices {
  // Pumps the messages; true once the program must end.
  std::function<bool()> quitRequested;
  // Fills g_GameInput for this round.
  std::function<void()> poll;
  std::function<void()> pause;
};

ListWaitDevices DefaultListWaitDevices();

// The devices the views wait with: the defaults, unless a test put its own
// (and puts the defaults back).
extern ListWaitDevices g_ListWaitDevices;

// Polls until the page may be left: true to go on; false when a quit
// request came first, after setting the scene state to -1 so that the main
// loop ends too.
bool WaitForNextListPage(const ListWaitDevices& devices = g_ListWaitDevices);
