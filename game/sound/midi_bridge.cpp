#include "game/sound/midi_bridge.h"

namespace {

// The player's answer when its library has no such entry.
constexpr std::int32_t kMissingEntry = 15;

}  // namespace

void MidiGetPlayerStatus(MidiPlayerStatus&) {}

std::int32_t MidiGetSmfInformation(MidiSmfInformation&, std::int32_t) { return kMissingEntry; }

void MidiSetMasterTempo(double) {}

std::int32_t LoadMidiPlayerLibrary() { return 1; }

std::int32_t MidiOpenDevice(std::int32_t, std::int32_t) { return kMissingEntry; }

void MidiClearList() {}
