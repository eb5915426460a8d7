/*
 * Leaves both the blocks and the data position as they are, so each reader matches its writer.
 */
#include "game/save/unfilled_blocks.h"

void WriteVariableDatabaseToSave(Database&, DataWriter&) {}
bool ReadVariableDatabaseFromSave(Database&, DataBuffer&) { return true; }
void WriteReplayBlock(const ReplayRecord&, DataWriter&) {}
bool ReadReplayBlock(ReplayRecord&, DataBuffer&) { return true; }
