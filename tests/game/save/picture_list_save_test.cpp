// The picture list in save data: the current layout against an encoder
// written here from the record's field table, older layouts, dropped
// records and damaged blocks.

#include "game/save/picture_list_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/save_version.h"
#include "tests/game/save/saved_colour_codes.h"
#include "tests/support/byte_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ByteBuilder;

using save_test::kCurrentCode;
using save_test::kOldCode;

// The reader picks the record layout from the global g_SaveVersion, which the tests below
// overwrite. The value found before each test is kept here and put back afterwards, so a test that
// reads an old layout can't change what later tests in the same process see.
class PictureListSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { versionBefore_ = g_SaveVersion; }
  void TearDown() override { g_SaveVersion = versionBefore_; }

 private:
  std::int16_t versionBefore_ = 0;
};

// A record whose every saved field differs from a fresh record's.
PictureRecord SamplePicture(std::int32_t number, bool isString) {
  // The plain int32 fields get consecutive values starting at number * 1000, so two fields swapped
  // in the writer or reader show up as a mismatch. For number 5 the loop below begins with tone at
  // 5000 and reaches toneRemaining with 5002. Different numbers also give different ranges, which
  // tells records apart. A field added to the record's int32 fields should be added to this loop
  // too.
  PictureRecord p;
  std::int32_t next = number * 1000;
  const auto value = [&next] { return next++; };
  p.number = number;
  p.erasing = true;
  p.anchor = 3;
  p.isString = isString;
  // The two flags are opposites, so a list with one text and one image sample covers both values
  // of each.
  p.isSized = !isString;
  p.textBlock.text = isString ? "text" + kCurrentCode : "";
  p.fileName = isString ? "" : "Picture/a.png";
  // Positions, zooms and corners are doubles in memory but int32 in the save. The fractions here
  // make the cut visible: 12.75 is saved as 12, and -7.5 as -7, not -8.
  p.targetX = 12.75;
  p.targetY = -7.5;
  p.sizedWidth = 4;
  p.sizedHeight = 2;
  p.pattern = 3;
  p.opacity = 200;
  p.blendIndex = 2;
  p.remainingFrames = 30;
  p.totalFrames = 60;
  p.zoomX = 150.9;
  p.zoomY = 50;
  p.angle = 900;
  p.colour = {1, 2, 3};
  p.previousColour = {-4, -5, -6};
  for (std::int32_t* f : {&p.tone,
                          &p.previousTone,
                          &p.toneRemaining,
                          &p.toneTotal,
                          &p.shiftX,
                          &p.shiftY,
                          &p.previousShiftX,
                          &p.previousShiftY,
                          &p.shiftRemaining,
                          &p.shiftTotal,
                          &p.focusX,
                          &p.previousFocusX,
                          &p.focusY,
                          &p.previousFocusY,
                          &p.focusRemaining,
                          &p.focusTotal,
                          &p.focusZoom,
                          &p.previousFocusZoom,
                          &p.blinkColour,
                          &p.blinkPeriod,
                          &p.blinkPhase,
                          &p.blinkMode,
                          &p.breathX,
                          &p.breathY,
                          &p.breathPhase,
                          &p.breathPeriod,
                          &p.breathPause,
                          &p.animFirst,
                          &p.animLast,
                          &p.animCounter,
                          &p.animInterval,
                          &p.animMode,
                          &p.animPattern,
                          &p.shownByOrigin.mapEvent,
                          &p.shownByOrigin.commonEvent,
                          &p.shownByOrigin.line,
                          &p.movedByOrigin.mapEvent,
                          &p.movedByOrigin.commonEvent,
                          &p.movedByOrigin.line,
                          &p.shapeKind,
                          &p.shapeParameter,
                          &p.shapeFill,
                          &p.localShiftX,
                          &p.previousLocalShiftX,
                          &p.localShiftY,
                          &p.previousLocalShiftY,
                          &p.localShiftTotal,
                          &p.localShiftRemaining,
                          &p.extraZoomX,
                          &p.previousExtraZoomX,
                          &p.extraZoomY,
                          &p.previousExtraZoomY,
                          &p.extraZoomTotal,
                          &p.extraZoomRemaining,
                          &p.extraAngle,
                          &p.previousExtraAngle,
                          &p.extraAngleTotal,
                          &p.extraAngleRemaining,
                          &p.pixelFilter,
                          &p.extraOpacity,
                          &p.previousExtraOpacity,
                          &p.extraOpacityTotal,
                          &p.extraOpacityRemaining,
                          &p.movieFrame,
                          &p.moviePlaying,
                          &p.movieLoop,
                          &p.movieVolume,
                          &p.movieSpeed})
    *f = value();
  // Packed colours the effects can set: every channel within 0..200.
  p.tone = 0x102030;
  // These assignments have to follow the loop, which has already put counter values in the same
  // fields. A counter value would break the range: 1000 is 0x0003E8, whose low channel is 232. As
  // a result the packed colours are the same in every sample, whatever its number.
  p.previousTone = 0x405060;
  p.blinkColour = 0x708090;
  p.onMap = true;
  p.tileEdges = true;
  p.freeTransform = true;
  p.cornerX = {1.5, -2.5, 3, 4};
  p.cornerY = {5, 6, 7, 8.99};
  // The map of each origin has no place in the saved record. Setting it to something other than -1
  // lets the round trip show that it is lost.
  p.shownByOrigin.map = 9;
  p.movedByOrigin.map = 10;
  return p;
}

std::int32_t Cut(double value) { return static_cast<std::int32_t>(value); }

// The record as a save of `version` holds it, from the field table.
void AppendReferencePicture(ByteBuilder& b, const PictureRecord& p, std::int16_t version,
                            const std::string& text) {
  // The int16 count includes the closing zero. "Picture/a.png" has 13 characters, so it is laid
  // out as the count 14, the 13 characters and a zero, 16 bytes altogether.
  const auto shortText = [&b](const std::string& t) {
    b.I16(static_cast<std::int16_t>(t.size() + 1)).Raw(t).U8(0);
  };
  // These six fields take 4 + 1 + 1 + 2 + 1 + 1 = 10 bytes. WithFileNameCount relies on that sum
  // to find the name's count, so a change here must be carried over there.
  b.I32(p.number).U8(p.erasing).U8(p.erased).I16(p.anchor).U8(p.isString).U8(p.isSized);
  // A text picture has one string more than an image picture, so records differ in length even
  // within one version. The text comes from the parameter and not from p, which lets an old layout
  // carry the old form of the codes while p keeps the current one.
  if (p.isString) shortText(text);
  shortText(p.fileName);
  b.I32(Cut(p.targetX))
      .I32(Cut(p.targetY))
      .I32(p.sizedWidth)
      .I32(p.sizedHeight)
      .I32(p.pattern)
      .I32(p.opacity);
  b.I32(p.blendIndex)
      .I32(p.remainingFrames)
      .I32(p.totalFrames)
      .I32(Cut(p.zoomX))
      .I32(Cut(p.zoomY))
      .I32(p.angle);
  for (std::int32_t v : p.colour) b.I32(v);
  for (std::int32_t v : p.previousColour) b.I32(v);
  // From here on the record grows by version. The groups add up: a save of 117 holds those of 105,
  // 107, 114, 115, 116 and 117 in this order and ends after the origins. Each group must stay
  // behind the older ones, or the layouts of earlier versions would shift.
  if (version >= 105) {
    b.I32(p.tone).I32(p.previousTone).I32(p.toneRemaining).I32(p.toneTotal);
    b.I32(p.shiftX).I32(p.shiftY).I32(p.previousShiftX).I32(p.previousShiftY).I32(p.shiftRemaining);
    b.I32(p.shiftTotal);
    b.I32(p.focusX).I32(p.previousFocusX).I32(p.focusY).I32(p.previousFocusY).I32(p.focusRemaining);
    b.I32(p.focusTotal).I32(p.focusZoom).I32(p.previousFocusZoom);
  }
  if (version >= 107) b.U8(p.onMap);
  if (version >= 114) {
    b.U8(p.tileEdges).U8(p.freeTransform);
    for (double v : p.cornerX) b.I32(Cut(v));
    for (double v : p.cornerY) b.I32(Cut(v));
  }
  if (version >= 115) b.I32(p.blinkColour).I32(p.blinkPeriod).I32(p.blinkPhase).I32(p.blinkMode);
  if (version >= 116)
    b.I32(p.breathX).I32(p.breathY).I32(p.breathPhase).I32(p.breathPeriod).I32(p.breathPause);
  if (version >= 117) {
    b.I32(p.animFirst)
        .I32(p.animLast)
        .I32(p.animCounter)
        .I32(p.animInterval)
        .I32(p.animMode)
        .I32(p.animPattern);
    // Three of the origin's fields are saved; its map is left out.
    b.I32(p.shownByOrigin.mapEvent).I32(p.shownByOrigin.commonEvent).I32(p.shownByOrigin.line);
    b.I32(p.movedByOrigin.mapEvent).I32(p.movedByOrigin.commonEvent).I32(p.movedByOrigin.line);
  }
  if (version >= 118) b.I32(p.shapeKind).I32(p.shapeParameter).I32(p.shapeFill);
  if (version >= 129) {
    b.I32(p.localShiftX).I32(p.previousLocalShiftX).I32(p.localShiftY).I32(p.previousLocalShiftY);
    b.I32(p.localShiftTotal).I32(p.localShiftRemaining);
    b.I32(p.extraZoomX).I32(p.previousExtraZoomX).I32(p.extraZoomY).I32(p.previousExtraZoomY);
    b.I32(p.extraZoomTotal).I32(p.extraZoomRemaining);
    b.I32(p.extraAngle).I32(p.previousExtraAngle).I32(p.extraAngleTotal).I32(p.extraAngleRemaining);
    b.I32(p.pixelFilter);
    b.I32(p.extraOpacity).I32(p.previousExtraOpacity).I32(p.extraOpacityTotal).I32(p.extraOpacityRemaining);
  }
  if (version >= 135)
    b.I32(p.movieFrame).I32(p.moviePlaying).I32(p.movieLoop).I32(p.movieVolume).I32(p.movieSpeed);
}

Bytes ReferenceList(const std::vector<PictureRecord>& records, std::int16_t version,
                    const std::string& codes) {
  // The records follow the int16 count directly, with no length of their own, so a reader finds
  // the next record only by reading the current one exactly to its end.
  ByteBuilder b;
  b.I16(static_cast<std::int16_t>(records.size()));
  for (const PictureRecord& p : records) AppendReferencePicture(b, p, version, "text" + codes);
  return b.bytes();
}

Bytes WrittenPictures(const PictureList& pictures) {
  DataWriter save;
  WritePictureList(pictures, save);
  return save.bytes();
}

// The caller owns the buffer so that it can still ask for the position, the remaining bytes and
// the damaged flag once the read is over.
bool ReadPictures(PictureList& pictures, const Bytes& bytes, DataBuffer& buffer) {
  buffer.Assign(bytes);
  return ReadPictureList(pictures, buffer);
}

TEST_F(PictureListSaveTest, WritesEveryRecordFieldByField) {
  PictureList pictures;
  pictures.records = {SamplePicture(-2, false), SamplePicture(5, true)};
  // An erased record is still written in full. Dropping it is the reader's work, as a later test
  // shows.
  pictures.records[0].erased = true;
  EXPECT_EQ(WrittenPictures(pictures), ReferenceList(pictures.records, kSaveFormatVersion, kCurrentCode));
}

TEST_F(PictureListSaveTest, RoundTripsTheCurrentLayout) {
  PictureList saved;
  saved.records = {SamplePicture(-2, false), SamplePicture(1, true), SamplePicture(70, false)};
  // Writing cuts the doubles, so the expected values are cut first; otherwise the comparison below
  // would set a loaded 12 against 12.75. zoomY needs no such step because the sample's 50 is
  // already whole.
  for (PictureRecord& p : saved.records) {
    p.targetX = static_cast<std::int32_t>(p.targetX);
    p.targetY = static_cast<std::int32_t>(p.targetY);
    p.zoomX = static_cast<std::int32_t>(p.zoomX);
    for (double& v : p.cornerX) v = static_cast<std::int32_t>(v);
    for (double& v : p.cornerY) v = static_cast<std::int32_t>(v);
  }
  g_SaveVersion = kSaveFormatVersion;
  const Bytes bytes = WrittenPictures(saved);
  PictureList loaded;
  DataBuffer buffer;
  ASSERT_TRUE(ReadPictures(loaded, bytes, buffer));
  EXPECT_EQ(buffer.remaining(), 0);
  ASSERT_EQ(loaded.records.size(), 3u);
  // Writing the loaded list again compares all saved fields at once, including those with no check
  // of their own below.
  EXPECT_EQ(WrittenPictures(loaded), bytes);
  for (std::size_t i = 0; i < 3; ++i) {
    const PictureRecord& p = loaded.records[i];
    EXPECT_EQ(p.targetX, saved.records[i].targetX);
    EXPECT_EQ(p.cornerY, saved.records[i].cornerY);
    EXPECT_EQ(p.textBlock.text, saved.records[i].textBlock.text);
    // Not kept: the map of the processing points, the start values, the
    // images; movies are applied again.
    EXPECT_EQ(p.shownByOrigin.map, -1);
    EXPECT_EQ(p.movedByOrigin.map, -1);
    EXPECT_EQ(p.previousX, 0.0);
    EXPECT_EQ(p.previousZoomX, 100.0);
    EXPECT_TRUE(p.empty);
    EXPECT_EQ(p.movieRestart, 1);
  }
}

TEST_F(PictureListSaveTest, ErasedPicturesAndImagePicturesWithoutAFileAreDropped) {
  PictureList saved;
  saved.records = {SamplePicture(1, false), SamplePicture(2, false), SamplePicture(3, true),
                   SamplePicture(4, false)};
  saved.records[0].erased = true;
  saved.records[1].fileName = "";
  saved.records[2].erased = false;
  g_SaveVersion = kSaveFormatVersion;
  PictureList loaded;
  DataBuffer buffer;
  // Records 1 and 2 are dropped, but their bytes must still be read to the end, or 3 and 4 would
  // start at the wrong place. The text picture stays because the rule about a missing file
  // concerns image pictures only.
  ASSERT_TRUE(ReadPictures(loaded, WrittenPictures(saved), buffer));
  ASSERT_EQ(loaded.records.size(), 2u);
  EXPECT_EQ(loaded.records[0].number, 3);
  EXPECT_EQ(loaded.records[1].number, 4);
}

struct PictureListVersionCase {
  std::int16_t version;
};

// Deriving from the fixture puts g_SaveVersion back after each version.
class PictureListVersionTest : public PictureListSaveTest,
                               public ::testing::WithParamInterface<PictureListVersionCase> {};

TEST_P(PictureListVersionTest, ReadsTheLayoutOfItsVersion) {
  const std::int16_t version = GetParam().version;
  const std::vector<PictureRecord> saved = {SamplePicture(1, true), SamplePicture(8, false)};
  // Saves below 125 hold the text codes in their old form. The reader converts them, so the text
  // expected further down has the current form for every version.
  const std::string codes = version < 125 ? kOldCode : kCurrentCode;
  g_SaveVersion = version;
  PictureList loaded;
  DataBuffer buffer;
  ASSERT_TRUE(ReadPictures(loaded, ReferenceList(saved, version, codes), buffer));
  EXPECT_EQ(buffer.remaining(), 0);
  ASSERT_EQ(loaded.records.size(), 2u);
  // Supplies the expected values for fields that a version's layout lacks: the loaded record must
  // keep its defaults there.
  const PictureRecord fresh;
  const PictureRecord& text = loaded.records[0];
  const PictureRecord& movie = loaded.records[1];
  EXPECT_EQ(text.textBlock.text, "text" + kCurrentCode);
  EXPECT_EQ(movie.angle, saved[1].angle);
  EXPECT_EQ(movie.tone, version >= 105 ? saved[1].tone : fresh.tone);
  EXPECT_EQ(movie.focusZoom, version >= 105 ? saved[1].focusZoom : fresh.focusZoom);
  EXPECT_EQ(movie.onMap, version >= 107);
  EXPECT_EQ(movie.shapeKind, version >= 118 ? saved[1].shapeKind : fresh.shapeKind);
  EXPECT_EQ(movie.extraZoomX, version >= 129 ? saved[1].extraZoomX : fresh.extraZoomX);
  EXPECT_EQ(movie.movieFrame, version >= 135 ? saved[1].movieFrame : fresh.movieFrame);
  // A movie is marked for restarting only when the save held its state, so 134 gives 0 and 135
  // gives 1.
  EXPECT_EQ(movie.movieRestart, version >= 135 ? 1 : 0);
}

// 104 is the last layout before the first added group. 124 and 125 lie on either side of the
// change in text codes, 134 and 135 on either side of the movie fields. The name function yields
// names such as Version104, since GoogleTest wants letters and digits there.
INSTANTIATE_TEST_SUITE_P(Versions, PictureListVersionTest,
                         ::testing::Values(PictureListVersionCase{104}, PictureListVersionCase{117},
                                           PictureListVersionCase{124}, PictureListVersionCase{125},
                                           PictureListVersionCase{134}, PictureListVersionCase{135},
                                           PictureListVersionCase{136}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.version); });

TEST_F(PictureListSaveTest, ANegativeCountEndsTheBlockWithoutAnOverrun) {
  PictureList pictures;
  pictures.records = {SamplePicture(1, false)};
  // The filler gives a reader that ignored the sign plenty of bytes to run on into. The read must
  // stop after the 2 bytes of the count, return false without marking the buffer damaged, and
  // leave the list as it was.
  const Bytes bytes = ByteBuilder().I16(-1).Fill(4000, 0x41).bytes();
  DataBuffer buffer;
  EXPECT_FALSE(ReadPictures(pictures, bytes, buffer));
  EXPECT_FALSE(buffer.damaged());
  EXPECT_EQ(buffer.position(), 2);
  ASSERT_EQ(pictures.records.size(), 1u);
  EXPECT_EQ(pictures.records[0].number, 1);
}

struct PictureListDamage {
  const char* name;
  Bytes bytes;
};

class PictureListDamageTest : public PictureListSaveTest,
                              public ::testing::WithParamInterface<PictureListDamage> {};

TEST_P(PictureListDamageTest, IsRefusedWithTheListUntouched) {
  g_SaveVersion = kSaveFormatVersion;
  PictureList pictures;
  pictures.records = {SamplePicture(1, false)};
  // The list is compared through its written bytes. In some cases the first record is intact and
  // the fault comes later, so the reader may not change the list until the whole block has been
  // accepted.
  const Bytes before = WrittenPictures(pictures);
  DataBuffer buffer;
  EXPECT_FALSE(ReadPictures(pictures, GetParam().bytes, buffer));
  EXPECT_TRUE(buffer.damaged());
  EXPECT_LE(buffer.position(), buffer.size());
  EXPECT_EQ(WrittenPictures(pictures), before);
}

Bytes TwoRecords(std::int32_t first, std::int32_t second) {
  return ReferenceList({SamplePicture(first, false), SamplePicture(second, false)}, kSaveFormatVersion, "");
}

Bytes WithFileNameCount(std::int16_t count) {
  // The file name's count follows the six leading fields of the first record.
  Bytes bytes = ReferenceList({SamplePicture(1, false)}, kSaveFormatVersion, "");
  // The count sits behind the list's 2-byte count and the 10 bytes of leading fields, which holds
  // only because an image picture has no text in between. The low byte goes first: -3 is 0xFFFD
  // and is stored as FD FF, 32000 is 0x7D00 and is stored as 00 7D.
  bytes[2 + 10] = static_cast<std::uint8_t>(count);
  bytes[2 + 11] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(count) >> 8);
  return bytes;
}

Bytes CutShort() {
  // The first record is whole and the second lacks just its last byte, so the fault appears only
  // at the very end of the block.
  Bytes bytes = TwoRecords(1, 2);
  bytes.pop_back();
  return bytes;
}

// CountCutShort has one byte where the count needs two. MoreRecordsThanTheDataHolds announces
// 32767 records with 100 bytes behind them. NumbersOutOfOrder is well formed byte for byte, but 4
// after 5 breaks the rule that picture numbers rise through the list.
INSTANTIATE_TEST_SUITE_P(Blocks, PictureListDamageTest,
                         ::testing::Values(PictureListDamage{"CountCutShort", {5}},
                                           PictureListDamage{"MoreRecordsThanTheDataHolds",
                                                             ByteBuilder().I16(32767).Fill(100, 0).bytes()},
                                           PictureListDamage{"LastRecordCutShort", CutShort()},
                                           PictureListDamage{"FileNameNegative", WithFileNameCount(-3)},
                                           PictureListDamage{"FileNamePastTheEnd", WithFileNameCount(32000)},
                                           PictureListDamage{"NumbersOutOfOrder", TwoRecords(5, 4)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureListSaveTest, MarkPictureFileUsedFinishesAnErase) {
  // The sample is already erasing but not yet erased, the state this call completes. The empty
  // flag and both handles are set to the opposite of the expected result first, so the checks
  // can't pass on default values.
  PictureRecord p = SamplePicture(3, false);
  p.empty = false;
  p.imageHandle = 77;
  p.previousImageHandle = 78;
  MarkPictureFileUsed(p);
  EXPECT_TRUE(p.erased);
  EXPECT_TRUE(p.empty);
  EXPECT_EQ(p.imageHandle, 0);
  EXPECT_EQ(p.previousImageHandle, 0);
}

}  // namespace
