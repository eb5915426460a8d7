#pragma once
// The replay record in save data, the last block of the state body: a flag
// byte, and only when it is 1 an unsigned int32 entry count and the entries,
// each a code byte followed by an int32 value for the control codes (250
// and above) or one value byte for a run.
//
// Saves made here carry no record (flag 0), so loading one leaves the
// record it is read into as it was.

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/shell/state/replay_record.h"

void WriteReplayBlock(const ReplayRecord& record, DataWriter& save);

// Reads the block at the position of `save` into `record`: a flag other
// than 1 leaves it unchanged. False, with `save` marked damaged, when a
// field passes the end; an entry count the rest of the data cannot hold (at
// least two bytes an entry) is refused before anything is allocated.
bool ReadReplayBlock(ReplayRecord& record, DataBuffer& save);
