/*
 * Carries the system state into and out of a save. VisitBlock names the fields once, in file
 * order, and three visitors walk it: Writer puts out the current layout, Reader takes the fields
 * that the version in g_SaveVersion holds, and Handover copies what was read into the caller's
 * state. Reading goes into a copy first, so a field missing from an older save keeps the value the
 * caller's state had, and a failed read leaves that state alone. g_SaveVersion must therefore be
 * that of the save before ReadSystemState runs.
 */
#include "game/save/system_state_save.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "game/data/variables/save_version.h"
#include "game/save/save_fields.h"
#include "game/sound/sound_manager.h"
#include "library/core/window/RzWindow.h"

namespace {

// The versions that brought each later group of fields.
constexpr std::int16_t kAll = 0;
// Saves up to this version hold an obsolete word after the choice-window
// placement mode.
constexpr std::int16_t kLastVersionWithObsoleteWord = 96;
// Shared by the cursor field in VisitBlock and by ShowCursorAsSaved, so that the window's cursor
// is set only from a value the save really held.
constexpr std::int16_t kCursorVersion = 109;
// What the BGM or BGS field holds for one of the spare entries.
constexpr std::int32_t kSpareSoundInSave = -3;

// Whether a text field is passed through the control-code upgrade when the
// save is older than the current codes.
enum class Codes { kAsStored, kUpgradeOld };

// The block, field by field in file order, for three visitors: the writer,
// the reader and the one that hands the read fields over. Each field is
// named by a generic lambda giving its place in a state.
//   Value(from, place)                  int32, int16, byte or float as the place is
//   Skipped(from, place)                written, read and dropped
//   Sound(from, place, kind)            the BGM / BGS rule
//   Obsolete(upTo)                      an int32 that saves up to `upTo` hold
//   Text(from, place, codes)            a short string
//   Graphics(from, place), Shadows(from, place)   the two counted lists
template <typename Visitor>
void VisitBlock(Visitor& v) {
  // The order of the calls is the file layout, and the type of each member sets the width of its
  // field: turning an int32 member into an int16 would shift everything after it by two bytes. A
  // field added later needs a version newer than the saves already made, or the reader would take
  // the next field's bytes for it. The lambdas are generic so that one place serves a const state
  // for writing and a changeable one for reading.
  v.Value(
      kAll, [](auto& s) -> auto& { return s.reservedFlags[0]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.reservedFlags[1]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.playSeconds; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.playTimeValue; });
  // The writer may replace this entry by the spare mark, so what is read back can differ from what
  // the state held.
  v.Sound(
      kAll, [](auto& s) -> auto& { return s.currentBgm; }, kSoundBgm);
  v.Sound(
      kAll, [](auto& s) -> auto& { return s.currentBgs; }, kSoundBgs);
  // This and the next field take up room in the file, but a load keeps the speed and frame skip of
  // the state it reads into.
  v.Skipped(
      kAll, [](auto& s) -> auto& { return s.speedFactor; });
  v.Skipped(
      kAll, [](auto& s) -> auto& { return s.frameSkipLevel; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.gameOwnValue; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.messageWindowX; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.messageWindowY; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceWindowX; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceWindowY; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceSounds[0]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceSounds[1]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceSounds[2]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.nextChoiceCursor; });
  // Screen tone (current, target and start colour, frames left and in
  // total), then the flash (colour, frames left and in total).
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[0]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[1]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[2]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[3]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[4]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[5]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[6]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[7]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[8]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[9]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[10]; });
  // The flash starts here: the tone takes three colours of three parts and two frame counts,
  // entries 0 to 10, and the flash one colour and two counts, entries 11 to 15.
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[11]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[12]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[13]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[14]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.screenToneAndFlash[15]; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fontSize; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.panoramaImage; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.panoramaScrollX; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.panoramaScrollY; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fogImage; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fogScrollX; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fogScrollY; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fogBlendMode; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.fogOpacity; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.moveDuringEvents; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.heroShadowNumber; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.keyRepeatDelay; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.keyRepeatInterval; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.messageWindowWidth; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.messageWindowHeight; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.textInputX; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.textInputY; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.messageSpeed; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.defaultTextSpeed; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.textLayout; });
  v.Value(
      kAll, [](auto& s) -> auto& { return s.choiceWindowFlag; });
  // A save of version 96 has four more bytes here, which are read and dropped; in one of version
  // 97 the next field follows at once.
  v.Obsolete(kLastVersionWithObsoleteWord);
  // The screen-scroll lock.
  v.Value(
      kAll, [](auto& s) -> auto& { return s.windowValues[0]; });
  // From here on the fields depend on the version: a save of version 97 ends its part of the block
  // before this one.
  v.Value(
      98, [](auto& s) -> auto& { return s.windowValues[1]; });
  v.Value(
      98, [](auto& s) -> auto& { return s.mouseOperation; });
  v.Value(
      100, [](auto& s) -> auto& { return s.transitionGraphic; });
  v.Value(
      100, [](auto& s) -> auto& { return s.transitionTime; });
  v.Value(
      100, [](auto& s) -> auto& { return s.transitionHold; });
  v.Graphics(
      100, [](auto& s) -> auto& { return s.partyList; });
  v.Shadows(
      100, [](auto& s) -> auto& { return s.partyShadowNumbers; });
  v.Value(
      100, [](auto& s) -> auto& { return s.optionValues[0]; });
  v.Value(
      100, [](auto& s) -> auto& { return s.optionValues[1]; });
  v.Value(
      100, [](auto& s) -> auto& { return s.optionValues[2]; });
  v.Value(
      100, [](auto& s) -> auto& { return s.optionValues[3]; });
  v.Value(
      100, [](auto& s) -> auto& { return s.optionValues[4]; });
  // Each virtual button's keyboard code, then its pad mask.
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[0]; });
  // The array holds the keyboard codes in entries 0 to 2 and the pad masks in 3 to 5, while the
  // file pairs them: 0, 3, 1, 4, 2, 5.
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[3]; });
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[1]; });
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[4]; });
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[2]; });
  v.Value(
      101, [](auto& s) -> auto& { return s.keyAssignments[5]; });
  v.Value(
      102, [](auto& s) -> auto& { return s.followerDistance; });
  v.Text(
      103, [](auto& s) -> auto& { return s.messageWrapTexts[0]; }, Codes::kAsStored);
  v.Text(
      103, [](auto& s) -> auto& { return s.messageWrapTexts[1]; }, Codes::kAsStored);
  v.Value(
      104, [](auto& s) -> auto& { return s.frameCounter; });
  v.Value(
      106, [](auto& s) -> auto& { return s.bgmVolume; });
  v.Value(
      106, [](auto& s) -> auto& { return s.bgsVolume; });
  v.Value(
      106, [](auto& s) -> auto& { return s.seVolume; });
  // Each of the two sound names is followed by three of the six sound values: 0 to 2 after the BGM
  // name, 3 to 5 after the BGS name.
  v.Text(
      108, [](auto& s) -> auto& { return s.bgmName; }, Codes::kAsStored);
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[0]; });
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[1]; });
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[2]; });
  v.Text(
      108, [](auto& s) -> auto& { return s.bgsName; }, Codes::kAsStored);
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[3]; });
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[4]; });
  v.Value(
      108, [](auto& s) -> auto& { return s.soundValues[5]; });
  // A save before version 109 has only the image numbers further up; the two names then stay as
  // they were in the state read into.
  v.Text(
      109, [](auto& s) -> auto& { return s.panoramaImageName; }, Codes::kUpgradeOld);
  v.Text(
      109, [](auto& s) -> auto& { return s.fogImageName; }, Codes::kUpgradeOld);
  v.Value(
      kCursorVersion, [](auto& s) -> auto& { return s.cursorVisible; });
  v.Value(
      110, [](auto& s) -> auto& { return s.partyFlag; });
  // The first, third and second of the reserved texts, in this order.
  v.Text(
      119, [](auto& s) -> auto& { return s.imageTexts[0]; }, Codes::kUpgradeOld);
  v.Text(
      119, [](auto& s) -> auto& { return s.imageTexts[2]; }, Codes::kUpgradeOld);
  v.Text(
      119, [](auto& s) -> auto& { return s.imageTexts[1]; }, Codes::kUpgradeOld);
  v.Value(
      121, [](auto& s) -> auto& { return s.characterOffsetY; });
  v.Value(
      122, [](auto& s) -> auto& { return s.textInputDisplayMode; });
  v.Value(
      124, [](auto& s) -> auto& { return s.moveRouteTiming; });
  v.Value(
      126, [](auto& s) -> auto& { return s.textDrawingValue; });
  v.Value(
      128, [](auto& s) -> auto& { return s.tileSetValue; });
  v.Value(
      129, [](auto& s) -> auto& { return s.pictureValue; });
  v.Value(
      129, [](auto& s) -> auto& { return s.fontThickness; });
  v.Value(
      130, [](auto& s) -> auto& { return s.mapDrawValue; });
  // WriteGameState has the map written with its tile layers only when this is 0. The map block
  // stands before this one, so this value is not yet read when the map is.
  v.Value(
      131, [](auto& s) -> auto& { return s.mapSaveValue; });
  v.Value(
      132, [](auto& s) -> auto& { return s.stepScales[0]; });
  v.Value(
      132, [](auto& s) -> auto& { return s.stepScales[1]; });
  v.Value(
      132, [](auto& s) -> auto& { return s.viewOffsetX; });
  v.Value(
      132, [](auto& s) -> auto& { return s.viewOffsetY; });
  v.Value(
      134, [](auto& s) -> auto& { return s.reservedFlags2[0]; });
  // The newest field. The writer puts out the fields whatever their version, so the format version
  // in the title has to be at least 136, or the reader would leave the last ones unread and start
  // the next block too early.
  v.Value(
      136, [](auto& s) -> auto& { return s.reservedFlags2[1]; });
}

// Overload choice gives each member its width in the file: 4, 2, 1 and 4 bytes for the four types.
void WriteValue(DataWriter& save, std::int32_t value) { save.WriteInt32(value); }
void WriteValue(DataWriter& save, std::int16_t value) { WriteSaveInt16(save, value); }
void WriteValue(DataWriter& save, std::uint8_t value) { save.WriteByte(value); }
void WriteValue(DataWriter& save, float value) { WriteSaveFloat(save, value); }

// These take references, so a member of a type other than these four does not compile here, even
// where the writer would convert it, as it would a bool to an int32.
void ReadValue(DataBuffer& save, std::int32_t& value) { value = save.ReadInt32(); }
void ReadValue(DataBuffer& save, std::int16_t& value) { value = save.ReadInt16(); }
void ReadValue(DataBuffer& save, std::uint8_t& value) { value = save.ReadByte(); }
void ReadValue(DataBuffer& save, float& value) { value = ReadSaveFloat(save); }

struct Writer {
  const SystemState& state;
  DataWriter& save;
  const FirstSpareSounds& firstSpare;

  // The version is ignored, since a new save carries the current layout in full.
  void Value(std::int16_t, auto place) { WriteValue(save, place(state)); }
  // Written like the others although a load drops it, so that the fields after it stay in place.
  void Skipped(std::int16_t from, auto place) { Value(from, place); }
  void Sound(std::int16_t, auto place, std::int32_t kind) {
    const std::int32_t entry = place(state);
    const std::int32_t spareStart = kind == kSoundBgm ? firstSpare.bgm : firstSpare.bgs;
    // With a first spare entry of 200, entry 200 and those above it are stored as -3, while 199 or
    // a negative entry is stored as it is.
    save.WriteInt32(entry >= spareStart ? kSpareSoundInSave : entry);
  }
  void Obsolete(std::int16_t) {}
  void Text(std::int16_t, auto place, Codes) {
    // The same limit as in Reader::Text, so a text cut here is accepted on reading.
    WriteShortString(save, place(state), kLongestSystemStateText);
  }
  void Graphics(std::int16_t, auto place) {
    const std::vector<std::string>& names = place(state);
    save.WriteInt32(static_cast<std::int32_t>(names.size()));
    for (const std::string& name : names) WriteLongString(save, name, kLongestPartyGraphicName);
  }
  void Shadows(std::int16_t, auto place) {
    const std::vector<std::int32_t>& values = place(state);
    save.WriteInt32(static_cast<std::int32_t>(values.size()));
    for (const std::int32_t value : values) save.WriteInt32(value);
  }
};

// Reads into `state` (the copy); stops at the first field that fails.
struct Reader {
  SystemState& state;
  DataBuffer& save;
  bool ok = true;

  // After a failure this stays false, so VisitBlock still runs to its end but reads nothing more.
  // A save of version 105 has the frame counter (104) but not the volumes (106).
  bool Present(std::int16_t from) const { return ok && g_SaveVersion >= from; }
  void Check() { ok = ok && !save.damaged(); }

  void Value(std::int16_t from, auto place) {
    if (!Present(from)) return;
    // A read past the end still assigns something to the copy; Check then clears ok, and the copy
    // is never handed over.
    ReadValue(save, place(state));
    Check();
  }
  void Skipped(std::int16_t from, auto place) {
    if (!Present(from)) return;
    // Takes the type of the member, so that exactly the bytes of its field are consumed.
    std::remove_reference_t<decltype(place(state))> dropped{};
    ReadValue(save, dropped);
    Check();
  }
  void Sound(std::int16_t from, auto place, std::int32_t) { Value(from, place); }
  void Obsolete(std::int16_t upTo) {
    // The test runs the other way from Present: the word is there up to and including the given
    // version.
    if (!ok || g_SaveVersion > upTo) return;
    save.ReadInt32();
    Check();
  }
  void Text(std::int16_t from, auto place, Codes codes) {
    if (!Present(from)) return;
    std::string text;
    // Plain assignment cannot hide an earlier failure, because Present has already required ok to
    // be true. The same holds for the two lists below.
    ok = ReadShortString(save, text, kLongestSystemStateText);
    if (ok) place(state) = codes == Codes::kUpgradeOld ? TextWithCurrentControlCodes(std::move(text)) : text;
  }
  void Graphics(std::int16_t from, auto place) {
    if (!Present(from)) return;
    std::int32_t count = 0;
    // A name takes at least its int32 length.
    ok = ReadSaveCount(save, 4, kMostSavedPartyEntries, count);
    std::vector<std::string>& names = place(state);
    // The list only grows: reading 4 names into a state that has 6 replaces the first four and
    // keeps the last two. A refused count skips this and the loop.
    if (ok && names.size() < static_cast<std::size_t>(count)) names.resize(static_cast<std::size_t>(count));
    // A failed name ends the loop, so the names after it are not read from a wrong position.
    for (std::int32_t i = 0; ok && i < count; ++i) {
      ok = ReadLongString(save, names[static_cast<std::size_t>(i)], kLongestPartyGraphicName);
    }
  }
  void Shadows(std::int16_t from, auto place) {
    if (!Present(from)) return;
    std::int32_t count = 0;
    // Four bytes for each value are known to be left once this passes, so the loop below needs no
    // check of its own.
    ok = ReadSaveCount(save, 4, kMostSavedPartyEntries, count);
    std::vector<std::int32_t>& values = place(state);
    if (ok && values.size() < static_cast<std::size_t>(count)) values.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; ok && i < count; ++i) values[static_cast<std::size_t>(i)] = save.ReadInt32();
    Check();
  }
};

// Hands every field of the block from one state to another.
struct Handover {
  const SystemState& from;
  SystemState& to;

  // Fields the save did not have are assigned as well, but the copy began as the target state, so
  // they come out unchanged.
  void Value(std::int16_t, auto place) { place(to) = place(from); }
  // Reader threw the stored value away, so there is nothing to hand over.
  void Skipped(std::int16_t, auto) {}
  // The spare mark -3 goes through as it was read; turning it back into an entry is not done in
  // this block.
  void Sound(std::int16_t version, auto place, std::int32_t) { Value(version, place); }
  void Obsolete(std::int16_t) {}
  void Text(std::int16_t version, auto place, Codes) { Value(version, place); }
  void Graphics(std::int16_t version, auto place) { Value(version, place); }
  void Shadows(std::int16_t version, auto place) { Value(version, place); }
};

}  // namespace

FirstSpareSounds CurrentFirstSpareSounds() {
  return {FirstSpareSoundEntry(kSoundBgm), FirstSpareSoundEntry(kSoundBgs)};
}

void WriteSystemState(const SystemState& state, DataWriter& save, const FirstSpareSounds& firstSpare) {
  Writer writer{state, save, firstSpare};
  VisitBlock(writer);
}

bool ReadSystemState(SystemState& state, DataBuffer& save) {
  // Starting from a copy of the state, not from a fresh one, is what gives the fields missing from
  // older saves their values.
  SystemState read = state;
  Reader reader{read, save};
  VisitBlock(reader);
  // Up to here only the copy has changed, so the caller's state is whole after a failure, though
  // the position in the data has moved on.
  if (!reader.ok) return false;
  Handover handover{read, state};
  VisitBlock(handover);
  return true;
}

void ShowCursorAsSaved(const SystemState& state) {
  // For a save older than 109 the cursor stays as it is. This has to run while g_SaveVersion still
  // belongs to the loaded save, as WriteSaveTitle sets it to the current format.
  if (g_SaveVersion >= kCursorVersion) RuZiv::Window_SetCursorVisible(state.cursorVisible);
}
