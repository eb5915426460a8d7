/*
 * Blocks in a polling loop until the player turns the page or the program must end. Each round
 * pumps messages, polls input, tests the keys and pauses, reaching the outside only through the
 * ListWaitDevices passed in. The key tests read g_GameInput, so a replacement poll must fill that
 * global.
 */
#include "game/app/lists/test_play_list_wait.h"

#include <cstdint>

#include "game/shell/input/game_input_poll.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "library/core/system/RzSystem.h"

namespace {

constexpr int kPauseMs = 16;
// Rounds a held key or button takes to turn the page: about half a second.
constexpr std::int32_t kHeldRounds = 30;
constexpr std::size_t kDecisionButton = 0;
constexpr std::int32_t kQuitScene = -1;

// Reads the pressed flags, while PageKeyHeld reads the held ones; the decision button and the left
// mouse button count alike in both.
bool PageKeyWentDown() {
  return g_GameInput.gameButtonPressed[kDecisionButton] != 0 || g_GameInput.mousePressed[kMouseLeft] != 0;
}

bool PageKeyHeld() {
  return g_GameInput.gameButtonHeld[kDecisionButton] != 0 || g_GameInput.mouseHeld[kMouseLeft] != 0;
}

}  // namespace

ListWaitDevices DefaultListWaitDevices() {
  return {[] { return RuZiv::Library_PumpMessages() != 0; }, [] { PollGameInput(); },
          [] { RuZiv::Library_WaitMs(kPauseMs); }};
}

ListWaitDevices g_ListWaitDevices = DefaultListWaitDevices();

bool WaitForNextListPage(const ListWaitDevices& devices) {
  std::int32_t heldRounds = 0;
  for (;;) {
    // Asked before the keys, so a quit request wins over a key press in the same round.
    if (devices.quitRequested()) {
      g_RunState.SceneState = kQuitScene;
      return false;
    }
    devices.poll();
    if (PageKeyWentDown()) return true;
    if (PageKeyHeld()) {
      // Turns the page on the 31st held round in a row, after 30 pauses of 16 ms, or 480 ms plus
      // the time of the rounds themselves.
      if (++heldRounds > kHeldRounds) return true;
    } else {
      // A release starts the count again, so short holds don't add up.
      heldRounds = 0;
    }
    // Gives up the processor between rounds; without it the loop would spin at full speed.
    devices.pause();
  }
}
