// Pictures that follow a looping map wrap around it on the game screen: a
// 320 x 240 game shown at zoom 1 and 2, on maps narrower than the game
// screen and wider than it (but narrower than the zoom-2 window), with an
// image, a four-corner picture and a text picture placed off each edge.
// Where each one lands and the position it reports are checked against the
// wrap rule written out on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game/data/files/game_info.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_show.h"
#include "tests/game/pictures/picture_fixture.h"

namespace {

using picture_test::PictureTest;

constexpr std::int32_t kGameWidth = 320;
constexpr std::int32_t kGameHeight = 240;
constexpr std::int32_t kTile = 16;
constexpr std::int32_t kImageWidth = 8;
constexpr std::int32_t kImageHeight = 6;
constexpr std::uint32_t kColour = 0x40C080;
// The map is scrolled by this many pixels on both axes.
constexpr std::int32_t kScroll = 8;

enum class Kind { kImage, kCorners, kText };

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kImage:
      return "image";
    case Kind::kCorners:
      return "corners";
    case Kind::kText:
      return "text";
  }
  return "";
}

// The wrap rule: margin = (screen - length) / 2, 0 when negative; two
// rounds of adding the length below -margin and taking it off beyond the
// screen.
std::int64_t Wrapped(std::int64_t at, std::int64_t length, std::int64_t screen) {
  const std::int64_t margin = std::max<std::int64_t>(0, (screen - length) / 2);
  for (int round = 0; round < 2; ++round) {
    if (at < -margin) {
      at += length;
    } else if (at > screen) {
      at -= length;
    }
  }
  return at;
}

class PictureZoomedMapWrapTest : public PictureTest {
 protected:
  void SetUpScreen(std::int32_t zoom, std::int32_t mapColumns, std::int32_t mapRows) {
    g_GameInfo.shortValues[kGameValueScreenWidth] = kGameWidth;
    g_GameInfo.shortValues[kGameValueScreenHeight] = kGameHeight;
    g_ScreenZoom = zoom;
    g_ScreenWidth = kGameWidth * zoom;
    g_ScreenHeight = kGameHeight * zoom;
    g_TileSize = kTile;
    g_CurrentMap.mapData.layers[0] = MapLayer(mapColumns, mapRows);
    g_CurrentMap.loopX = 1;
    g_CurrentMap.loopY = 1;
    g_CurrentMap.scrollX = 0;
    g_CurrentMap.scrollY = 0;
  }

  // Shows picture 1 following the map with its top left at (x, y) on the
  // screen once the map is scrolled by kScroll.
  static PictureRecord& Show(Kind kind, std::int32_t x, std::int32_t y) {
    ClearPictureList(g_PictureList, false);
    g_CurrentMap.scrollX = 0;
    g_CurrentMap.scrollY = 0;
    PictureShowParameters s;
    s.blendCode = kPictureOnMapFlag;
    s.x = x + kScroll;
    s.y = y + kScroll;
    switch (kind) {
      case Kind::kImage:
        s.name = "p.png";
        ShowPictures(1, 1, s);
        break;
      case Kind::kCorners: {
        s.name = "p.png";
        const std::int32_t l = s.x;
        const std::int32_t t = s.y;
        s.corners = {l, t, l + kImageWidth, t, l, t + kImageHeight, l + kImageWidth, t + kImageHeight};
        ShowPicturesFreeTransform(1, 1, s);
        break;
      }
      case Kind::kText:
        s.name = "Hi";
        ShowStringPictures(1, 1, s);
        break;
    }
    g_CurrentMap.scrollX = 4 * kScroll;
    g_CurrentMap.scrollY = 4 * kScroll;
    return g_PictureList.records.at(0);
  }
};

TEST_F(PictureZoomedMapWrapTest, MapPicturesWrapAroundTheGameScreenAtEveryZoom) {
  WriteImage("p.png", kImageWidth, kImageHeight, [](int, int) { return kColour; });
  struct Map {
    std::int32_t columns;
    std::int32_t rows;
  };
  // Narrower and lower than the game screen; wider and higher than it but
  // narrower and lower than the window at zoom 2.
  const Map maps[] = {{16, 12}, {30, 20}};
  int wraps = 0;
  for (const std::int32_t zoom : {1, 2}) {
    for (const Map& map : maps) {
      SetUpScreen(zoom, map.columns, map.rows);
      for (const Kind kind : {Kind::kImage, Kind::kCorners, Kind::kText}) {
        for (const bool vertical : {false, true}) {
          const std::int64_t screen = vertical ? kGameHeight : kGameWidth;
          const std::int64_t length = std::int64_t{vertical ? map.rows : map.columns} * kTile;
          for (const std::int64_t at : {std::int64_t{-200}, std::int64_t{-40}, std::int64_t{-10}, screen + 2,
                                        screen + 40, length + 20}) {
            SCOPED_TRACE(testing::Message()
                         << "zoom " << zoom << ", map " << map.columns << " x " << map.rows << ", "
                         << NameOf(kind) << (vertical ? " at y " : " at x ") << at);
            const std::int32_t x = vertical ? 50 : static_cast<std::int32_t>(at);
            const std::int32_t y = vertical ? static_cast<std::int32_t>(at) : 50;
            PictureRecord& p = Show(kind, x, y);
            ClearScreen();
            DrawPicturesInRange(0);
            // The coordinate tested for the wrap: the left (top) edge, the
            // corners' mean, or the text origin in window pixels.
            std::int64_t wrap = 0;
            if (kind == Kind::kImage) {
              wrap = Wrapped(at, length, screen) - at;
            } else if (kind == Kind::kCorners) {
              const std::int64_t mean = at + (vertical ? kImageHeight : kImageWidth) / 2;
              wrap = Wrapped(mean, length, screen) - mean;
            } else {
              wrap = (Wrapped(at * zoom, length * zoom, screen * zoom) - at * zoom) / zoom;
            }
            if (wrap != 0) ++wraps;
            const std::int64_t drawn = at + wrap;
            EXPECT_EQ(vertical ? p.drawnY1 : p.drawnX1, static_cast<double>(drawn));
            const std::int64_t reported =
                kind == Kind::kCorners ? drawn + (vertical ? kImageHeight : kImageWidth) / 2 : drawn;
            EXPECT_EQ(GetPictureProperty(p, vertical ? 1 : 0), reported);
            if (kind == Kind::kText) {
              EXPECT_EQ(vertical ? p.textBlock.originY : p.textBlock.originX,
                        static_cast<float>(drawn * zoom));
            }
            // An image that lands wholly on the game screen shows there: its
            // middle pixel has its colour.
            const std::int64_t size = vertical ? kImageHeight : kImageWidth;
            if (kind == Kind::kImage && drawn >= 0 && drawn + size <= screen) {
              const std::int64_t middleX = vertical ? 50 + kImageWidth / 2 : drawn + size / 2;
              const std::int64_t middleY = vertical ? drawn + size / 2 : 50 + kImageHeight / 2;
              EXPECT_EQ(Pixel(static_cast<int>(middleX * zoom), static_cast<int>(middleY * zoom)), kColour);
            }
          }
        }
      }
    }
  }
  // The table is not one of pictures that never wrap.
  EXPECT_GT(wraps, 20);
}

}  // namespace
