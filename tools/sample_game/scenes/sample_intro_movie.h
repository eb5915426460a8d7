#pragma once
// The intro movie played before the title: the game's name fading in over a
// drifting evening sky, drawn here frame by frame and written as Ogg Theora
// with a soft Vorbis tone. Any of the decision, cancel or sub keys skips it;
// a test play leaves it out.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/commands/event_command.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kIntroMovieFile[] = "Picture/Intro.ogv";
inline constexpr int kIntroMovieWidth = 320;
inline constexpr int kIntroMovieHeight = 240;
inline constexpr int kIntroMovieFramesPerSecond = 15;
inline constexpr int kIntroMovieFrames = 45;

// Frame `index` of the movie as drawn, before encoding.
Canvas DrawIntroMovieFrame(int index);
// The whole movie file: the pictures and the tone in one Ogg stream group.
std::vector<std::uint8_t> MakeIntroMovie();

// Outside test plays: shows the movie at twice its size over the screen,
// waits until it has ended or a key is down, then erases it.
CommandList IntroMovieCommands(std::int8_t indent);

std::vector<GameFile> IntroMovieFiles(const std::string& dataFolder);

}  // namespace sample_game
