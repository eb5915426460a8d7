#include "game/sound/midi_bridge.h"

void MidiSetMasterTempo(double) {}
