// Random sequences of save blocks and fields (fixed seeds): the measuring
// pass must measure what the writing pass writes, and what is written must
// read back into objects that write the same bytes again.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "game/data/variables/save_version.h"
#include "game/save/picture_list_save.h"
#include "game/save/save_data.h"
#include "game/save/save_fields.h"
#include "game/save/system_state_save.h"

namespace {

using Random = std::mt19937;

// The generator yields 32 random bits and the cast keeps them all, so negative numbers come up as
// often as positive ones.
std::int32_t AnyInt(Random& random) { return static_cast<std::int32_t>(random()); }

std::string AnyText(Random& random, std::size_t longest) {
  // Both bounds are inclusive, so empty texts come up as well as texts of exactly `longest` bytes.
  std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), '\0');
  // Any byte but zero, which would end the text early.
  for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
  return text;
}

SystemState AnySystemState(Random& random) {
  SystemState s;
  s.reservedFlags[0] = static_cast<std::uint8_t>(random());
  s.playSeconds = AnyInt(random);
  // The remainder keeps the sign of the number divided, so this gives -39 to 39: values on both
  // sides of the 20 and 5 the test passes as FirstSpareSounds.
  s.currentBgm = AnyInt(random) % 40;
  s.currentBgs = AnyInt(random) % 40;
  s.messageWindowX = AnyInt(random);
  for (std::int16_t& v : s.screenToneAndFlash) v = static_cast<std::int16_t>(random());
  s.fogOpacity = AnyInt(random);
  s.heroShadowNumber = static_cast<std::int16_t>(random());
  s.choiceWindowFlag = static_cast<std::uint8_t>(random());
  s.windowValues[0] = AnyInt(random);
  s.partyList.resize(random() % 7);
  // Some longer than their field: the writer cuts them.
  for (std::string& name : s.partyList) name = AnyText(random, 600);
  // Never fewer than a fresh state's five: a shorter list reads back grown.
  s.partyShadowNumbers.resize(5 + random() % 4);
  for (std::int32_t& v : s.partyShadowNumbers) v = AnyInt(random);
  for (std::int32_t& v : s.keyAssignments) v = AnyInt(random);
  s.messageWrapTexts = {AnyText(random, 40), AnyText(random, 1100)};
  s.bgmName = AnyText(random, 30);
  s.bgsName = AnyText(random, 30);
  for (std::int32_t& v : s.soundValues) v = AnyInt(random);
  s.imageTexts = {AnyText(random, 10), AnyText(random, 10), AnyText(random, 10)};
  s.cursorVisible = static_cast<std::uint8_t>(random() % 2);
  s.viewOffsetY = AnyInt(random);
  s.reservedFlags2 = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  return s;
}

PictureList AnyPictureList(Random& random) {
  PictureList list;
  // Each record adds 1 to 50, so the first number lies between -2 and 47 and the numbers rise
  // strictly, without duplicates.
  std::int32_t number = -3;
  list.records.resize(random() % 6);
  for (PictureRecord& p : list.records) {
    number += 1 + static_cast<std::int32_t>(random() % 50);
    p.number = number;
    p.isString = random() % 2 == 0;
    // Kept records only: erased ones and image pictures without a file are
    // dropped by the reader.
    if (p.isString) {
      p.textBlock.text = AnyText(random, 200);
    } else {
      // The fixed prefix keeps the name from being empty when AnyText gives an empty text, since
      // the reader would drop such a record.
      p.fileName = "Picture/" + AnyText(random, 20);
    }
    p.erasing = random() % 2 == 0;
    p.anchor = static_cast<std::int16_t>(random());
    // Reaches beyond the int32 limits of about 2.1e9 either way, so doubles that no int32 can hold
    // come up too.
    p.targetX = std::uniform_real_distribution<double>(-1e10, 1e10)(random);
    p.zoomY = std::uniform_real_distribution<double>(-500, 500)(random);
    p.cornerX[2] = std::uniform_real_distribution<double>(-1e4, 1e4)(random);
    p.colour = {AnyInt(random), AnyInt(random), AnyInt(random)};
    p.extraOpacityRemaining = AnyInt(random);
    p.movieSpeed = AnyInt(random);
    p.onMap = random() % 2 == 0;
  }
  return list;
}

// One element of a sequence: a block or a single field.
using Element =
    std::variant<SystemState, PictureList, std::int16_t, float, std::string, std::vector<std::int32_t>>;

// Visitor that writes whichever alternative an Element holds. It keeps only references, so one is
// made per element inside a pass, on that pass's DataWriter.
struct Writer {
  DataWriter& save;
  const FirstSpareSounds& firstSpare;
  void operator()(const SystemState& s) { WriteSystemState(s, save, firstSpare); }
  void operator()(const PictureList& p) { WritePictureList(p, save); }
  void operator()(std::int16_t v) { WriteSaveInt16(save, v); }
  void operator()(float v) { WriteSaveFloat(save, v); }
  void operator()(const std::string& text) { WriteShortString(save, text); }
  // An int32 count, then the values: {7, 9} takes 4 + 2 * 4 = 12 bytes. Reader's overload for this
  // kind relies on the same layout.
  void operator()(const std::vector<std::int32_t>& values) {
    save.WriteInt32(static_cast<std::int32_t>(values.size()));
    for (std::int32_t v : values) save.WriteInt32(v);
  }
};

// Reads an element of the kind of `model` into a fresh one.
struct Reader {
  DataBuffer& save;
  // Once false it stays false, and the short-circuit then skips the further block, text and count
  // reads, so one check after the whole sequence is enough.
  bool ok = true;
  Element operator()(const SystemState&) {
    SystemState s;
    ok = ok && ReadSystemState(s, save);
    return s;
  }
  Element operator()(const PictureList&) {
    PictureList p;
    ok = ok && ReadPictureList(p, save);
    return p;
  }
  Element operator()(std::int16_t) { return save.ReadInt16(); }
  Element operator()(float) { return ReadSaveFloat(save); }
  Element operator()(const std::string&) {
    std::string text;
    ok = ok && ReadShortString(save, text);
    return text;
  }
  Element operator()(const std::vector<std::int32_t>&) {
    // Stays 0 when an earlier failure skips the call, and a refused count also comes back as 0, so
    // the vector below never gets a negative size.
    std::int32_t count = 0;
    ok = ok && ReadSaveCount(save, 4, 1000, count);
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::int32_t& v : values) v = save.ReadInt32();
    return values;
  }
};

Element AnyElement(Random& random) {
  switch (random() % 6) {
    case 0:
      return AnySystemState(random);
    case 1:
      return AnyPictureList(random);
    case 2:
      return static_cast<std::int16_t>(random());
    case 3:
      return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
    case 4:
      // An int16 count reaches only 32767, so texts up to 40000 bytes include some that the writer
      // has to cut.
      return AnyText(random, 40000);
    default: {
      std::vector<std::int32_t> values(random() % 20);
      for (std::int32_t& v : values) v = AnyInt(random);
      return values;
    }
  }
}

std::vector<std::uint8_t> WriteAll(const std::vector<Element>& sequence, const FirstSpareSounds& firstSpare,
                                   std::int64_t& measured) {
  std::vector<std::uint8_t> bytes;
  // No size is -1, so if no measuring pass ran, the caller's comparison with the byte count fails.
  measured = -1;
  const bool agreed = WriteSaveData(
      [&](DataWriter& save) {
        for (const Element& element : sequence) std::visit(Writer{save, firstSpare}, element);
        // Taken after the last element, so it is the size of the whole sequence. The writing pass
        // leaves it alone.
        if (save.measuring()) measured = save.position();
      },
      bytes);
  // The ASSERT macros return without a value, which a function returning a vector cannot do, hence
  // EXPECT.
  EXPECT_TRUE(agreed);
  return bytes;
}

TEST(SaveBlocksPropertyTest, MeasuredSizeIsWrittenSizeAndWritingWhatWasReadGivesTheSameBytes) {
  const std::int16_t versionBefore = g_SaveVersion;
  g_SaveVersion = kSaveFormatVersion;
  const FirstSpareSounds firstSpare{20, 5};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    // Each seed starts its own generator, so a failing seed gives the same sequence when run
    // alone.
    Random random(seed);
    std::vector<Element> sequence(random() % 8);
    for (Element& element : sequence) element = AnyElement(random);

    std::int64_t measured = 0;
    const std::vector<std::uint8_t> bytes = WriteAll(sequence, firstSpare, measured);
    ASSERT_EQ(measured, static_cast<std::int64_t>(bytes.size())) << "seed " << seed;

    DataBuffer buffer;
    buffer.Assign(bytes);
    Reader reader{buffer};
    std::vector<Element> read;
    // The bytes of a plain field do not tell its kind, so the original sequence names the kind to
    // read next. Passing the one `reader` as an lvalue carries its `ok` from element to element.
    for (const Element& element : sequence) read.push_back(std::visit(reader, element));
    ASSERT_TRUE(reader.ok && !buffer.damaged()) << "seed " << seed;
    // Catches a reader that takes fewer bytes than its writer wrote without any read failing.
    ASSERT_EQ(buffer.remaining(), 0) << "seed " << seed;
    std::int64_t measuredAgain = 0;
    // Bytes are compared, not objects: a text cut by the first writing differs from its original,
    // but must not change again in the second.
    ASSERT_EQ(WriteAll(read, firstSpare, measuredAgain), bytes) << "seed " << seed;
  }
  g_SaveVersion = versionBefore;
}

}  // namespace
