/*
 * Loads the MIDI player library at run time and forwards the game's calls to it through a table of
 * function pointers. LoadMidiPlayerLibrary fills the table, the MidiBridge methods test their own
 * pointer before each call, and ReleaseMidiBridge closes the device, frees the library and empties
 * the table. The bridge object holds no state itself: the library handle and pointers are globals,
 * so the bridge may be made before the library is loaded and starts working once it is.
 */
#include "game/sound/midi_bridge.h"

#include <string>

#include "platform/win32/files/program_path.h"
#include "platform/win32/modules/modules.h"

namespace {

constexpr char kLibraryName[] = "GuruGuruSMF4.dll";

// The entry points as the library exports them.
using OpenDeviceFn = std::int32_t (*)(std::int32_t, std::int32_t);
using VoidFn = void (*)();
using DlsWFn = std::int32_t (*)(const char16_t*);
using DlsAFn = std::int32_t (*)(const char*);
using PlayFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using IntArgFn = void (*)(std::int32_t);
using TempoFn = void (*)(float);
using StatusFn = void (*)(void*, std::int32_t);
using FileWFn = std::int32_t (*)(const char16_t*, std::int32_t, std::int32_t);
using FileAFn = std::int32_t (*)(const char*, std::int32_t, std::int32_t);
using MemoryFn = std::int32_t (*)(const void*, std::int32_t, std::int32_t, std::int32_t);
using EnumFn = std::int32_t (*)();
using InformationFn = std::int32_t (*)(void*, std::int32_t, std::int32_t);

// The library's handle and its entry points, bound in this order.
struct MidiPlayerLibrary {
  // Non-null exactly while the library is loaded; both loading and releasing decide by it.
  win32::HMODULE module = nullptr;
  // From here on a null pointer means that the entry point is not available, which is what the
  // wrappers test for.
  OpenDeviceFn openDevice = nullptr;
  VoidFn closeDevice = nullptr;
  DlsWFn addDlsW = nullptr;
  DlsAFn addDlsA = nullptr;
  PlayFn play = nullptr;
  IntArgFn stop = nullptr;
  VoidFn pause = nullptr;
  VoidFn restart = nullptr;
  TempoFn setMasterTempo = nullptr;
  IntArgFn setMasterVolume = nullptr;
  IntArgFn setMasterPitch = nullptr;
  StatusFn getPlayerStatus = nullptr;
  FileWFn addListFromFileW = nullptr;
  FileAFn addListFromFileA = nullptr;
  MemoryFn addListFromMemory = nullptr;
  IntArgFn deleteListItem = nullptr;
  VoidFn clearList = nullptr;
  EnumFn enumList = nullptr;
  InformationFn getSmfInformation = nullptr;
};

// The one table behind all wrappers. Its default state, all null, is also the state after a
// release.
MidiPlayerLibrary g_MidiPlayer;
// Owned here: created by GetMidiBridge and deleted by ReleaseMidiBridge, so callers must not
// delete it or keep it past the release.
MidiBridge* g_MidiBridge = nullptr;

// The field's own type is deduced and used for the cast, so the signature declared for the field
// must match the export; nothing checks it. GetProcAddress gives null for an unknown name, which
// leaves that one wrapper inactive.
template <typename Function>
void Bind(Function& pointer, const char* name) {
  pointer = reinterpret_cast<Function>(win32::GetProcAddress(g_MidiPlayer.module, name));
}

// Needs the module handle to be set first. The names are looked up as exact, case-sensitive texts,
// and a missing one does not make the load fail.
void BindAll() {
  Bind(g_MidiPlayer.openDevice, "GGS4OpenDevice");
  Bind(g_MidiPlayer.closeDevice, "GGS4CloseDevice");
  Bind(g_MidiPlayer.addDlsW, "GGS4AddDlsW");
  Bind(g_MidiPlayer.addDlsA, "GGS4AddDlsA");
  Bind(g_MidiPlayer.play, "GGS4Play");
  Bind(g_MidiPlayer.stop, "GGS4Stop");
  Bind(g_MidiPlayer.pause, "GGS4Pause");
  Bind(g_MidiPlayer.restart, "GGS4Restart");
  Bind(g_MidiPlayer.setMasterTempo, "GGS4SetMasterTempo");
  Bind(g_MidiPlayer.setMasterVolume, "GGS4SetMasterVolume");
  Bind(g_MidiPlayer.setMasterPitch, "GGS4SetMasterPitch");
  Bind(g_MidiPlayer.getPlayerStatus, "GGS4GetPlayerStatus");
  Bind(g_MidiPlayer.addListFromFileW, "GGS4AddListFromFileW");
  Bind(g_MidiPlayer.addListFromFileA, "GGS4AddListFromFileA");
  Bind(g_MidiPlayer.addListFromMemory, "GGS4AddListFromMemory");
  Bind(g_MidiPlayer.deleteListItem, "GGS4DeleteListItem");
  Bind(g_MidiPlayer.clearList, "GGS4ClearList");
  Bind(g_MidiPlayer.enumList, "GGS4EnumList");
  Bind(g_MidiPlayer.getSmfInformation, "GGS4GetSmfInformation");
}

}  // namespace

// Goes through the table, so the library must still be loaded when the bridge is deleted.
MidiBridge::~MidiBridge() { MidiCloseDevice(); }

// The pattern of the wrappers with a result: the library's own answer is passed on untouched, and
// kMidiEntryMissing (15) stands in when there is nothing to call.
std::int32_t MidiBridge::MidiOpenDevice(std::int32_t device, std::int32_t window) {
  return g_MidiPlayer.openDevice != nullptr ? g_MidiPlayer.openDevice(device, window) : kMidiEntryMissing;
}

void MidiBridge::MidiCloseDevice() {
  if (g_MidiPlayer.closeDevice != nullptr) g_MidiPlayer.closeDevice();
}

std::int32_t MidiBridge::MidiAddDlsW(const char16_t* path) {
  return g_MidiPlayer.addDlsW != nullptr ? g_MidiPlayer.addDlsW(path) : kMidiEntryMissing;
}

std::int32_t MidiBridge::MidiAddDlsA(const char* path) {
  return g_MidiPlayer.addDlsA != nullptr ? g_MidiPlayer.addDlsA(path) : kMidiEntryMissing;
}

std::int32_t MidiBridge::MidiPlay(std::int32_t option, std::int32_t item, std::int32_t startMs,
                                  std::int32_t reserved, std::int32_t keyShift) {
  return g_MidiPlayer.play != nullptr ? g_MidiPlayer.play(option, item, startMs, reserved, keyShift)
                                      : kMidiEntryMissing;
}

// Wrappers without a result stay silent when the entry point is missing, so a caller cannot tell
// from them whether anything happened.
void MidiBridge::MidiStop(std::int32_t reserved) {
  if (g_MidiPlayer.stop != nullptr) g_MidiPlayer.stop(reserved);
}

void MidiBridge::MidiPause() {
  if (g_MidiPlayer.pause != nullptr) g_MidiPlayer.pause();
}

void MidiBridge::MidiRestart() {
  if (g_MidiPlayer.restart != nullptr) g_MidiPlayer.restart();
}

void MidiBridge::MidiSetMasterTempo(float tempo) {
  if (g_MidiPlayer.setMasterTempo != nullptr) g_MidiPlayer.setMasterTempo(tempo);
}

void MidiBridge::MidiSetMasterVolume(std::int32_t volume) {
  if (g_MidiPlayer.setMasterVolume != nullptr) g_MidiPlayer.setMasterVolume(volume);
}

void MidiBridge::MidiSetMasterPitch(std::int32_t pitch) {
  if (g_MidiPlayer.setMasterPitch != nullptr) g_MidiPlayer.setMasterPitch(pitch);
}

// The record's own size goes with it, so the library writes no further
// than the record reaches.
void MidiBridge::MidiGetPlayerStatus(MidiPlayerStatus& status) {
  if (g_MidiPlayer.getPlayerStatus != nullptr) {
    g_MidiPlayer.getPlayerStatus(status.fields.data(), static_cast<std::int32_t>(sizeof(status.fields)));
  }
}

std::int32_t MidiBridge::MidiAddListFromFileW(const char16_t* path, std::int32_t option, std::int32_t item) {
  return g_MidiPlayer.addListFromFileW != nullptr ? g_MidiPlayer.addListFromFileW(path, option, item)
                                                  : kMidiEntryMissing;
}

std::int32_t MidiBridge::MidiAddListFromFileA(const char* path, std::int32_t option, std::int32_t item) {
  return g_MidiPlayer.addListFromFileA != nullptr ? g_MidiPlayer.addListFromFileA(path, option, item)
                                                  : kMidiEntryMissing;
}

std::int32_t MidiBridge::MidiAddListFromMemory(const void* image, std::int32_t size, std::int32_t option,
                                               std::int32_t item) {
  return g_MidiPlayer.addListFromMemory != nullptr ? g_MidiPlayer.addListFromMemory(image, size, option, item)
                                                   : kMidiEntryMissing;
}

void MidiBridge::MidiDeleteListItem(std::int32_t item) {
  if (g_MidiPlayer.deleteListItem != nullptr) g_MidiPlayer.deleteListItem(item);
}

void MidiBridge::MidiClearList() {
  if (g_MidiPlayer.clearList != nullptr) g_MidiPlayer.clearList();
}

// Answers 0 rather than kMidiEntryMissing when the entry point is missing, so a caller comparing
// with 15 would not notice the absence here.
std::int32_t MidiBridge::MidiEnumList() {
  return g_MidiPlayer.enumList != nullptr ? g_MidiPlayer.enumList() : 0;
}

std::int32_t MidiBridge::MidiGetSmfInformation(MidiSmfInformation& information, std::int32_t item) {
  if (g_MidiPlayer.getSmfInformation == nullptr) return kMidiEntryMissing;
  // The size passed is that of the array, 9 words of 4 bytes = 36, and follows the array if its
  // length changes.
  return g_MidiPlayer.getSmfInformation(information.fields.data(),
                                        static_cast<std::int32_t>(sizeof(information.fields)), item);
}

// Does not load the library; until LoadMidiPlayerLibrary succeeds, the bridge returned here gives
// only the fixed answers.
MidiBridge* GetMidiBridge() {
  if (g_MidiBridge == nullptr) g_MidiBridge = new MidiBridge;
  return g_MidiBridge;
}

// The order matters: deleting the bridge calls closeDevice, whose code is gone once the library is
// freed. Without a bridge the delete does nothing and the device is not closed here.
void ReleaseMidiBridge() {
  delete g_MidiBridge;
  g_MidiBridge = nullptr;
  if (g_MidiPlayer.module != nullptr) win32::FreeLibrary(g_MidiPlayer.module);
  // Clears the pointers into the freed library, so later wrapper calls fall back to the fixed
  // answers and a later load starts afresh.
  g_MidiPlayer = MidiPlayerLibrary{};
}

std::int32_t LoadMidiPlayerLibrary() {
  // A repeated call returns before LoadLibraryA, which would raise the library's reference count
  // again; the single FreeLibrary in ReleaseMidiBridge therefore balances it.
  if (g_MidiPlayer.module != nullptr) return 0;
  // No separator is added between the two parts, so the folder text has to end with one.
  const std::string path = win32::ModuleFileFolder() + kLibraryName;
  g_MidiPlayer.module = win32::LoadLibraryA(path.c_str());
  // The handle stays null after a failure, so the next call tries to load again.
  if (g_MidiPlayer.module == nullptr) return 1;
  BindAll();
  return 0;
}
