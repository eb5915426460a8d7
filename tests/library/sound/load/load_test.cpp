// Loading sounds: memory or stream by length and loop range, the global
// settings, loop text files, and asynchronous loads, a failed one among
// them.

#include <thread>

#include "library/core/log/RzLog.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/sound/load/RzSoundLoad.h"
#include "tests/library/sound/support/sound_player.h"
#include "tests/support/after_the_count_ends.h"
#include "tests/support/byte_builder.h"
#include "tests/support/deadline.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Builds sound images in memory, loads them through the fixture or the library's own entry points,
// and reads the result back from the handle's data and the Sound_ getters. Two parameterised
// suites stand apart from this fixture: they pass text and paths straight to the loop text parser
// and to the function that names the loop file. The asynchronous tests start the job system before
// its threads and stop the threads before the job system. A load setting changed through the
// global setter outlasts the call, so a test that changes one has to put it back.
class LoadTest : public SoundPlayerTest {};

// 8-bit mono at 1,000 Hz: a second is 1,000 bytes.
std::vector<std::uint8_t> SecondsOfPcm(int seconds) {
  WaveLayout layout;
  layout.channels = 1;
  layout.rate = 1000;
  layout.bits = 8;
  // 8-bit wave data is unsigned with 0x80 as silence, so 0x90 is a steady level 16 steps above it.
  return Wave(layout, std::vector<std::uint8_t>(static_cast<std::size_t>(seconds) * 1000, 0x90));
}

// The limit is one of time, not of size: at 1,000 bytes a second even the streamed image is small.
TEST_F(LoadTest, OneHundredEightySecondsLoadIntoBuffersAndOneMoreSecondStreams) {
  const ObjectHandle memory = Load(SecondsOfPcm(180), 0);
  const ObjectHandle stream = Load(SecondsOfPcm(181), 0);
  ASSERT_NE(memory, -1);
  ASSERT_NE(stream, -1);
  EXPECT_EQ(Data(memory)->isStream, 0);
  EXPECT_EQ(Data(memory)->pcmSize, 180000);
  EXPECT_EQ(Sound_GetTotalSamples(memory, 0), 180000);
  EXPECT_EQ(Data(stream)->isStream, 1);
  EXPECT_EQ(Sound_GetTotalSamples(stream, 0), 181000);
  // At 1,000 Hz a frame lasts one millisecond, so 181 seconds give the same number in frames and
  // in milliseconds.
  EXPECT_EQ(Sound_GetTotalTimeMs(stream), 181000);
}

TEST_F(LoadTest, ASamplerLoopMakesAStreamUnlessLoopInformationIsIgnored) {
  WaveLayout layout;
  layout.smplBytes = 60;
  layout.loopStart = 1000;
  layout.loopEnd = 3000;
  // 4,000 frames at 44,100 Hz last about 0.09 seconds, far below the length that streams by
  // itself, so a stream here can come only from the loop.
  const std::vector<std::uint8_t> image = Wave(layout, Bytes(Sine(4000, 2, 44100, 440, 3000)));
  const ObjectHandle looped = Load(image, 0);
  ASSERT_NE(looped, -1);
  EXPECT_EQ(Data(looped)->isStream, 1);
  EXPECT_EQ(Data(looped)->sources[0].loopPoint, 1000);
  EXPECT_EQ(Data(looped)->sources[0].loopJump, 3000);
  EXPECT_EQ(Data(looped)->sources[0].loopCount, -1);
  // The same image without its loop goes into buffers, which shows that the loop decided the first
  // load.
  const ObjectHandle once = Load(image, 0, 1, 1);
  ASSERT_NE(once, -1);
  EXPECT_EQ(Data(once)->isStream, 0);
}

// A recorder that never filled in its data size: the sound is as long as
// the file, whether it is decoded whole or streamed.
TEST_F(LoadTest, AWaveClaimingFourGigabytesIsAsLongAsItsFile) {
  WaveLayout layout;
  // This is 16 short of 2^32, and would be -16 if it were held in a signed 32-bit number. The
  // 3,000 frames expected below have to come from the bytes present.
  layout.claimedDataBytes = 0xFFFFFFF0;
  const std::vector<std::uint8_t> image = Wave(layout, Bytes(Sine(3000, 2, 44100, 440, 3000)));
  for (std::int32_t dataType : {0, 2}) {
    const ObjectHandle handle = Load(image, dataType);
    ASSERT_NE(handle, -1) << dataType;
    EXPECT_EQ(Data(handle)->isStream, dataType == 0 ? 0 : 1);
    EXPECT_EQ(Sound_GetTotalSamples(handle, 0), 3000) << dataType;
  }
}

TEST_F(LoadTest, DataTypeOneIsStoredAsZeroAndFourIsRefused) {
  SoundLoadSettings settings{};
  ASSERT_EQ(Sound_SetLoadDataType(1), 0);
  Sound_GetLoadSettings(&settings);
  EXPECT_EQ(settings.dataType, 0);
  // Storing 3 first makes a refused call visible: had 4 or -1 been stored or reset the setting,
  // the read below would not give 3.
  ASSERT_EQ(Sound_SetLoadDataType(3), 0);
  EXPECT_EQ(Sound_SetLoadDataType(4), -1);
  EXPECT_EQ(Sound_SetLoadDataType(-1), -1);
  Sound_GetLoadSettings(&settings);
  EXPECT_EQ(settings.dataType, 3);
  // The setting is global, so later loads that read it would otherwise still see 3.
  Sound_SetLoadDataType(0);
}

TEST_F(LoadTest, AnImageNoReaderTakesFailsAndLeavesNoHandle) {
  const ObjectHandle handle = Load(std::vector<std::uint8_t>(100, 7), 0);
  EXPECT_EQ(handle, -1);
  // The failure shows in the log as well as in the return value; the text says that converting the
  // sound file to PCM failed.
  EXPECT_NE(Log_GetMemoryText().find(u"音声ファイルのＰＣＭへの変換に失敗しました"), std::u16string::npos);
}

std::vector<std::uint8_t> Utf16(const std::u16string& text, bool bigEndian) {
  test_support::ByteBuilder b;
  // The byte order mark is U+FEFF in the order of the text: FF FE for little endian, FE FF for big
  // endian.
  b.U8(bigEndian ? 0xFE : 0xFF).U8(bigEndian ? 0xFF : 0xFE);
  for (char16_t c : text) {
    if (bigEndian) {
      b.U8(static_cast<std::uint8_t>(c >> 8)).U8(static_cast<std::uint8_t>(c));
    } else {
      b.U16(c);
    }
  }
  return b.bytes();
}

// The bytes go in unconverted, so a case can hold Shift-JIS or a character cut short.
std::vector<std::uint8_t> Narrow(std::string_view text, bool utf8Mark = false) {
  test_support::ByteBuilder b;
  if (utf8Mark) b.U8(0xEF).U8(0xBB).U8(0xBF);
  b.Raw(text);
  return b.bytes();
}

struct LoopTextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // A negative start marks a text that must be refused; the end is then not looked at.
  std::int64_t start;
  std::int64_t end;
};

class LoopTextTest : public ::testing::TestWithParam<LoopTextCase> {};

TEST_P(LoopTextTest, GivesTheRangeOrFails) {
  // No case expects -7, so a parser that reports success without writing both results is caught.
  std::int64_t start = -7;
  std::int64_t end = -7;
  const LoopTextCase& c = GetParam();
  EXPECT_EQ(Sound_ParseLoopText(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()), &start, &end),
            c.start >= 0 ? 0 : -1);
  if (c.start >= 0) {
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

// A length is added to the start, 100 + 50 = 150, while LOOPEND is taken as it stands. The start
// has to come first and lie below the end: 500 to 500 is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoopTextTest,
    ::testing::Values(
        LoopTextCase{"StartAndLength", Narrow("LOOPSTART=100\r\nLOOPLENGTH=50"), 100, 150},
        LoopTextCase{"StartAndEnd", Narrow("LOOPSTART = 100\nLOOPEND = 4000\n"), 100, 4000},
        LoopTextCase{"StartAlone", Narrow("LOOPSTART=100"), -1, -1},
        LoopTextCase{"EndBeforeStart", Narrow("LOOPEND=500\r\nLOOPSTART=100"), -1, -1},
        LoopTextCase{"StartNotBelowEnd", Narrow("LOOPSTART=500\r\nLOOPEND=500"), -1, -1},
        LoopTextCase{"OtherWord", Narrow("LOOPSTART=5\r\nLENGTH=50"), -1, -1},
        LoopTextCase{"TooShort", Narrow("LO"), -1, -1},
        LoopTextCase{"Utf8WithMark", Narrow("LOOPSTART=100\r\nLOOPLENGTH=50", true), 100, 150},
        LoopTextCase{"Utf16LittleEndian", Utf16(u"LOOPSTART=100\r\nLOOPLENGTH=50", false), 100, 150},
        LoopTextCase{"Utf16BigEndian", Utf16(u"LOOPSTART=100\r\nLOOPLENGTH=50", true), 100, 150},
        LoopTextCase{"ShiftJisComment", Narrow("\x83\x8B\x81\x5B\x83\x76\r\nLOOPSTART=100\r\nLOOPLENGTH=50"),
                     100, 150},
        // A file cut inside a character: the character is not read past
        // the end of the file.
        LoopTextCase{"ShiftJisLeadByteLast", Narrow("LOOPSTART=100\r\nLOOPLENGTH=50\x83"), 100, 150},
        LoopTextCase{"Utf8LeadByteLast", Narrow("LOOPSTART=100\r\nLOOPLENGTH=50\xFC", true), 100, 150},
        LoopTextCase{"Utf16HighSurrogateLast", Utf16(u"LOOPSTART=100\r\nLOOPLENGTH=50\xD83D", true), 100,
                     150}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  std::u16string path;
  std::u16string loopText;
};

class LoopTextNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LoopTextNameTest, CutsAtTheLastFullStop) {
  // The constant counts bytes, hence the division by two. With no zero in the filling, the name
  // can end only where the function writes its terminator.
  std::vector<char16_t> buffer(kLoopTextNameBytes / 2, u'#');
  Sound_MakeLoopTextName(buffer.data(), GetParam().path.c_str());
  EXPECT_TRUE(std::u16string(buffer.data()) == GetParam().loopText);
}

// The last full stop is looked for in the whole path, folders included: "Audio.v2\song" is cut
// after "Audio" and gives "Audio_loop.txt". Without a full stop the suffix goes on the end.
INSTANTIATE_TEST_SUITE_P(Names, LoopTextNameTest,
                         ::testing::Values(NameCase{"Extension", u"Audio\\BGM\\song.ogg",
                                                    u"Audio\\BGM\\song_loop.txt"},
                                           NameCase{"NoFullStop", u"Audio\\song", u"Audio\\song_loop.txt"},
                                           NameCase{"FolderFullStop", u"Audio.v2\\song", u"Audio_loop.txt"},
                                           NameCase{"TwoFullStops", u"a.b.wav", u"a.b_loop.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, ALoopTextFileBesideTheSoundGivesItsLoop) {
  const std::vector<std::uint8_t> wav = Wave16(Sine(4000, 2, 44100, 440, 3000), 2, 44100);
  folder_.WriteFile("tune.wav", wav);
  // The end is 200 + 1000 = 1200, checked below as the jump position. The wave is short, so the
  // stream comes from this file.
  folder_.WriteFile("tune_loop.txt", Narrow("LOOPSTART=200\r\nLOOPLENGTH=1000"));
  const std::string path = folder_ / "tune.wav";
  // Each byte becomes one UTF-16 unit, which keeps the path right as long as it is ASCII.
  const ObjectHandle handle = Sound_LoadFileWide(std::u16string(path.begin(), path.end()).c_str());
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Data(handle)->isStream, 1);
  EXPECT_EQ(Data(handle)->fileStream, 1);
  EXPECT_EQ(Data(handle)->sources[0].loopPoint, 200);
  EXPECT_EQ(Data(handle)->sources[0].loopJump, 1200);
}

// What a load made, to compare a synchronous load with an asynchronous one.
struct Loaded {
  std::int32_t isStream;
  std::int64_t total;
  std::vector<std::uint8_t> pcm;
};

// The test calls this straight after an asynchronous load without waiting, so it relies on the
// library calls here to see the load through. The samples are copied, so two sounds compare by
// content; a sound without a PCM block gives an empty vector.
Loaded Describe(ObjectHandle handle) {
  const std::int64_t total = Sound_GetTotalSamples(handle, 0);
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  const auto* pcm = static_cast<const std::uint8_t*>(sound->pcm);
  return {
      sound->isStream, total,
      pcm != nullptr ? std::vector<std::uint8_t>(pcm, pcm + sound->pcmSize) : std::vector<std::uint8_t>{}};
}

TEST_F(LoadTest, AnAsynchronousLoadGivesWhatASynchronousOneDoes) {
  ASSERT_EQ(AsyncJob_Start(g_WinApi.GetCurrentThreadId()), 0);
  ASSERT_EQ(AsyncJob_StartThreads(2), 0);
  const std::vector<std::uint8_t> memory = Wave16(Sine(3000, 2, 44100, 440, 3000), 2, 44100);
  const std::vector<std::uint8_t> stream = EncodeVorbis(Sine(20000, 2, 44100, 440, 3000), 2, 44100);
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  for (const std::vector<std::uint8_t>* image : {&memory, &stream}) {
    const auto size = static_cast<std::int32_t>(image->size());
    // The two calls differ only in the argument before the last: 0 loads at once, 1 hands the work
    // to a job.
    const ObjectHandle now =
        Sound_LoadMemoryImageWithSettings(&settings, 1, -1, image->data(), size, 2, -1, 0, 0);
    const ObjectHandle later =
        Sound_LoadMemoryImageWithSettings(&settings, 1, -1, image->data(), size, 2, -1, 1, 0);
    ASSERT_NE(now, -1);
    ASSERT_NE(later, -1);
    const Loaded a = Describe(now);
    const Loaded b = Describe(later);
    EXPECT_EQ(a.isStream, b.isStream);
    EXPECT_EQ(a.total, b.total);
    // For sounds without a PCM block both vectors are empty, and the comparison rests on the
    // stream flag and the total.
    EXPECT_EQ(a.pcm, b.pcm);
    EXPECT_EQ(Handle_IsAsyncPending(later), 0);
  }
  Sound_DeleteAll();
  AsyncJob_StopThreads();
  AsyncJob_Stop();
}

// A load that fails on a loader thread leaves no handle, and once its
// handle's count has ended the job no longer touches the handle: the
// sound system may end at once, its handle type (lock and all) with it.
TEST_F(LoadTest, AFailedAsynchronousLoadIsDoneWithItsHandleWhenItsCountEnds) {
  ASSERT_EQ(AsyncJob_Start(g_WinApi.GetCurrentThreadId()), 0);
  // A failing ASSERT returns from the test at once; the destructor still stops the job system on
  // that way out.
  struct StoppedAtTheEnd {
    ~StoppedAtTheEnd() {
      AsyncJob_StopThreads();
      AsyncJob_Stop();
    }
  } stoppedAtTheEnd;
  const std::vector<std::uint8_t> noSound(64, 0x5A);
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  const auto size = static_cast<std::int32_t>(noSound.size());
  const ObjectHandle handle =
      Sound_LoadMemoryImageWithSettings(&settings, 1, -1, noSound.data(), size, 1, -1, 1, 0);
  // The handle is valid at first even though the load must fail, because the image is read later,
  // on a loader thread.
  ASSERT_NE(handle, -1);
  {
    test_support::AfterTheCountEnds gate(kHandleType_Sound);
    // Watching starts before the threads do, so the end of the handle's count cannot slip by
    // unseen.
    gate.Watch(handle);
    // The job waits in the table until the threads start and the main
    // thread wakes one.
    ASSERT_EQ(AsyncJob_StartThreads(2), 0);
    // The job count ends the wait too, in case the job finishes without ever being held at the
    // gate.
    EXPECT_TRUE(test_support::SpinUntil([&] {
      AsyncJob_ServiceMainThread();
      return gate.Holding() || AsyncJob_GetCount() == 0;
    }));
    EXPECT_EQ(Handle_Lookup(handle), nullptr);
    // The system ends while the job may still be held just past the end of the count. Letting go
    // first would allow the job to finish before the handle type is gone, and a late touch would
    // go unnoticed.
    EXPECT_EQ(Sound_TerminateSystem(), 0);
    gate.LetGo();
    // A held job cannot leave the table, so this wait has to follow the release.
    EXPECT_TRUE(test_support::SpinUntil([] { return AsyncJob_GetCount() == 0; }));
  }
}

}  // namespace
}  // namespace sound_test
