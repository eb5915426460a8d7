/*
 * Turns a map character, and the hero with the party, into save bytes and back. One field list,
 * VisitRecord, drives both directions: Writer puts each field out and Reader takes it in when the
 * save's version has it, so the two cannot disagree about the order. g_SaveVersion must hold the
 * save's version before a read starts. The hero's block reuses the character record for the hero
 * and for each member.
 */
#include "game/save/character_state_save.h"

#include <string>

#include "game/data/map/stored_move_route.h"
#include "game/data/variables/save_version.h"
#include "game/save/save_fields.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Compared with g_SaveVersion like the versions below; 0 lets a field through for every
// non-negative version.
constexpr std::int16_t kAll = 0;
// Saves from these versions keep the animation switches, the colour effect,
// the step size and the opacity shift.
constexpr std::int16_t kAnimationSwitchesVersion = 112;
constexpr std::int16_t kColourEffectVersion = 115;
constexpr std::int16_t kStepSizeVersion = 120;
constexpr std::int16_t kOpacityShiftVersion = 133;

// The record, field by field in file order, for the writer and the reader.
// Each field is named by a generic lambda giving its place in a character:
//   Int(from, place)     int32
//   Short(from, place)   int16
//   Byte(from, place)    one byte, kept as it is
//   Route(place)         a move route in its stored form
//   IntList(place)       int32 count and int32 values
// and GraphicName() for the graphic file name.
template <typename Visitor>
void VisitRecord(Visitor& v) {
  // The order of these calls is the file layout, so moving or dropping one makes existing saves
  // unreadable, and a new field needs a version gate of its own. The lambdas return references, so
  // the same one serves Writer's const character and Reader's writable one.
  v.Int(
      kAll, [](auto& c) -> auto& { return c.id; });
  v.Int(
      kAll, [](auto& c) -> auto& { return c.x; });
  v.Int(
      kAll, [](auto& c) -> auto& { return c.y; });
  v.Int(
      kAll, [](auto& c) -> auto& { return c.height; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.erased; });
  v.Int(
      kAll, [](auto& c) -> auto& { return c.graphicNumber; });
  v.GraphicName();
  v.Short(
      kAll, [](auto& c) -> auto& { return c.opacity; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.blendType; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.direction; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.pattern; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.routeRunning; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.passThrough; });
  v.Route([](auto& c) -> auto& { return c.runningRoute; });
  v.Route([](auto& c) -> auto& { return c.savedRoute; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.moveType; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.moveSpeed; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.moveFrequency; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.animationSpeed; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.routeIndex; });
  v.Short(
      kAll, [](auto& c) -> auto& { return c.savedRouteIndex; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.directionFixed; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.aboveAll; });
  v.Byte(
      kAll, [](auto& c) -> auto& { return c.turnedToHero; });
  v.IntList([](auto& c) -> auto& { return c.reservedList; });
  // From here on the save's version decides. A version 115 save passes 115 >= 112 and 115 >= 115,
  // so the switches and the colour effect are read; it fails 115 >= 120, so the step size and
  // opacity shift are skipped without consuming a byte.
  v.Byte(
      kAnimationSwitchesVersion, [](auto& c) -> auto& { return c.walkingAnimation; });
  v.Byte(
      kAnimationSwitchesVersion, [](auto& c) -> auto& { return c.steppingAnimation; });
  v.Int(
      kColourEffectVersion, [](auto& c) -> auto& { return c.colourEffectColour; });
  v.Int(
      kColourEffectVersion, [](auto& c) -> auto& { return c.colourEffectPeriod; });
  v.Int(
      kColourEffectVersion, [](auto& c) -> auto& { return c.colourEffectPhase; });
  v.Int(
      kColourEffectVersion, [](auto& c) -> auto& { return c.colourEffectMode; });
  v.Int(
      kStepSizeVersion, [](auto& c) -> auto& { return c.stepSize; });
  v.Int(
      kOpacityShiftVersion, [](auto& c) -> auto& { return c.opacityShiftTarget; });
  v.Int(
      kOpacityShiftVersion, [](auto& c) -> auto& { return c.opacityShiftTotal; });
  v.Int(
      kOpacityShiftVersion, [](auto& c) -> auto& { return c.opacityShiftRemaining; });
}

// Takes the same calls as Reader but ignores the version argument, so every field goes out
// whatever g_SaveVersion holds.
struct Writer {
  const MapCharacter& character;
  DataWriter& save;

  void Int(std::int16_t, auto place) { save.WriteInt32(place(character)); }
  void Short(std::int16_t, auto place) { WriteSaveInt16(save, place(character)); }
  void Byte(std::int16_t, auto place) { save.WriteByte(place(character)); }
  void Route(auto place) { WriteMoveRoute(save, place(character)); }
  void IntList(auto place) { WriteSaveIntList(save, place(character)); }
  void GraphicName() { WriteShortString(save, character.graphicFileName, kLongestSavedCharacterText); }
};

// Once ok turns false it stays false and each later call returns without reading or storing, so
// VisitRecord runs to its end without testing for failure.
struct Reader {
  MapCharacter& character;
  DataBuffer& save;
  bool ok = true;

  bool Present(std::int16_t from) const { return ok && g_SaveVersion >= from; }
  void Check() { ok = ok && !save.damaged(); }

  void Int(std::int16_t from, auto place) {
    if (!Present(from)) return;
    const std::int32_t value = save.ReadInt32();
    // Tested before the value is stored, so a failed read leaves the character's field as it was.
    Check();
    if (ok) place(character) = value;
  }
  void Short(std::int16_t from, auto place) {
    if (!Present(from)) return;
    const std::int16_t value = save.ReadInt16();
    Check();
    if (ok) place(character) = value;
  }
  void Byte(std::int16_t from, auto place) {
    if (!Present(from)) return;
    const std::uint8_t value = save.ReadByte();
    Check();
    if (ok) place(character) = value;
  }
  void Route(auto place) {
    if (!ok) return;
    if (ReadMoveRoute(save, place(character))) return;
    // A route beyond the stored form's limits is damaged data here too.
    save.MarkDamaged();
    ok = false;
  }
  void IntList(auto place) {
    if (ok) ok = ReadSaveIntList(save, place(character));
  }
  void GraphicName() {
    if (!ok) return;
    std::string name;
    ok = ReadShortString(save, name, kLongestSavedCharacterText);
    // Goes through the character's method because the record holds no graphic mode, only the name
    // it is derived from.
    if (ok) character.ChooseCharacterGraphicMode(std::move(name));
  }
};

// The drawn position of a character standing on its tile (quarter pixels).
std::int32_t RestingQuarterPixels(std::int32_t halfTiles) {
  // A half tile is g_TileSize / 2 pixels, which is g_TileSize * 2 quarter pixels. With 32-pixel
  // tiles, 3 half tiles give 3 * 32 * 2 = 192 quarter pixels, or 48 pixels. The product is formed
  // in 64 bits because a large saved position could overflow 32.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(halfTiles) * g_TileSize * 2);
}

}  // namespace

void WriteCharacterToSave(const MapCharacter& character, DataWriter& save) {
  Writer writer{character, save};
  VisitRecord(writer);
}

bool ReadCharacterFromSave(MapCharacter& character, DataBuffer& save) {
  Reader reader{character, save};
  VisitRecord(reader);
  if (!reader.ok) {
    // Reader only clears ok when a name or list is refused; marking here makes the buffer agree
    // with the false result.
    save.MarkDamaged();
    return false;
  }
  // The drawn position is not saved: a character read back stands at rest
  // on its tile instead of walking there from wherever it was drawn.
  character.drawnX = RestingQuarterPixels(character.x);
  character.drawnY = RestingQuarterPixels(character.y);
  return true;
}

void WriteHeroToSave(const Hero& hero, DataWriter& save) {
  WriteCharacterToSave(hero, save);
  save.WriteInt32(static_cast<std::int32_t>(hero.partyMembers.size()));
  for (const MapCharacter& member : hero.partyMembers) WriteCharacterToSave(member, save);
  save.WriteByte(hero.followersCopyAtOnce);
  save.WriteByte(hero.trailChanged);
  WriteSaveIntList(save, hero.trail);
}

bool ReadHeroFromSave(Hero& hero, DataBuffer& save) {
  if (!ReadCharacterFromSave(hero, save)) return false;
  std::int32_t members = 0;
  if (!ReadSaveCount(save, kSmallestCharacterRecordBytes, static_cast<std::int32_t>(kPartySlotCount),
                     members))
    return false;
  // Only ever grows the party: with 5 slots in place and a count of 3, nothing is resized, the
  // loop fills slots 0 to 2, and slots 3 and 4 keep their contents.
  if (hero.partyMembers.size() < static_cast<std::size_t>(members))
    hero.partyMembers.resize(static_cast<std::size_t>(members));
  for (std::int32_t n = 0; n < members; ++n) {
    if (!ReadCharacterFromSave(hero.partyMembers[static_cast<std::size_t>(n)], save)) return false;
  }
  const std::uint8_t copyAtOnce = save.ReadByte();
  const std::uint8_t trailChanged = save.ReadByte();
  // Both bytes wait for this test, so data that ends between them changes neither flag; the hero
  // and members read before it are already changed.
  if (save.damaged()) return false;
  hero.followersCopyAtOnce = copyAtOnce;
  hero.trailChanged = trailChanged;
  return ReadSaveIntList(save, hero.trail);
}
