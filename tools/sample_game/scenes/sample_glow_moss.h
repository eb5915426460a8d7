#pragma once
// The glowing moss of the cellar: a spring on its floor that, stepped on,
// lights the cellar up. Its event fills the extra chip-image table with the
// cellar's tiles overgrown by glowing moss (each an image of its own: the
// barrel a tile and a half tall, drawn raised by half a tile; the channel's
// water shimmering in two frames) and switches the extended tile mode on.
// The ways up out of the cellar switch it off again.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

// The spring, in tiles: two steps east of where the stairs bring the hero.
inline constexpr std::int32_t kSpringX = 12;
inline constexpr std::int32_t kSpringY = 2;

// An invisible event that the hero steps onto.
MapEventData GlowMossSpring(std::int32_t id);

// The command that puts the standard tile drawing back.
EventCommand StandardTilesCommand();

// The images of the overgrown tiles.
std::vector<GameFile> GlowMossFiles(const std::string& dataFolder);

}  // namespace sample_game
