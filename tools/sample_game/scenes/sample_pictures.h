#pragma once
// The sample game's pictures beside the title picture: a banner over the
// title's choice window (a picture above the windows), and once the game
// starts a lantern that drifts across the screen turning and fading, and a
// warm glow on the ground under the hero (a picture under the map's
// characters, tied to the map).

#include <cstdint>
#include <vector>

#include "game/data/commands/event_command.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kLanternPictureFile[] = "Picture/Lantern.png";

// Shown before the title's choice.
CommandList TitleBannerCommands(std::int8_t indent);
// Run when "Start" is taken: the banner goes, the lantern and the glow come.
CommandList FieldPictureCommands(std::int8_t indent);

// Four small lanterns, one in each corner of a screen of that size, each
// held there by the anchor of its corner; for a screen on which the
// pictures must show across the whole of it.
CommandList ScreenCornerPictureCommands(std::int8_t indent, std::int32_t screenWidth, std::int32_t screenHeight);

// A 48 x 48 paper lantern on a transparent ground.
Canvas DrawLanternPicture();

std::vector<GameFile> PictureFiles(const std::string& dataFolder);

}  // namespace sample_game
