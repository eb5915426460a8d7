#pragma once
// A tile set: the images that map tiles are cut from, and per tile a tag
// byte and a setting word (passage and other tile behaviour). The current
// map holds the list of the game's tile sets, read from TileSetData.dat.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Image 0 is the base tile image, images 1 to 15 the auto-tile images.
inline constexpr std::size_t kTileSetImageCount = 16;
// In the per-tile lists the auto-tiles come first, then the base image's tiles.
inline constexpr std::size_t kAutoTileCount = 16;

// Tile index: an autotile chip's slot (0-15, 0 for the empty chip), a base
// tile chip + kAutoTileCount (see GetTileAt).
struct TileSet {
  std::string name;
  std::array<std::string, kTileSetImageCount> imageNames;
  // The tag of every tile index.
  std::vector<std::uint8_t> tileTags;
  // The passability word of every tile index (bits in
  // game/scene/map/passability.h).
  std::vector<std::int32_t> tileSettings;
};

// The tile set a game has before its tile-set file is read: empty names,
// and for the 16 autotile slots tag i and passability word 0.
inline TileSet DefaultTileSet() {
  TileSet tileSet;
  tileSet.tileSettings.assign(kAutoTileCount, 0);
  for (std::size_t i = 0; i < kAutoTileCount; ++i) tileSet.tileTags.push_back(static_cast<std::uint8_t>(i));
  return tileSet;
}

// Indexed by tile-set number.
using TileSetList = std::vector<TileSet>;
