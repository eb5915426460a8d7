#include "game/save/unfilled_blocks.h"

void WriteMapToSave(const CurrentMap&, DataWriter&) {}
bool ReadMapFromSave(CurrentMap&, bool, DataBuffer&) { return true; }
void WriteHeroToSave(const Hero&, DataWriter&) {}
bool ReadHeroFromSave(Hero&, DataBuffer&) { return true; }
