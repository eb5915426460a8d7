// The MIDI player library as the bridge finds it: missing where no
// soundfont is found (and then every wrapper answers without it), present
// otherwise; its records written only as far as the size given reaches;
// damaged MIDI files refused.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/sound/midi_bridge.h"
#include "platform/midi_player/midi_player.h"
#include "platform/midi_player/soundfont.h"
#include "platform/win32/modules/modules.h"
#include "tests/game/sound/midi_file_writer.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace midi_test {
namespace {

class MidiLibraryTest : public ::testing::Test {
 protected:
  MidiLibraryTest() { ReleaseMidiBridge(); }
  ~MidiLibraryTest() override {
    ReleaseMidiBridge();
    midi_player::RestoreSoundFontSearchList();
  }
};

// A machine without a soundfont: the variable names a file that is not
// there and none of the installed ones is found.
class NoSoundFontTest : public MidiLibraryTest {
 protected:
  NoSoundFontTest() {
    midi_player::SetSoundFontSearchList({folder_ / "FluidR3_GM.sf2", folder_ / "TimGM6mb.sf2"});
  }
  test_support::TempDir folder_;
  test_support::ScopedEnvironment variable_{midi_player::kSoundFontVariable, "/nowhere/GeneralMidi.sf2"};
};

TEST_F(NoSoundFontTest, TheLibraryIsMissingAndEveryWrapperAnswersWithoutIt) {
  EXPECT_EQ(LoadMidiPlayerLibrary(), 1);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_DLL_INIT_FAILED);
  MidiBridge& bridge = *GetMidiBridge();
  EXPECT_EQ(bridge.MidiOpenDevice(-1, 0), kMidiEntryMissing);
  const std::vector<std::uint8_t> image = WriteMidiFile(ScaleOneNoteASecond(2));
  EXPECT_EQ(bridge.MidiAddListFromMemory(image.data(), static_cast<std::int32_t>(image.size()), 1, kItem),
            kMidiEntryMissing);
  EXPECT_EQ(bridge.MidiPlay(1, kItem, 0, 0, 0), kMidiEntryMissing);
  EXPECT_EQ(bridge.MidiEnumList(), 0);
  MidiSmfInformation information;
  information.fields.fill(-7);
  EXPECT_EQ(bridge.MidiGetSmfInformation(information, kItem), kMidiEntryMissing);
  EXPECT_EQ(information.fields, (std::array<std::int32_t, 9>{-7, -7, -7, -7, -7, -7, -7, -7, -7}));
  MidiPlayerStatus status;
  status.fields.fill(-7);
  bridge.MidiGetPlayerStatus(status);
  EXPECT_EQ(status.fields, (std::array<std::int32_t, 5>{-7, -7, -7, -7, -7}));
  bridge.MidiSetMasterVolume(-127);
  bridge.MidiPause();
  bridge.MidiStop(0);
}

// The game's own message can only name the missing library; the user
// reads the real cause on the standard error stream: what the variable
// holds, which installed soundfonts were looked for (the system's default
// among them), and the variable that names one.
TEST_F(NoSoundFontTest, TheCauseIsToldWithTheVariableThatNamesASoundFont) {
  struct Case {
    const char* variable;
    const char* said;
  };
  for (const Case& c : {Case{"/nowhere/GeneralMidi.sf2", "RUZIV_MIDI_SOUNDFONT names /nowhere/GeneralMidi.sf2, "
                                                         "which is not a file"},
                        Case{nullptr, "RUZIV_MIDI_SOUNDFONT is not set"}}) {
    SCOPED_TRACE(c.variable != nullptr ? c.variable : "unset");
    variable_.Set(c.variable);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadMidiPlayerLibrary(), 1);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("MIDI music is off: no General MIDI soundfont was found"), std::string::npos) << told;
    EXPECT_NE(told.find(c.said), std::string::npos) << told;
    EXPECT_NE(told.find(folder_ / "TimGM6mb.sf2"), std::string::npos) << told;
    EXPECT_NE(told.find("or name one in RUZIV_MIDI_SOUNDFONT"), std::string::npos) << told;
    ReleaseMidiBridge();
  }
  midi_player::RestoreSoundFontSearchList();
  EXPECT_NE(midi_player::DescribeMissingSoundFont().find("/usr/share/sounds/sf2/default-GM.sf2"),
            std::string::npos);
}

TEST_F(NoSoundFontTest, ASoundFontNamedInTheVariableIsTakenFirst) {
  // The small soundfont is installed with the build's dependencies.
  variable_.Set("/usr/share/sounds/sf2/TimGM6mb.sf2");
  EXPECT_EQ(midi_player::FindSoundFont(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
  EXPECT_EQ(LoadMidiPlayerLibrary(), 0);
  EXPECT_EQ(GetMidiBridge()->MidiOpenDevice(-1, 0), 0);
}

class LoadedLibraryTest : public MidiLibraryTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
    ASSERT_EQ(GetMidiBridge()->MidiOpenDevice(-1, 0), 0);
    image_ = WriteMidiFile(ScaleOneNoteASecond(4));
    ASSERT_EQ(Add(image_), 0);
  }
  std::int32_t Add(const std::vector<std::uint8_t>& image, std::int32_t item = kItem) {
    return GetMidiBridge()->MidiAddListFromMemory(image.data(), static_cast<std::int32_t>(image.size()), 1,
                                                  item);
  }
  std::vector<std::uint8_t> image_;
};

// The library writes a record only when the size it is told holds the
// whole record, and never past that size.
TEST_F(LoadedLibraryTest, RecordsAreWrittenOnlyWithinTheSizeGiven) {
  const auto statusEntry = reinterpret_cast<void (*)(void*, std::int32_t)>(
      win32::GetProcAddress(win32::GetModuleHandleA("GuruGuruSMF4.dll"), "GGS4GetPlayerStatus"));
  const auto informationEntry = reinterpret_cast<std::int32_t (*)(void*, std::int32_t, std::int32_t)>(
      win32::GetProcAddress(win32::GetModuleHandleA("GuruGuruSMF4.dll"), "GGS4GetSmfInformation"));
  ASSERT_NE(statusEntry, nullptr);
  ASSERT_NE(informationEntry, nullptr);
  struct Case {
    std::int32_t size;
    bool written;
  };
  for (const Case c : {Case{0, false}, Case{19, false}, Case{20, true}, Case{35, true}, Case{36, true}}) {
    SCOPED_TRACE(c.size);
    std::array<std::uint8_t, 64> record;
    record.fill(0xAB);
    statusEntry(record.data(), c.size);
    const bool statusFits = c.size >= 20;
    EXPECT_EQ(record[0] != 0xAB, statusFits && c.written);
    for (std::size_t i = static_cast<std::size_t>(c.size); i < record.size(); ++i)
      ASSERT_EQ(record[i], 0xAB) << i;

    record.fill(0xAB);
    const std::int32_t answer = informationEntry(record.data(), c.size, kItem);
    const bool informationFits = c.size >= 36;
    EXPECT_EQ(answer == midi_player::kOk, informationFits);
    if (!informationFits) {
      EXPECT_EQ(record[0], 0xAB);
    }
    for (std::size_t i = static_cast<std::size_t>(c.size); i < record.size(); ++i)
      ASSERT_EQ(record[i], 0xAB) << i;
  }
  MidiSmfInformation information;
  ASSERT_EQ(GetMidiBridge()->MidiGetSmfInformation(information, kItem), 0);
  EXPECT_EQ(information.fields[1], 4000);
  EXPECT_EQ(GetMidiBridge()->MidiGetSmfInformation(information, kItem + 1), midi_player::kNoSuchItem);
}

// Damaged files are refused when they are handed over (no item), never
// read past their end.
TEST_F(LoadedLibraryTest, DamagedFilesAreRefused) {
  const std::vector<std::uint8_t>& good = image_;
  // The tempo track's chunk starts at 14; its length at 18.
  const std::size_t firstTrack = 14;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
  };
  std::vector<Case> cases;
  cases.push_back({"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 0}});
  cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + firstTrack)});
  cases.push_back({"cut in the middle of a track", std::vector<std::uint8_t>(good.begin(), good.end() - 9)});
  std::vector<std::uint8_t> longChunk = good;
  longChunk[firstTrack + 4] = 0x7F;  // a track length far past the end
  cases.push_back({"a track longer than the file", longChunk});
  std::vector<std::uint8_t> longMeta = good;
  // The tempo event's length byte (after the delta 0, FF 51) claims more than the track holds.
  longMeta[firstTrack + 8 + 3] = 0x7F;
  cases.push_back({"a meta event longer than its track", longMeta});
  std::vector<std::uint8_t> noDivision = good;
  noDivision[12] = noDivision[13] = 0;
  cases.push_back({"no tick resolution", noDivision});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Add(c.image, 2), midi_player::kBadFile);
  }
  EXPECT_EQ(GetMidiBridge()->MidiEnumList(), 1);
  EXPECT_EQ(GetMidiBridge()->MidiPlay(1, 2, 0, 0, 0), midi_player::kNoSuchItem);
}

TEST_F(LoadedLibraryTest, ListItemsComeAndGo) {
  ASSERT_EQ(Add(image_, 5), 0);
  EXPECT_EQ(GetMidiBridge()->MidiEnumList(), 2);
  GetMidiBridge()->MidiDeleteListItem(kItem);
  EXPECT_EQ(GetMidiBridge()->MidiEnumList(), 1);
  EXPECT_EQ(GetMidiBridge()->MidiPlay(1, kItem, 0, 0, 0), midi_player::kNoSuchItem);
  EXPECT_EQ(GetMidiBridge()->MidiPlay(1, 5, 0, 0, 0), 0);
  GetMidiBridge()->MidiClearList();
  EXPECT_EQ(GetMidiBridge()->MidiEnumList(), 0);
}

}  // namespace
}  // namespace midi_test
