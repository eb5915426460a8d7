// The sound command as the interpreter runs it: by entry in the command
// word, by entry in a variable, by file name with volume, tempo and loop
// start, fades, start positions and the release operations, against the
// sound-layer calls the sound manager makes for them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/support/recording_sound_calls.h"

namespace interpreter_test {
namespace {

using game_test_support::SetSoundEntry;
using Trace = std::vector<std::string>;

// The command word: operation, kind, entry, form.
constexpr std::int32_t SoundWord(std::int32_t operation, std::int32_t kind, std::int32_t entry,
                                 std::int32_t form) {
  return operation | (kind << 4) | (entry << 8) | (form << 24);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class SoundCommandTest : public InterpreterTest {
 protected:
  SoundCommandTest() {
    SetSoundEntry(kSoundBgm, 3, {"BGM/three.ogg", 0, 0, 0});
    SetSoundEntry(kSoundSe, 1, {"SE/one.wav", 0, 0, 0});
    WriteFile("Data/BGM/three.ogg", "music");
    WriteFile("Data/BGM/named.ogg", "named music");
    WriteFile("Data/SE/one.wav", "effect");
    WriteFile("Data/SE/named.wav", "named effect");
  }

  // Runs the commands in one frame; the calls they made.
  Trace Run(std::initializer_list<EventCommand> commands) {
    list_ = ListOf(commands);
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list_, -1, 0);
    RunFrame({&interpreter});
    return sound_.Take();
  }

  static EventCommand Sound(std::vector<std::int32_t> arguments, std::string name = {}) {
    EventCommand command = Command(CmdSound, std::move(arguments));
    if (!name.empty()) command.strings = {std::move(name)};
    return command;
  }

  game_test_support::RecordingSoundCalls sound_;
  CommandList list_;
};

TEST_F(SoundCommandTest, PlayAndFadeOutBgmByEntryInTheWord) {
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 3, 0), 60})}),
            (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "Load 3 -1 101", "LoopPointMs 0 101",
                   "Frequency -1 101", "Volume 0 101", "Play 101 3 1"}));
  EXPECT_EQ(g_SoundManager.BgmFadeLength, 61);
  EXPECT_EQ(g_SystemState.currentBgm, 3);
  // Entry -1 from a variable stops it over 30 frames.
  g_VariableStore.SetVar(kV0, -1);
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 0, 1), 30, kV0})}), Trace{});
  EXPECT_EQ(g_SystemState.currentBgm, -1);
  EXPECT_EQ(g_SoundManager.OldBgm, 101);
  EXPECT_EQ(g_SoundManager.BgmFadeLeft, 31);
}

TEST_F(SoundCommandTest, TheStartPositionComesFromTheFifthArgument) {
  Run({Sound({SoundWord(0, 0, 3, 0), 0})});
  g_VariableStore.SetVar(kV1, 1200);
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 3, 0), 0, 0, kV1})}),
            (Trace{"Stop 101 0", "PositionMs 1200 101", "Play 101 3 0"}));
}

TEST_F(SoundCommandTest, ReleaseOfEntryMinusOneFromAVariableDoesNothing) {
  Run({Sound({SoundWord(1, 2, 1, 0), 0})});  // preload SE 1
  ASSERT_EQ(g_SoundManager.EntrySounds[kSoundSe][1], 101);
  g_VariableStore.SetVar(kV0, -1);
  EXPECT_EQ(Run({Sound({SoundWord(2, 2, 0, 1), 0, kV0})}), Trace{});
  g_VariableStore.SetVar(kV0, 1);
  EXPECT_EQ(Run({Sound({SoundWord(2, 2, 0, 1), 0, kV0})}), (Trace{"Stop 101 0", "Delete 101"}));
  EXPECT_EQ(g_SoundManager.EntrySounds[kSoundSe][1], 0);
}

TEST_F(SoundCommandTest, ReleaseAllUnusedKeepsThePlayingBgm) {
  Run({Sound({SoundWord(0, 0, 3, 0), 0}), Sound({SoundWord(1, 2, 1, 0), 0})});
  sound_.SetPlaying(101, 1);
  EXPECT_EQ(Run({Sound({SoundWord(3, 0, 0, 0), 0})}), Trace{"Delete 102"});
}

TEST_F(SoundCommandTest, ByFileNameWithVolumeTempoAndLoopStart) {
  // Volume and tempo from variables, the loop start a constant.
  g_VariableStore.SetVar(kV0, 80);
  g_VariableStore.SetVar(kV2, 120);
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 0, 2), 10, 0, 0, kV0, kV2, 1500}, "BGM/named.ogg")}),
            (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "MidiDelete 11", "Load 3 -1 101",
                   "LoopPointMs 1500 101", "Frequency 26460 101", "Volume 0 101", "Play 101 3 1"}));
  EXPECT_EQ(g_SoundManager.BgmVolume, 80);
  EXPECT_EQ(g_SystemState.bgmName, "BGM/named.ogg");
  // The same name again: only volume and tempo change, over the new fade.
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 0, 2), 4, 0, 0, 50, 0, 0}, "BGM/named.ogg")}),
            Trace{"Frequency 22050 101"});
  EXPECT_EQ(g_SoundManager.BgmVolume, 50);
  EXPECT_EQ(g_SoundManager.BgmFadeLength, 5);
}

TEST_F(SoundCommandTest, ASoundEffectByFileNameWithZeroVolumeAndTempoPlaysAtOneHundred) {
  // Six arguments after the code: no option, so the instance is tagged -1
  // and plays a copy of the spare entry's sound.
  EXPECT_EQ(Run({Sound({SoundWord(0, 2, 0, 2), 0, 0, 0, 0, 0}, "SE/named.wav")}),
            (Trace{"LoadIgnoreLoop 1", "LoadDataType 0", "Load 3 -1 101", "Duplicate 101 1 102",
                   "Volume 250 102", "Frequency 22050 102"}));
  EXPECT_EQ(g_SoundManager.SeInstances.tags, std::vector<std::int32_t>{-1});
  EXPECT_EQ(g_SystemDatabase.DbGetInt(3, 10, 1), 100);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(3, 10, 2), 100);
}

TEST_F(SoundCommandTest, TheOptionOfASoundEffectIsItsTag) {
  Run({Sound({SoundWord(0, 2, 1, 0), 0, 0, 0, 0, 0, 4}), Sound({SoundWord(0, 2, 1, 0), 0, 0, 0, 0, 0, 4})});
  EXPECT_EQ(g_SoundManager.SeInstances.tags, (std::vector<std::int32_t>{4, 4}));
  EXPECT_EQ(g_SoundManager.SeInstances.handles, (std::vector<std::int32_t>{102, 103}));
  // Entry -1 with the same tag and no delay stops both at once.
  EXPECT_EQ(Run({Sound({SoundWord(0, 2, 0, 1), 0, -1, 0, 0, 0, 4})}),
            (Trace{"Stop 102 0", "Delete 102", "Stop 103 0", "Delete 103"}));
}

TEST_F(SoundCommandTest, InitializeStopsMusicAndResetsTheManager) {
  Run({Sound({SoundWord(0, 0, 3, 0), 0})});
  EXPECT_EQ(Run({Sound({SoundWord(0, 0, 0, 2), 0}, "INITIALIZE")}), (Trace{"Delete 101", "DeleteAll"}));
  EXPECT_EQ(g_SystemState.currentBgm, -1);
  EXPECT_EQ(g_SoundManager.Bgm, 0);
}

TEST_F(SoundCommandTest, TheWithdrawnSpeechCommandReportsOnceAndGoesOn) {
  list_ = ListOf({Command(CmdSynthSpeech), Set(0, kV0, 5)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list_, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("合成音声機能は使用できなくなりました"), std::string::npos);
}

}  // namespace
}  // namespace interpreter_test
