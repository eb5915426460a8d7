// The map zoom over the whole int range, its centre near the screen, far
// off it and at the ends of the int range, at screen zoom 1 and 2: every
// layer that scales with it (the tile layers, the extended tiles, a
// character sprite, the panorama and the fog) drawn alone on the software
// screen. Every pixel of every image has a colour of its own, so that what
// a window pixel shows tells which source pixel the draw chose for it. The
// reference lands each image's corners from the definition in 128-bit
// arithmetic (the extended tiles' in single precision, as theirs are
// defined in floating point) and picks the source pixel of every window
// pixel by the stretched draw's sampling rule (a zoom below 0 turns the
// layers over about the centre, a zoom of 0 shrinks them to nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/scene/effects/scrolling_layer.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsState.h"
#include "tests/game/scene/drawing/character_sprite_fixture.h"
#include "tests/game/scene/drawing/extended_tile_table.h"
#include "tests/game/support/stretched_draw_rule.h"

namespace drawing_test {
namespace {

using game_test::StretchedAxis;
using game_test::Wide;

constexpr std::int32_t kMapWidth = 20;
constexpr std::int32_t kMapHeight = 15;
constexpr std::int32_t kViewX = 5;
constexpr std::int32_t kViewY = 3;
constexpr std::int32_t kBlockImageRows = 64;
constexpr std::int32_t kHalf = kTile / 2;
// The autotile chips' slot: autotile image 0.
constexpr std::int32_t kAutoTileSlot = 2;
// Base chip n is extended tile n + 17; four images take turns over the
// table.
constexpr std::int32_t kExtendedIndexOffset = 17;
constexpr std::int32_t kExtendedImages = 4;
constexpr std::size_t kExtendedEntries = 17 + kMapWidth * kMapHeight;
// The panorama and the fog: 400 x 300 images, cut where the layer's
// offset puts their edges on the game screen.
constexpr std::int32_t kLayerWidth = 400;
constexpr std::int32_t kLayerHeight = 300;
constexpr std::int32_t kSkyTag = 1;
constexpr std::int32_t kMistTag = 2;
constexpr std::int32_t kFogOpacity = 128;
// The character's foot line centre (tile (4, 3)) and its 16 x 16 cell:
// column 2 (pattern 2), row 1 (facing left).
constexpr std::int32_t kFootX = 72;
constexpr std::int32_t kFootY = 64;
constexpr std::int32_t kCellColumn = 2;
constexpr std::int32_t kCellRow = 1;

// Pixel (px, py) of extended tile image i.
std::uint32_t ExtendedColour(std::int32_t i, std::int32_t px, std::int32_t py) {
  return static_cast<std::uint32_t>(0x600000 | i << 8 | (py * kTile + px));
}
// Pixel (x, y) of a 400 x 300 layer image: the pixel's number spread over
// the upper seven bits of the channels, so that the fog's halving below
// keeps every pixel apart, and the image's tag above it.
std::uint32_t LayerColour(std::int32_t tag, std::int32_t x, std::int32_t y) {
  const auto n = static_cast<std::uint32_t>(x * kLayerHeight + y);
  const std::uint32_t red = static_cast<std::uint32_t>(tag) << 4 | n >> 14;
  return (red << 17) | ((n >> 7 & 0x7F) << 9) | ((n & 0x7F) << 1);
}
// Alpha blending at 128 over the black screen halves every channel.
std::uint32_t HalfOver(std::uint32_t colour) { return colour >> 1 & 0x7F7F7F; }

std::int32_t Wrap(std::int32_t v, std::int32_t size) { return (v % size + size) % size; }

// The chips: every cell a base tile of its own on layer 0, some cells an
// autotile over it on layer 1 with parts of every kind; layer 2 empty.
std::int32_t BaseChip(std::int32_t x, std::int32_t y) { return x + y * kMapWidth; }
bool HoldsAutoTile(std::int32_t x, std::int32_t y) { return (x + 2 * y) % 5 == 0; }
std::int32_t AutoTileChip(std::int32_t x, std::int32_t y) {
  return kAutoTileSlot * 100000 + (x % 5) * 1000 + (y % 5) * 100 + ((x + y) % 5) * 10 + (x * y) % 5;
}

struct ZoomCase {
  std::int32_t zoom;
  std::int32_t centreX;
  std::int32_t centreY;
};

std::ostream& operator<<(std::ostream& out, const ZoomCase& c) {
  return out << "map zoom " << c.zoom << " about (" << c.centreX << ", " << c.centreY << ")";
}

// v + (v - centre) x (zoom - 100) / 100, the quotient toward zero.
Wide Moved(Wide v, Wide centre, std::int32_t zoom) { return v + (v - centre) * (Wide{zoom} - 100) / 100; }
// The same worked out in single precision, as the extended tiles' move is
// defined in floating point, and taken toward zero to whole pixels.
Wide MovedInFloat(Wide v, Wide centre, std::int32_t zoom) {
  const auto window = static_cast<float>(v);
  const float moved = window + (window - static_cast<float>(centre)) * static_cast<float>(zoom - 100) / 100.0f;
  return static_cast<std::int64_t>(moved);
}
using MoveRule = Wide (*)(Wide v, Wide centre, std::int32_t zoom);

// The expected window: background, painted over by the images in the order
// they are drawn.
class ReferenceScreen {
 public:
  ReferenceScreen(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), kBackground) {}

  // An image of `sourceWidth` x `sourceHeight` pixels, `colour(px, py)`
  // each, stretched from corner (x1, y1) to corner (x2, y2).
  template <typename SourceColour>
  void Stretch(Wide x1, Wide y1, Wide x2, Wide y2, std::int32_t sourceWidth, std::int32_t sourceHeight,
               SourceColour colour) {
    const StretchedAxis across(x1, x2, sourceWidth);
    const StretchedAxis down(y1, y2, sourceHeight);
    const auto left = static_cast<std::int32_t>(std::clamp<Wide>(across.First(), 0, width_));
    const auto right = static_cast<std::int32_t>(std::clamp<Wide>(across.End(), 0, width_));
    const auto top = static_cast<std::int32_t>(std::clamp<Wide>(down.First(), 0, height_));
    const auto bottom = static_cast<std::int32_t>(std::clamp<Wide>(down.End(), 0, height_));
    for (std::int32_t y = top; y < bottom; ++y) {
      const std::int32_t py = down.SourceAt(y);
      for (std::int32_t x = left; x < right; ++x) pixels_[y * width_ + x] = colour(across.SourceAt(x), py);
    }
  }

  // Fails at the first pixel of the software screen that differs.
  void ExpectOnScreen() const {
    const RuZiv::MEMIMG* screen = RuZiv::g_GraphicsState.softwareTarget;
    ASSERT_NE(screen, nullptr);
    for (std::int32_t y = 0; y < height_; ++y) {
      const unsigned char* row = screen->pixels + y * screen->shared->pitch;
      const std::uint32_t* want = pixels_.data() + y * width_;
      for (std::int32_t x = 0; x < width_; ++x) {
        std::uint32_t got = 0;
        std::memcpy(&got, row + 4 * x, 4);
        got &= 0xFFFFFF;
        if (got != want[x])
          FAIL() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << want[x];
      }
    }
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint32_t> pixels_;
};

// An image of game pixels placed on the window: unscaled where it is, else
// magnified by the screen zoom and moved by `move` about the magnified
// centre, its corners apart.
template <typename SourceColour>
void PaintImage(ReferenceScreen& screen, const ZoomCase& c, std::int32_t screenZoom, bool scaled, MoveRule move,
                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, SourceColour colour) {
  if (!scaled) {
    screen.Stretch(x, y, x + width, y + height, width, height, colour);
    return;
  }
  const auto onWindow = [&](Wide v, std::int32_t centre) {
    return move(v * screenZoom, Wide{centre} * screenZoom, c.zoom);
  };
  screen.Stretch(onWindow(x, c.centreX), onWindow(y, c.centreY), onWindow(Wide{x} + width, c.centreX),
                 onWindow(Wide{y} + height, c.centreY), width, height, colour);
}

// The screen cells the standard tile layers visit, from -1: the game
// screen's size in tiles, one more, one more for a part tile, and one more
// when that still leaves room within 32 pixels.
std::int32_t StandardCells(std::int32_t size) {
  std::int32_t count = size / kTile + 1;
  if (size % kTile > 0) ++count;
  if (size + 32 - kTile * count >= 1) ++count;
  return count;
}

// The cells the extended mode visits on one axis: those the map zoom
// brings into the game screen of `size` pixels, with its margins, at most
// 150, and within its marks.
struct CellRange {
  Wide first;
  Wide end;
};
CellRange ExtendedCells(Wide size, Wide centre, Wide zoom, Wide before, Wide after, Wide firstMark) {
  const Wide zoomedTile = std::max<Wide>(1, Wide{kTile} * zoom / 100);
  const Wide first = std::max((zoom - 100) * centre / 100 / zoomedTile - before, firstMark);
  const Wide end = std::min({((size - centre) * 100 / zoom + centre) / kTile + after, first + 149, firstMark + 200});
  return {first, end};
}

class MapZoomRangeTest : public CharacterSpriteTest {
 protected:
  MapZoomRangeTest() {
    g_GameIni.SoftModeFlag = 0;
    world.UseMap(kMapWidth, kMapHeight, true, true);
    g_CurrentMap.passability.assign(16 + 8 * kBlockImageRows, 0);
    WriteBaseImage("MapChip/Blocks.png", kBlockImageRows);
    WriteAutoTileImage("MapChip/Pool.png", 1);
    g_CurrentMap.baseTileImageName = "MapChip/Blocks.png";
    g_CurrentMap.autoTileImageNames[0] = "MapChip/Pool.png";
    for (std::int32_t x = 0; x < kMapWidth; ++x) {
      for (std::int32_t y = 0; y < kMapHeight; ++y) {
        world.SetChip(0, x, y, BaseChip(x, y));
        if (HoldsAutoTile(x, y)) world.SetChip(1, x, y, AutoTileChip(x, y));
      }
    }

    FillTable(kExtendedEntries, "", 1, 1, 0, 0);
    for (std::int32_t i = 0; i < kExtendedImages; ++i) {
      WriteImage(ExtendedImage(i), kTile, kTile,
                 [i](std::int32_t px, std::int32_t py) { return ExtendedColour(i, px, py); });
    }
    for (std::size_t t = 0; t < kExtendedEntries; ++t)
      g_SystemState.chipImageNames[t] = ExtendedImage(static_cast<std::int32_t>(t) % kExtendedImages);

    WriteImage("Picture/Sky.png", kLayerWidth, kLayerHeight,
               [](std::int32_t x, std::int32_t y) { return LayerColour(kSkyTag, x, y); });
    WriteImage("Picture/Mist.png", kLayerWidth, kLayerHeight,
               [](std::int32_t x, std::int32_t y) { return LayerColour(kMistTag, x, y); });
    g_SystemState.fogBlendMode = 0;
    g_SystemState.fogOpacity = kFogOpacity;
  }

  static constexpr std::int32_t kSkyCutX = 37;
  static constexpr std::int32_t kSkyCutY = 23;
  static constexpr std::int32_t kMistCutX = 101;
  static constexpr std::int32_t kMistCutY = 57;

  static std::string ExtendedImage(std::int32_t i) { return "MapChip/Ext" + std::to_string(i) + ".png"; }

  template <typename Colour>
  void WriteImage(const std::string& name, std::int32_t width, std::int32_t height, Colour colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = colour(x, y);
    }
    WritePixels(name, width, height, pixels);
  }

  static void SetScreenZoom(std::int32_t zoom) {
    g_ScreenWidth = zoom * kScreenWidth;
    g_ScreenHeight = zoom * kScreenHeight;
    g_ScreenZoom = zoom;
  }

  // The three passes of the tile layers (every tile lies below the
  // characters, so the first draws them all) in the standard or the
  // extended mode.
  static void DrawTiles(std::int32_t mode) {
    g_SystemState.tileSetValue = mode;
    TileSetGraphics graphics = MakeTileSetGraphics();
    graphics.viewOriginX = kViewX;
    graphics.viewOriginY = kViewY;
    DrawTileLayers(graphics, 0, 0);
    DrawTileLayers(graphics, 2, 0);
    g_SystemState.tileSetValue = 0;
  }

  // Every visible cell's tile on layer 0, and its autotile's four quarters
  // over it where it has one.
  static void PaintStandardTiles(ReferenceScreen& screen, const ZoomCase& c, std::int32_t z) {
    const bool scaled = z != 1 || c.zoom != 100;
    for (std::int32_t r = -1; r < StandardCells(kScreenHeight); ++r) {
      for (std::int32_t col = -1; col < StandardCells(kScreenWidth); ++col) {
        const std::int32_t x = col * kTile - kViewX % kTile;
        const std::int32_t y = r * kTile - kViewY % kTile;
        const std::int32_t mx = Wrap(kViewX / kTile + col, kMapWidth);
        const std::int32_t my = Wrap(kViewY / kTile + r, kMapHeight);
        const std::int32_t chip = BaseChip(mx, my);
        PaintImage(screen, c, z, scaled, Moved, x, y, kTile, kTile,
                   [chip](std::int32_t px, std::int32_t py) { return BaseTileColour(chip, px, py); });
        if (!HoldsAutoTile(mx, my)) continue;
        const std::int32_t parts = AutoTileChip(mx, my) % 100000;
        const std::int32_t digits[2][2] = {{parts / 1000, parts / 100 % 10}, {parts / 10 % 10, parts % 10}};
        for (std::int32_t qy = 0; qy < 2; ++qy) {
          for (std::int32_t qx = 0; qx < 2; ++qx) {
            const std::int32_t row = 2 * digits[qy][qx] + qy;
            PaintImage(screen, c, z, scaled, Moved, x + qx * kHalf, y + qy * kHalf, kHalf, kHalf,
                       [qx, row](std::int32_t px, std::int32_t py) { return AutoTileColour(qx, row, px, py); });
          }
        }
      }
    }
  }

  // The extended mode draws nothing for a zoom of 0 or below; otherwise
  // each visited cell shows the image of its top chip, one tile in size.
  static void PaintExtendedTiles(ReferenceScreen& screen, const ZoomCase& c, std::int32_t z) {
    if (c.zoom <= 0) return;
    const bool scaled = z != 1 || c.zoom != 100;
    const CellRange rows = ExtendedCells(kScreenHeight, c.centreY, c.zoom, 15, 4, -20);
    const CellRange columns = ExtendedCells(kScreenWidth, c.centreX, c.zoom, 7, 5, -15);
    for (Wide r = rows.first; r < rows.end; ++r) {
      for (Wide col = columns.first; col < columns.end; ++col) {
        const auto x = static_cast<std::int32_t>(col * kTile - kViewX % kTile);
        const auto y = static_cast<std::int32_t>(r * kTile - kViewY % kTile);
        const auto mx = static_cast<std::int32_t>(((kViewX / kTile + col) % kMapWidth + kMapWidth) % kMapWidth);
        const auto my = static_cast<std::int32_t>(((kViewY / kTile + r) % kMapHeight + kMapHeight) % kMapHeight);
        const std::int32_t t = HoldsAutoTile(mx, my) ? kAutoTileSlot : BaseChip(mx, my) + kExtendedIndexOffset;
        const std::int32_t image = t % kExtendedImages;
        PaintImage(screen, c, z, scaled, MovedInFloat, x, y, kTile, kTile,
                   [image](std::int32_t px, std::int32_t py) { return ExtendedColour(image, px, py); });
      }
    }
  }

  static void DrawSprite(MapCharacter& character) {
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
  }

  // The cell above the foot line; zoomed, the foot line moves about the
  // centre and the cell's half width and height scale by the zoom.
  static void PaintSprite(ReferenceScreen& screen, const ZoomCase& c, std::int32_t z) {
    const auto cell = [](std::int32_t px, std::int32_t py) { return SheetColour(kCellColumn, kCellRow, px, py); };
    if (z == 1 && c.zoom == 100) {
      screen.Stretch(kFootX - kHalf, kFootY - kTile, kFootX + kHalf, kFootY, kTile, kTile, cell);
      return;
    }
    const Wide x = Moved(kFootX, c.centreX, c.zoom);
    const Wide y = Moved(kFootY, c.centreY, c.zoom);
    const Wide halfWidth = Wide{kHalf} * c.zoom / 100;
    const Wide height = Wide{kTile} * c.zoom / 100;
    screen.Stretch((x - halfWidth) * z, (y - height) * z, (x + halfWidth) * z, y * z, kTile, kTile, cell);
  }

  // The panorama or the fog named by its image text, at the offset of
  // its cut.
  static void DrawLayer(ScrollingLayerKind kind) {
    const bool fog = kind == ScrollingLayerKind::kFog;
    SystemState& s = g_SystemState;
    (fog ? s.fogImage : s.panoramaImage) = -2;
    (fog ? s.fogImageName : s.panoramaImageName) = fog ? "Picture/Mist.png" : "Picture/Sky.png";
    ScrollingLayerState state = InitScrollingLayer(kind);
    ChangeScrollingLayerImage(state, kind);
    ASSERT_EQ(state.width, kLayerWidth);
    state.drawnX = 8 * (fog ? kMistCutX : kSkyCutX);
    state.drawnY = 8 * (fog ? kMistCutY : kSkyCutY);
    DrawScrollingLayer(state, kind);
    (fog ? s.fogImage : s.panoramaImage) = -1;
  }

  // The four pieces of the image cut at (ox, oy) cover the screen from the
  // offset on, wrapping round; unscaled only when the screen zoom times the
  // map zoom is 100.
  static void PaintLayer(ReferenceScreen& screen, const ZoomCase& c, std::int32_t z, std::int32_t ox,
                         std::int32_t oy, std::int32_t tag, bool halved) {
    const bool scaled = Wide{z} * c.zoom != 100;
    const std::int32_t w = kLayerWidth;
    const std::int32_t h = kLayerHeight;
    const struct {
      std::int32_t x, y, width, height, sx, sy;
    } pieces[4] = {{ox, oy, w - ox, h - oy, 0, 0},
                   {0, 0, ox, oy, w - ox, h - oy},
                   {0, oy, ox, h - oy, w - ox, 0},
                   {ox, 0, w - ox, oy, 0, h - oy}};
    for (const auto& p : pieces) {
      PaintImage(screen, c, z, scaled, Moved, p.x, p.y, p.width, p.height,
                 [&p, tag, halved](std::int32_t px, std::int32_t py) {
                   const std::uint32_t colour = LayerColour(tag, p.sx + px, p.sy + py);
                   return halved ? HalfOver(colour) : colour;
                 });
    }
  }
};

TEST_F(MapZoomRangeTest, EveryLayerThatScalesWithTheMapZoomLandsWhereItsPlaceLiesOverTheWholeRange) {
  constexpr std::int32_t kFar = 1 << 30;
  const ZoomCase cases[] = {
      {100, 0, 0},  // no map zoom: magnified only at screen zoom 2
      {100, kFar, -kFar},
      {200, 160, 120},
      {150, 37, 203},
      {50, 160, 120},  // at screen zoom 2 the panorama and fog are drawn unscaled
      {0, 160, 120},   // everything shrinks to the centre
      {-100, 160, 120},
      {-250, 130, 90},
      {200, kFar, kFar},  // doubled by the screen zoom the centre leaves the int range
      {150, -kFar, -kFar},
      {50000000, 160, 120},
      {50000000, kFootX, kFootY - 6},  // inside the character's cell
      {INT32_MAX, 160, 120},
      {INT32_MAX, 0, 0},
      {INT32_MAX, kFar, -kFar},
      // A pixel's edge at the centre; the pixels around it stretched far
      // beyond the screen: the panorama's and the fog's, one pixel inside a
      // tile's top-left corner, and one inside the character's cell.
      {INT32_MAX, 100, 150},
      {INT32_MAX, 12, 14},
      {INT32_MAX, kFootX - 7, kFootY - 15},
      {INT32_MIN, 160, 120},
      {INT32_MIN, kFootX, kFootY - 6},
      {INT32_MIN, -kFar, kFar},
      {INT32_MIN, 100, 150},
      {INT32_MIN, 12, 14},
      {INT32_MIN, kFootX - 7, kFootY - 15},
      {-100, INT32_MIN, INT32_MAX},
  };
  struct Layer {
    const char* name;
    void (*draw)(MapCharacter&);
    void (*paint)(ReferenceScreen&, const ZoomCase&, std::int32_t);
  };
  const Layer layers[] = {
      {"tile layers", [](MapCharacter&) { DrawTiles(0); }, PaintStandardTiles},
      {"extended tiles", [](MapCharacter&) { DrawTiles(1); }, PaintExtendedTiles},
      {"character sprite", [](MapCharacter& walker) { DrawSprite(walker); }, PaintSprite},
      {"panorama", [](MapCharacter&) { DrawLayer(ScrollingLayerKind::kPanorama); },
       [](ReferenceScreen& screen, const ZoomCase& c, std::int32_t z) {
         PaintLayer(screen, c, z, kSkyCutX, kSkyCutY, kSkyTag, false);
       }},
      {"fog", [](MapCharacter&) { DrawLayer(ScrollingLayerKind::kFog); },
       [](ReferenceScreen& screen, const ZoomCase& c, std::int32_t z) {
         PaintLayer(screen, c, z, kMistCutX, kMistCutY, kMistTag, true);
       }},
  };
  for (const std::int32_t z : {1, 2}) {
    SetScreenZoom(z);
    for (const ZoomCase& c : cases) {
      g_CurrentMap.zoom.zoom = c.zoom;
      g_CurrentMap.zoom.centreX = c.centreX;
      g_CurrentMap.zoom.centreY = c.centreY;
      for (const Layer& layer : layers) {
        SCOPED_TRACE(testing::Message() << layer.name << ", screen zoom " << z << ", " << c);
        ClearScreen();
        layer.draw(character);
        ReferenceScreen want(z * kScreenWidth, z * kScreenHeight);
        layer.paint(want, c, z);
        want.ExpectOnScreen();
      }
    }
  }
}

}  // namespace
}  // namespace drawing_test
