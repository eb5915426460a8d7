#pragma once
// The blocks of the state body whose owners do not store anything yet: the
// current map and the hero with the party. They hold their place in the
// body's order, so that a save file keeps its shape when they start to
// write fields; until then each writes nothing and each reader reads
// nothing and reports success.

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"

void WriteMapToSave(const CurrentMap& map, DataWriter& save);
bool ReadMapFromSave(CurrentMap& map, bool live, DataBuffer& save);
void WriteHeroToSave(const Hero& hero, DataWriter& save);
bool ReadHeroFromSave(Hero& hero, DataBuffer& save);
