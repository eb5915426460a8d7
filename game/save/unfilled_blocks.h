#pragma once
// The blocks of the state body whose owners do not store anything yet: the
// variable database and the replay record. They hold their place in the
// body's order, so that a save file keeps its shape when they start to
// write fields; until then each writes nothing and each reader reads
// nothing and reports success.
//
// The variable database's reader exists already (ReadVariableDatabase in
// variable_database_save.h); it waits for its writer, so that what a save
// holds always reads back.

#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/shell/state/replay_record.h"

void WriteVariableDatabaseToSave(Database& database, DataWriter& save);
bool ReadVariableDatabaseFromSave(Database& database, DataBuffer& save);
void WriteReplayBlock(const ReplayRecord& record, DataWriter& save);
bool ReadReplayBlock(ReplayRecord& record, DataBuffer& save);
