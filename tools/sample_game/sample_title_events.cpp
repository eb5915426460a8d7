// The sample game's common events: the title screen, then the companions
// joining (sample_party.h) and the way back to the title
// (sample_title_return.h). The title starts by itself while normal
// variable 0 is 0, plays the intro movie (sample_intro_movie.h), then the
// title tune, shows the title picture and offers
// "Start" and "Quit". "Start" fades the picture out, changes the music to
// the field tune (the title tune fading out as the field tune fades in) and
// sets the variable, so the hero stands on the field; "Quit" ends the game.

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_intro_movie.h"
#include "tools/sample_game/scenes/sample_party.h"
#include "tools/sample_game/scenes/sample_pictures.h"
#include "tools/sample_game/scenes/sample_title_return.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

constexpr std::int32_t kPlayTitleTune = SoundCommandWord(0, kTitleTuneEntry, 0);
constexpr std::int32_t kPlayFieldTune = SoundCommandWord(0, kFieldTuneEntry, 0);
constexpr std::int32_t kMusicChangeFrames = 30;

// The picture command's word: bits 0-3 the operation (0 show, 2 erase), bits
// 4-7 the kind (0 an image file).
constexpr std::int32_t kShowPictureFile = 0;
constexpr std::int32_t kErasePicture = 2;
constexpr std::int32_t kTitlePicture = 1;
constexpr std::int32_t kUnchangedColour = 0x646464;

// Choices: bits 0-3 the count; bits 4-7 the cancel choice plus 2, so 1 is
// "cancel not allowed". The chosen line n reaches its case label as n + 2.
constexpr std::int32_t kTwoChoicesNoCancel = 0x12;
constexpr std::int32_t kStartCase = 2;
constexpr std::int32_t kQuitCase = 3;

CommandList TitleCommands(const CommandList& startExtras) {
  CommandList commands = {
      Command({CmdSound, kPlayTitleTune, 0}, 0),
      Command(
          {CmdPicture, kShowPictureFile, kTitlePicture, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, kUnchangedColour},
          0, {kTitlePictureFile}),
      Command({CmdChoices, kTwoChoicesNoCancel}, 0, {"Start", "Quit"}),
      Command({CmdCaseLabel, kStartCase}, 0),
  };
  // The intro movie plays before all of it; the banner over the choice
  // comes before the choice; the field's pictures come with "Start".
  const CommandList intro = IntroMovieCommands(0);
  commands.insert(commands.begin(), intro.begin(), intro.end());
  const CommandList banner = TitleBannerCommands(0);
  commands.insert(commands.end() - 2, banner.begin(), banner.end());
  const CommandList field = FieldPictureCommands(1);
  commands.insert(commands.end(), field.begin(), field.end());
  commands.insert(commands.end(), startExtras.begin(), startExtras.end());
  const CommandList rest = {
      Command({CmdPicture, kErasePicture, kTitlePicture, 20}, 1),
      Command({CmdSound, kPlayFieldTune, kMusicChangeFrames}, 1),
      Command({CmdVariableOperation, kTitleDoneVariable, 1, 0, kAssignConstants}, 1),
      Command({CmdCaseLabel, kQuitCase}, 0),
      Command({CmdEndGame}, 1),
      Command({CmdBranchEnd}, 0),
      Command({CmdEndOfList}, 0),
  };
  commands.insert(commands.end(), rest.begin(), rest.end());
  return commands;
}

}  // namespace

CommonEventList SampleCommonEvents(const CommandList& startExtras) {
  CommonEventRecord title = ConstructCommonEventRecord();
  title.id = 0;
  title.name = "Title screen";
  title.trigger = (kConditionEqual << 4) | kTriggerAutoStart;
  title.startConditionVariable = kTitleDoneVariable;
  title.startConditionValue = 0;
  title.commands = TitleCommands(startExtras);
  // After the title, so the companions join once "Start" was chosen.
  return CommonEventList{title, CompanionsJoin(1), ReturnToTitleOnHome(2)};
}

}  // namespace sample_game
