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

struct TileSet {
  std::string name;
  std::array<std::string, kTileSetImageCount> imageNames;
  std::vector<std::uint8_t> tileTags;
  std::vector<std::int32_t> tileSettings;
};

// Indexed by tile-set number.
using TileSetList = std::vector<TileSet>;
