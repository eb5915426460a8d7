// Places where one part of the pictures has to agree with another: a move
// into a range and the queued commands, the mouse test of a turned text and
// its drawing, the test play's list and the kind a picture draws as, the
// edges at extreme zooms and the integer range, and a save's effect fields
// and what the effect commands can set. One scenario per row.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/app/lists/picture_list_facts.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_effects.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_show.h"
#include "game/pictures/picture_update.h"
#include "game/save/picture_list_save.h"
#include "game/shell/state/game_input.h"
#include "tests/game/pictures/picture_fixture.h"

namespace {

using picture_test::PictureTest;

constexpr std::int32_t kLargestInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSmallestInt = std::numeric_limits<std::int32_t>::min();

// The scenarios are public: the test's table names them.
class PictureConsistencyTest : public PictureTest {
 public:
  PictureConsistencyTest() : savedVersion_(g_SaveVersion) {}
  ~PictureConsistencyTest() override { g_SaveVersion = savedVersion_; }

  static std::vector<std::int32_t> ListedNumbers() {
    std::vector<std::int32_t> numbers;
    for (const PictureRecord& r : g_PictureList.records) numbers.push_back(r.number);
    return numbers;
  }

  // A move of picture 3 into 10..11 while a show waits on 3: the copies
  // take the queue along, and number 3 is left empty for good.
  void AMoveIntoARangeTakesTheQueueAlong() {
    g_PictureCommandBuilders = GamePictureCommandBuilders();
    WriteImage("b.png", 4, 4, [](int, int) { return 0xFFFFFFu; });
    ShowImage(3, "b.png", 0, 0);
    PictureShowParameters show;
    show.name = "b.png";
    show.delay = 2;
    ShowPictures(3, 3, show);
    ApplyPictureEffect(10, 11, kPictureMoveToRange, 3, 0, 0, 0);
    for (const std::int32_t n : {10, 11}) {
      const PictureRecord& copy = g_PictureList.records.at(g_PictureList.FindPictureIndex(n));
      EXPECT_EQ(copy.delayedCommands.size(), 1u) << n;
      EXPECT_EQ(copy.pendingNames.size(), 1u) << n;
    }
    for (int frame = 0; frame < 4; ++frame) UpdatePictures();
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{10, 11}));
  }

  // "Hi" turned a quarter is hit where it is drawn: the drawing turns the
  // text about its origin.
  void ATurnedTextIsHitWhereItIsDrawn() {
    PictureShowParameters text;
    text.name = "Hi";
    text.x = 300;
    text.y = 200;
    text.angle = 900;
    ShowStringPictures(1, 1, text);
    PictureRecord& p = g_PictureList.records.at(0);
    p.textBlock.typingProgress = 1000000.0;
    ClearScreen();
    DrawPicturesInRange(0);
    int drawn = 0;
    int hits = 0;
    for (int y = 0; y < window_test::kScreenHeight; ++y) {
      for (int x = 0; x < window_test::kScreenWidth; ++x) {
        if (Pixel(x, y) == 0) continue;
        ++drawn;
        g_GameInput.mouseX = x;
        g_GameInput.mouseY = y;
        hits += GetPictureInfo(1, 8);
      }
    }
    ASSERT_GT(drawn, 20);
    // The outline test truncates its distances: a pixel at the very edge
    // may be missed, the text's body may not.
    EXPECT_GE(hits * 10, drawn * 9) << hits << " of " << drawn;
  }

  // A text or a window shown over a four-corner picture keeps the corner
  // flag, yet the list gives its position and size, not corners.
  void TheListTellsAPictureByWhatItDraws() {
    for (const bool text : {true, false}) {
      SCOPED_TRACE(text ? "text" : "window");
      PictureRecord record = ConstructPictureRecord(4);
      record.freeTransform = true;
      record.cornerX = record.previousCornerX = {10, 90, 10, 90};
      record.cornerY = record.previousCornerY = {10, 10, 90, 90};
      record.isString = text;
      record.isSized = !text;
      record.targetX = record.previousX = 40;
      record.targetY = record.previousY = 30;
      const PictureListFacts facts = PictureListFactsOf(record);
      EXPECT_FALSE(facts.freeTransform);
      EXPECT_EQ(facts.source, text ? PictureSource::kString : PictureSource::kWindow);
      EXPECT_EQ(facts.x, 40);
      EXPECT_EQ(facts.y, 30);
    }
  }

  // Zooms at the top of the 32-bit range put the far edges beyond it: they
  // stop at its ends, each the right one.
  void ExtremeZoomsStopTheEdgesAtTheIntegerEnds() {
    WriteImage("wide.png", 200, 4, [](int, int) { return 0xFFFFFFu; });
    PictureRecord& plain = ShowImage(1, "wide.png", 100, 50);
    plain.zoomX = plain.previousZoomX = kLargestInt;
    DrawPicture(plain, false);
    EXPECT_EQ(plain.drawnX1, 100);
    EXPECT_EQ(plain.drawnX2, kLargestInt);

    PictureRecord& turned = ShowImage(2, "wide.png", 100, 50);
    turned.zoomX = turned.previousZoomX = kLargestInt;
    turned.angle = turned.previousAngle = 450;
    DrawPicture(turned, false);
    EXPECT_EQ(turned.drawnX1, 100);
    EXPECT_EQ(turned.drawnX2, kLargestInt);

    PictureRecord& corners = ShowImage(3, "wide.png", 0, 0);
    corners.freeTransform = true;
    corners.cornerX = corners.previousCornerX = {0, 400, 0, 400};
    corners.cornerY = corners.previousCornerY = {100, 100, 104, 104};
    corners.zoomX = corners.previousZoomX = kLargestInt;
    DrawPicture(corners, false);
    EXPECT_EQ(corners.drawnX1, kSmallestInt);
    EXPECT_EQ(corners.drawnX2, kLargestInt);
  }

  // A save holding effect values the commands never set (channels past
  // 200, a swell period whose double overflows) loads them clamped.
  void ASaveCannotSetWhatTheEffectCommandsCannot() {
    PictureRecord saved = ConstructPictureRecord(5);
    saved.fileName = "a.png";
    saved.tone = 0x00FFFFFF;
    saved.previousTone = -1;
    saved.blinkColour = 0x7FC80AFF;
    saved.breathPeriod = kLargestInt;
    saved.breathPhase = kSmallestInt;
    PictureList pictures;
    pictures.records = {saved};
    DataWriter writer;
    WritePictureList(pictures, writer);
    g_SaveVersion = kSaveFormatVersion;
    DataBuffer buffer;
    buffer.Assign(writer.bytes());
    PictureList loaded;
    ASSERT_TRUE(ReadPictureList(loaded, buffer));
    ASSERT_EQ(loaded.records.size(), 1u);
    const PictureRecord& p = loaded.records[0];
    EXPECT_EQ(p.tone, 0xC8C8C8);
    EXPECT_EQ(p.previousTone, 0xC8C8C8);
    EXPECT_EQ(p.blinkColour, 0xC80AC8);
    EXPECT_EQ(p.breathPeriod, kLargestInt / 2);
    EXPECT_EQ(p.breathPhase, -(kLargestInt / 2) * 2);
  }

 private:
  std::int16_t savedVersion_;
};

TEST_F(PictureConsistencyTest, EachPartAgreesWithTheOthers) {
  const struct {
    const char* name;
    std::function<void(PictureConsistencyTest&)> run;
  } scenarios[] = {
      {"a move into a range takes the queue along",
       &PictureConsistencyTest::AMoveIntoARangeTakesTheQueueAlong},
      {"a turned text is hit where it is drawn", &PictureConsistencyTest::ATurnedTextIsHitWhereItIsDrawn},
      {"the list tells a picture by what it draws",
       &PictureConsistencyTest::TheListTellsAPictureByWhatItDraws},
      {"extreme zooms stop the edges at the integer ends",
       &PictureConsistencyTest::ExtremeZoomsStopTheEdgesAtTheIntegerEnds},
      {"a save cannot set what the effect commands cannot",
       &PictureConsistencyTest::ASaveCannotSetWhatTheEffectCommandsCannot},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    ClearPictureList(g_PictureList, true);
    scenario.run(*this);
  }
}

}  // namespace
