#include "tools/sample_game/scenes/sample_intro_movie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/commands/command_codes.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/movie_pictures.h"
#include "tools/sample_game/art/pixel_letters.h"
#include "tools/sample_game/event_words.h"
#include "tools/sample_game/sound/sample_sound.h"
#include "tools/sample_game/sound/sound_encoding.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Apart from the title picture, which comes as this one goes.
constexpr std::int32_t kIntroPicture = 5;
constexpr std::int32_t kShowFile = 0;
constexpr std::int32_t kUnchangedColour = 0x646464;
constexpr std::int32_t kDoubleSize = 200;

// System variable 112: 1 in a test play. Test plays go straight to the
// title, so the scenes that test the game from its title are not held up.
constexpr std::int32_t kTestPlayVariable = 9000112;

// Scratch variables of the wait: the key read and the movie's position and
// length in milliseconds.
constexpr std::int32_t kKeyVariable = 2000070;
constexpr std::int32_t kPositionVariable = 2000071;
constexpr std::int32_t kLengthVariable = 2000072;

// Key input, basic keys read at once: bits 4-6 the decision, cancel and sub
// keys; the answer is 0 while none is down.
constexpr std::int32_t kReadActionKeysNow = 0x70;
// Extended variable operation reading a picture's property: source kind 4 in
// bits 12-15, assignment "=".
constexpr std::int32_t kReadPictureProperty = 4 << 12;
constexpr std::int32_t kMoviePositionProperty = 21;
constexpr std::int32_t kMovieLengthProperty = 22;
// Number condition operators; 0x10 makes the right side a constant.
constexpr std::int32_t kAtLeast = 1;
constexpr std::int32_t kEqual = 2;
constexpr std::int32_t kNotEqual = 5;
constexpr std::int32_t kConstantRight = 0x10;
constexpr std::int32_t kAddConstants = 0x10C;
// A stopped movie's position rests on its last picture, while its length
// counts one frame more; the wait takes a position this close to the
// length as the end (one frame of the movie is 67 ms).
constexpr std::int32_t kEndSlackMs = 100;

constexpr int kSerialOfPictures = 0x1A70;
constexpr int kToneHertz = 330;

Rgba SkyAt(int y, int frame) {
  // From deep blue at the top to a warm glow at the horizon, the glow
  // deepening as the movie runs.
  const int glow = 110 + frame * 2;
  const Rgba top{16, 22, 70};
  const Rgba horizon{static_cast<std::uint8_t>(std::min(glow + 90, 255)), static_cast<std::uint8_t>(glow),
                     110};
  return Mix(top, horizon, y * 256 / kIntroMovieHeight);
}

void DrawCloud(Canvas& canvas, int x, int y, Rgba colour) {
  canvas.FillEllipse(x, y, 34, 9, colour);
  canvas.FillEllipse(x - 16, y - 5, 16, 8, colour);
  canvas.FillEllipse(x + 12, y - 7, 18, 9, colour);
}

// A soft tone as long as the movie, swelling in and dying away.
Samples IntroTone() {
  const int count = kSampleRate * kIntroMovieFrames / kIntroMovieFramesPerSecond;
  Samples samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double envelope = std::sin(std::numbers::pi * i / count);
    const double wave = std::sin(2.0 * std::numbers::pi * kToneHertz * i / kSampleRate);
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(6000.0 * envelope * wave));
  }
  return samples;
}

}  // namespace

Canvas DrawIntroMovieFrame(int index) {
  Canvas frame(kIntroMovieWidth, kIntroMovieHeight);
  for (int y = 0; y < kIntroMovieHeight; ++y) frame.FillRect(0, y, kIntroMovieWidth, 1, SkyAt(y, index));
  // Clouds drifting right at different speeds, wrapping round.
  const int span = kIntroMovieWidth + 80;
  for (int cloud = 0; cloud < 4; ++cloud) {
    const int x = (cloud * 97 + index * (2 + cloud)) % span - 40;
    const int y = 40 + cloud * 38;
    // Opaque, mixed with the sky behind, so the puffs do not show seams
    // where they overlap.
    DrawCloud(frame, x, y, Mix(SkyAt(y, index), Rgba{255, 236, 220}, 90 + cloud * 30));
  }
  // The name fades in over the first two thirds, then stays.
  const char* name = "LANTERN HILL";
  const int fadeFrames = kIntroMovieFrames * 2 / 3;
  const int alpha = std::min(255, index * 255 / fadeFrames);
  const int x = (kIntroMovieWidth - LetteringWidth(name, 3)) / 2;
  DrawLettering(frame, name, x + 2, 102, 3, Rgba{0, 0, 0, static_cast<std::uint8_t>(alpha * 5 / 8)});
  DrawLettering(frame, name, x, 100, 3, Rgba{255, 222, 130, static_cast<std::uint8_t>(alpha)});
  return frame;
}

std::vector<std::uint8_t> MakeIntroMovie() {
  const std::vector<std::uint8_t> pictures =
      EncodeDrawnMovie({kIntroMovieWidth, kIntroMovieHeight, kIntroMovieFrames, kIntroMovieFramesPerSecond,
                        kIntroMovieFramesPerSecond / 3, 40, kSerialOfPictures},
                       &DrawIntroMovieFrame);
  return movie_test::MuxOggStreams(pictures, EncodeOggVorbis(IntroTone(), 0.1f));
}

CommandList IntroMovieCommands(std::int8_t indent) {
  const auto movie = static_cast<std::int8_t>(indent + 1);
  const auto body = static_cast<std::int8_t>(indent + 2);
  const auto inner = static_cast<std::int8_t>(indent + 3);
  return {
      Command({CmdConditionNumber, 1, kTestPlayVariable, 0, kEqual | kConstantRight}, indent),
      Command({CmdCaseLabel, 1}, indent),
      Command(
          {CmdPicture, kShowFile, kIntroPicture, 0, 1, 1, 1, 255, 0, 0, kDoubleSize, 0, 0, kUnchangedColour},
          movie, {kIntroMovieFile}),
      Command({CmdVariableOperation, kKeyVariable, 0, 0, kAssignConstants}, movie),
      Command({CmdLoopStart}, movie),
      Command({CmdKeyInput, kKeyVariable, kReadActionKeysNow}, body),
      Command({CmdVariableOperationExtended, kPositionVariable, kReadPictureProperty, kIntroPicture,
               kMoviePositionProperty},
              body),
      Command({CmdVariableOperationExtended, kLengthVariable, kReadPictureProperty, kIntroPicture,
               kMovieLengthProperty},
              body),
      Command({CmdVariableOperation, kPositionVariable, kEndSlackMs, 0, kAddConstants}, body),
      // Skipped, or ended (a picture that never loaded reads -1 for both).
      Command({CmdConditionNumber, 2, kKeyVariable, 0, kNotEqual | kConstantRight, kPositionVariable,
               kLengthVariable, kAtLeast},
              body),
      Command({CmdCaseLabel, 1}, body),
      Command({CmdLoopBreak}, inner),
      Command({CmdCaseLabel, 2}, body),
      Command({CmdLoopBreak}, inner),
      Command({CmdBranchEnd}, body),
      Command({CmdWait, 1}, body),
      Command({CmdLoopEnd}, movie),
      Command({CmdPicture, kErasePicture, kIntroPicture, 0}, movie),
      Command({CmdBranchEnd}, indent),
  };
}

std::vector<GameFile> IntroMovieFiles(const std::string& dataFolder) {
  return {{dataFolder + kIntroMovieFile, MakeIntroMovie()}};
}

}  // namespace sample_game
