// The MIDI player at the start-up: the game data always asks for MIDI, so
// the player library is loaded at every start; where it is missing (no
// soundfont on this machine) the player says so once and the game goes on
// without MIDI.

#include <gtest/gtest.h>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/app/startup/run_game.h"
#include "game/app/startup/title_section.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/midi_bridge.h"
#include "library/app/RzLibrary.h"
#include "library/core/system/RzSystem.h"
#include "platform/midi_player/soundfont.h"
#include "tests/game/app/startup/game_folder_fixture.h"
#include "tests/support/scoped_environment.h"

namespace startup_test {
namespace {

class MidiStartupTest : public GameFolderTest {
 protected:
  // Earlier starts in this process leave the library loaded, as a run does.
  MidiStartupTest() { ReleaseMidiBridge(); }
  ~MidiStartupTest() override {
    ReleaseMidiBridge();
    midi_player::RestoreSoundFontSearchList();
  }
};

TEST_F(MidiStartupTest, WithoutASoundFontOneMessageAndTheGameGoesOnWithoutMidi) {
  test_support::ScopedEnvironment variable(midi_player::kSoundFontVariable, "/nowhere/GeneralMidi.sf2");
  midi_player::SetSoundFontSearchList({dir_ / "TimGM6mb.sf2"});
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  TitleSection(GameDatPath(), true);

  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  const StartupMessage& shown = ShownStartupMessages()[0];
  EXPECT_EQ(shown.text, LookupMessage("実行ファイルの場所に「 GuruGuruSMF4.dll "
                                      "」が見つかりませんでした。\r\nMIDI再生なしで起動します。"));
  EXPECT_EQ(shown.caption, LookupMessage("初期化失敗"));
  EXPECT_EQ(shown.buttons, StartupMessageButtons::kOkCancel);
  EXPECT_EQ(g_MidiAvailable, 0);
  RuZiv::Library_Shutdown();
}

TEST_F(MidiStartupTest, WithASoundFontThePlayerIsLoadedWithoutAMessage) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  EXPECT_TRUE(ShownStartupMessages().empty());
  EXPECT_EQ(g_MidiAvailable, 1);
  EXPECT_EQ(LoadMidiPlayerLibrary(), 0);
  RuZiv::Library_Shutdown();
}

}  // namespace
}  // namespace startup_test
