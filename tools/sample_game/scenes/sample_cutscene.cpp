#include "tools/sample_game/scenes/sample_cutscene.h"

#include <cstdlib>

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// The picture command's word: the operation (0 show, 1 move, 2 erase), the
// anchor in bits 12-15 (1 the centre) and bit 24, a range of numbers.
constexpr std::int32_t kShow = 0x00;
constexpr std::int32_t kMove = 0x01;
constexpr std::int32_t kCentred = 1 << 12;
constexpr std::int32_t kRange = 1 << 24;
constexpr std::int32_t kUnchanged = 0x646464;

// The sparks: over the map and its characters, under the other pictures.
constexpr std::int32_t kFirstSpark = 10;
constexpr std::int32_t kLastSpark = 12;
constexpr std::int32_t kCentreX = 320;
constexpr std::int32_t kCentreY = 110;
// Twice their drawn size.
constexpr std::int32_t kZoom = 200;

// The screen tone's short form packs red, green and blue percentages into
// bits 0-7, 8-15 and 16-23.
constexpr std::int32_t Tone(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red | green << 8 | blue << 16;
}
// The effect command on pictures: target 0, the effect number from bit 4.
constexpr std::int32_t kPictureFlash = 0 << 4;

constexpr std::int32_t kFadeInFrames = 20;
constexpr std::int32_t kQuickFrames = 20;
constexpr std::int32_t kSlowFrames = 30;
constexpr std::int32_t kEraseDelay = 60;
constexpr std::int32_t kEraseFrames = 30;

// A move of one spark: picture, frames, x, y, delay; its pattern, opacity,
// zoom, angle and colour those it was shown with.
EventCommand MoveSpark(std::int32_t picture, std::int32_t frames, std::int32_t x, std::int32_t y,
                       std::int32_t delay) {
  return Command({CmdPicture, kMove, picture, frames, 0, 0, 1, 255, x, y, kZoom, 0, 0, kUnchanged, delay}, 0);
}

struct Point {
  std::int32_t x;
  std::int32_t y;
};

}  // namespace

MapEventData CutsceneSpot(std::int32_t id) {
  MapEventData event(id);
  event.name = "Cutscene";
  // A step left of the start and one down, off the path and the row the
  // other walks of the sample take.
  event.x = kStartX - 1;
  event.y = kStartY + 1;
  EventPage page;
  page.conditions.trigger = kTriggerHeroTouch;
  page.commands = {
      Command({CmdScreenTone, Tone(70, 80, 120), 30}, 0),
      // One show over the whole range: three sparks on one spot.
      Command({CmdPicture, kShow | kCentred | kRange, kFirstSpark, kFadeInFrames, 1, 1, 1, 255, kCentreX,
               kCentreY, 100, 0, 0, kUnchanged, 0, kLastSpark},
              0, {kSparkPictureFile}),
  };
  // Each spark covers four fifths of its way quickly and the rest slowly,
  // the slow part queued to start as the quick one ends.
  const Point targets[] = {{150, 90}, {320, 40}, {490, 90}};
  for (std::int32_t i = 0; i < 3; ++i) {
    const Point& to = targets[i];
    const std::int32_t quickX = kCentreX + (to.x - kCentreX) * 4 / 5;
    const std::int32_t quickY = kCentreY + (to.y - kCentreY) * 4 / 5;
    page.commands.push_back(MoveSpark(kFirstSpark + i, kQuickFrames, quickX, quickY, 0));
    page.commands.push_back(MoveSpark(kFirstSpark + i, kSlowFrames, to.x, to.y, kQuickFrames));
  }
  // Erased a while after they have come to rest: fade frames in 3, delay
  // in 4, the range's end in 6.
  page.commands.push_back(
      Command({CmdPicture, kErasePicture | kRange, kFirstSpark, kEraseFrames, kEraseDelay, 0, kLastSpark}, 0));
  page.commands.push_back(Command({CmdWait, kQuickFrames + kSlowFrames}, 0));
  // A warm flash on the sparks as they settle: frames, the range, then
  // red, green and blue intensities.
  page.commands.push_back(Command({CmdEffect, kPictureFlash, 30, kFirstSpark, kLastSpark, 200, 160, 0}, 0));
  page.commands.push_back(Command({CmdWait, kEraseDelay + kEraseFrames - kQuickFrames - kSlowFrames}, 0));
  page.commands.push_back(Command({CmdScreenTone, Tone(100, 100, 100), 30}, 0));
  page.commands.push_back(Command({CmdEndOfList}, 0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

Canvas DrawSparkPicture() {
  Canvas spark(32, 32);
  spark.FillCircle(16, 16, 12, Rgba{255, 240, 180, 60});
  // A four-pointed star: long thin diamonds across and down, a bright core.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = std::abs(x - 16);
      const int dy = std::abs(y - 16);
      if (dx * 5 + dy <= 15 || dy * 5 + dx <= 15) spark.Put(x, y, Rgba{255, 250, 200});
    }
  }
  spark.FillCircle(16, 16, 3, Rgba{255, 255, 255});
  return spark;
}

std::vector<GameFile> CutsceneFiles(const std::string& dataFolder) {
  return {{dataFolder + kSparkPictureFile, EncodePng(DrawSparkPicture())}};
}

}  // namespace sample_game
