#pragma once
// The common-event pre-compiler: common events run far more often than map
// events, so once their lists are loaded, the structure searches of the
// flow-control commands are done ahead and kept in each command's cache,
// operands are resolved to slot references, and the simplest commands get
// the codes that the dispatcher runs inline. A pre-compiled list gives the
// plain list's results; a command that cannot be rewritten safely stays
// plain.

#include <cstdint>
#include <functional>

#include "game/data/commands/event_command.h"

// What the pre-compiler uses of the window besides its title. A game of
// thousands of common events takes a while, so the messages are pumped now
// and then to keep the window answering; the pause lets the player read the
// value-watch notice. The defaults pump the layer's messages and wait
// 400 ms while pumping; a test gives its own.
struct PrecompilerPacing {
  std::function<void()> pumpMessages;
  std::function<void()> pauseForNotice;
};

PrecompilerPacing DefaultPrecompilerPacing();

// The pacing PrecompileCommonEvents uses: the defaults, unless a test put
// its own (and puts the defaults back).
extern PrecompilerPacing g_PrecompilerPacing;

// Rewrites every list of g_CommonEvents in place. Run whenever the list was
// (re)loaded or grew: at title start, after a load and after a .common file
// was appended. Lists already pre-compiled are rewritten again where their
// operands are resolved, so the references are fresh. The messages are
// pumped before the first common event and before every 40th after it. In
// test play a "ValWatch:" debug text leaves every list as it was, so that
// the value watch sees every write, and says so in the window title.
void PrecompileCommonEvents();

// Rewrites one list, that of the common event at `position` (whose self
// variables its operands name). False when a "ValWatch:" debug text in test
// play stopped it; the list is then partly rewritten.
bool PrecompileCommandList(CommandList& list, std::int32_t position, bool testPlay);
