#pragma once
// The bridge to the outside MIDI player library, loaded by name when the
// game plays MIDI music.

// Hands the master tempo (1.0 the file's own) to the MIDI player. The
// player library is not loaded yet, so there is nobody to hand it to.
void MidiSetMasterTempo(double factor);
