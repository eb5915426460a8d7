// Every thread the layer starts while it runs (sound output and streams,
// the converters' readers, file reading threads and read-ahead, the
// loader) ends by the time the layer has ended.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "library/app/RzLibrary.h"
#include "library/core/system/RzSystem.h"
#include "library/file/files/RzFile.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/system/RzSound.h"
#include "platform/opengl/context.h"
#include "tests/support/layer_log_folder.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/support/ascii_text.h"
#include "tests/support/process_threads.h"
#include "tests/support/temp_dir.h"

namespace core_test {
namespace {

using namespace RuZiv;

using test_support::Wide;

class LibraryThreadsTest : public WindowTest {
 protected:
  LibraryThreadsTest() {
    test_support::UseLogFolder(folder_);
    const std::vector<std::int16_t> samples = sound_test::Sine(44100, 2, 44100, 440, 8000);
    folder_.WriteFile("tone.wav", sound_test::Wave16(samples, 2, 44100));
    folder_.WriteFile("tone.m4a", sound_test::EncodeWithFfmpeg(samples, 2, 44100, "aac", "ipod"));
    folder_.WriteFile("tone.mp3", sound_test::EncodeMp3(samples, 2, 44100, 128));
    folder_.WriteFile("data.bin", std::string(300000, 'x'));
  }
  ~LibraryThreadsTest() override {
    Library_Shutdown();
    g_SoundOutput.wasapiUnavailable = 0;
    test_support::UseProgramLogFolder();
  }

  // Starts the layer on the given sound output, makes it start each kind
  // of thread it has, and ends it with a file still open for asynchronous
  // reads.
  void RunTheLayerOnce(bool directSound) {
    // A layer without WASAPI plays through DirectSound and its mixer.
    g_SoundOutput.wasapiUnavailable = directSound ? 1 : 0;
    ASSERT_EQ(Library_Start(), 0);
    SoundLoadSettings settings{};
    Sound_GetLoadSettings(&settings);
    settings.dataType = kSoundDataStreamFile;
    // The WAVE file is read by the layer itself, the M4A through Media
    // Foundation's byte stream and the MP3, with the compression manager
    // skipped, through a DirectShow graph.
    for (const auto& [name, skipped] : {std::pair{"tone.wav", 0}, std::pair{"tone.m4a", 0},
                                        std::pair{"tone.mp3", kSoundConvertSkipAcmMp3}}) {
      settings.converterDisable = skipped;
      const ObjectHandle sound =
          Sound_LoadFileWithSettings(&settings, Wide(folder_ / name).c_str(), 1, -1, 0, 0);
      ASSERT_NE(sound, -1) << name;
      ASSERT_EQ(Sound_Play(sound, kSoundPlayLoop, 0), 0) << name;
    }

    const std::string data = folder_ / "data.bin";
    void* readAhead = FileAccess_Open(Wide(data).c_str(), 1, 1, 0);
    ASSERT_NE(readAhead, nullptr);
    char bytes[4096];
    EXPECT_EQ(FileAccess_Read(bytes, 1, sizeof bytes, readAhead), sizeof bytes);
    const ObjectHandle asyncFile = File_Open(data.c_str(), 1);
    ASSERT_GT(asyncFile, 0);
    EXPECT_EQ(File_Read(bytes, sizeof bytes, asyncFile), static_cast<std::int64_t>(sizeof bytes));

    // Let the output, stream and read-ahead threads run a few rounds.
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(SystemWin_ProcessMessages(), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(FileAccess_Close(readAhead), 0);
    ASSERT_EQ(Library_Shutdown(), 0);
  }

  test_support::TempDir folder_;
};

// None of the layer's threads is kept for the life of the process, so
// the count comes back to where it was before the first start, each time.
// A thread that has ended may stay listed a moment after its join, so the
// threads left are awaited (up to the wait limit) rather than counted once.
//
// The OpenGL driver's own threads (its shader cache's writer) live as long
// as its display, which the platform opens once for the process when the
// layer first asks for the renderer: the driver is started before the
// count, so that the test passes whether or not an earlier one started it.
TEST_F(LibraryThreadsTest, EveryThreadTheLayerStartsEndsWithIt) {
  opengl::CreateDeviceContext(nullptr);
  const std::set<pid_t> before = test_support::ProcessThreadIds();
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    RunTheLayerOnce(cycle == 2);
    if (HasFatalFailure()) return;
    const std::set<pid_t> left = test_support::ThreadsSinceSettledAt(before, 0);
    EXPECT_TRUE(left.empty()) << "left running: " << test_support::ThreadNames(left);
  }
}

}  // namespace
}  // namespace core_test
