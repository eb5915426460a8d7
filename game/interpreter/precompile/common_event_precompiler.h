#pragma once
// The common-event pre-compiler: common events run far more often than map
// events, so once their lists are loaded, the structure searches of the
// flow-control commands are done ahead and kept in each command's cache,
// operands are resolved to slot references, and the simplest commands get
// the codes that the dispatcher runs inline. A pre-compiled list gives the
// plain list's results; a command that cannot be rewritten safely stays
// plain.

#include <cstdint>

#include "game/interpreter/event_command.h"

// Rewrites every list of g_CommonEvents in place. Run whenever the list was
// (re)loaded or grew: at title start, after a load and after a .common file
// was appended. Lists already pre-compiled are rewritten again where their
// operands are resolved, so the references are fresh. In test play a
// "ValWatch:" debug text leaves every list as it was, so that the value
// watch sees every write.
void PrecompileCommonEvents();

// Rewrites one list, that of the common event at `position` (whose self
// variables its operands name). False when a "ValWatch:" debug text in test
// play stopped it; the list is then partly rewritten.
bool PrecompileCommandList(CommandList& list, std::int32_t position, bool testPlay);
