// The window title in each mode, the size notice, the replay clock and the
// test-play overlay, on the main window of SDL's dummy driver with a fake
// clock. Drawing calls are read back from the layer's call record.

#include "game/app/info/info_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/shell/frames/frame_rate.h"
#include "game/shell/info/processing_times.h"
#include "game/app/info/window_titles.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/app/RzWindowApp.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/window.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

// Runs UpdateInfoDisplay frame by frame on a fake clock and compares the window title, read back
// here as text of at most 511 bytes, and the recorded drawing calls. g_InfoMode and g_TestPlay
// choose between the titles, and a change of window scale puts a timed notice in their place.
// State carries over from frame to frame, such as the frame counts and the notice's remaining
// time, so the number of frames drawn and the clock steps between them are part of what each test
// sets up. The fixture resets the shared globals before and after each test.
std::string Title() {
  char text[512] = {};
  win32::GetWindowTextA(RuZiv::Window_GetHwnd(), text, sizeof text);
  return text;
}

class InfoDisplayTest : public core_test::WindowTest {
 protected:
  // Display state, frame-rate counter and processing times start empty, so frame counts in the
  // tests are counted from zero. The mode starts as a rewrite request, which makes the first drawn
  // frame write the title.
  InfoDisplayTest() {
    EXPECT_EQ(RuZiv::Window_Create(), 0);
    g_InfoDisplayState = InfoDisplayState{};
    g_FrameRateCounter = FrameRateCounter{};
    g_ProcessingTimes = ProcessingTimeHistory{};
    g_GameInput = GameInput();
    g_TestPlay = 0;
    g_Language = 0;
    g_RunState.g_InfoMode = kInfoModeRewrite;
    g_RunState.CursorConfineEnabled = 0;
    g_RunState.CursorConfineMode = 0;
    g_SystemState.frameSkipLevel = 0;
    g_GameInfo.texts = saved_.gameTexts;
    // The text list may be shorter than the two indices written next, so it is brought to its
    // default size first.
    g_GameInfo.texts.resize(kGameTextDefaultCount);
    g_GameInfo.texts[kGameTextTitle] = "勇者の旅";
    g_GameInfo.texts[kGameTextTestPlayInfo] = " Ver1.0";
    // The test-play title shows the last frame's draw calls: a game an
    // earlier test drew leaves its count there.
    RuZiv::g_GraphicsState.frameDrawCalls = 0;
    RuZiv::g_GraphicsState.lastFrameDrawCalls = 0;
    RuZiv::CallTrace_Clear();
  }
  // The picture list, image cache, sound manager and replay state are emptied, not restored. The
  // system database and the game texts are put back from copies, because tests here overwrite
  // parts of them.
  ~InfoDisplayTest() override {
    g_InfoDisplayState = InfoDisplayState{};
    g_FrameRateCounter = FrameRateCounter{};
    g_ProcessingTimes = ProcessingTimeHistory{};
    g_GameInput = GameInput();
    g_TestPlay = saved_.testPlay;
    g_Language = saved_.language;
    g_RunState.g_InfoMode = saved_.infoMode;
    g_RunState.CursorConfineEnabled = saved_.confineEnabled;
    g_RunState.CursorConfineMode = saved_.confineMode;
    g_SystemState.frameSkipLevel = saved_.level;
    g_GameInfo.texts = saved_.gameTexts;
    g_PictureList = PictureList{};
    g_PictureImageCache = PictureImageCache{};
    g_SoundManager = SoundManager{};
    g_SystemDatabase = saved_.systemDatabase;
    g_ReplayPlaying = 0;
    g_ReplayRecord = ReplayRecord{};
    RuZiv::g_GraphicsState.frameDrawCalls = saved_.frameDrawCalls;
    RuZiv::g_GraphicsState.lastFrameDrawCalls = saved_.lastFrameDrawCalls;
    RuZiv::CallTrace_Clear();
  }

  // `frames` drawn frames, 1/60 s apart.
  void DrawFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the frame is drawn, so the first frame is already one step after
      // the start. The step is 1/60 s rounded up: 60 steps are 20 ns more than a second, never
      // less, so a measured second can close on the 60th step.
      clock_.AdvanceNanoseconds(16'666'667);
      UpdateInfoDisplay();
    }
  }

  // Starts at 10000 ms; the timer wrap test subtracts the same number and has to change along with
  // it.
  test_support::FakeClock clock_{10000};

 private:
  // Filled by the default initialisers when the fixture is built, before the constructor body
  // overwrites the globals. The database is a full copy, so a test may resize and fill the live
  // one.
  struct Saved {
    std::int32_t testPlay = g_TestPlay;
    std::int32_t language = g_Language;
    std::int32_t infoMode = g_RunState.g_InfoMode;
    std::int32_t confineEnabled = g_RunState.CursorConfineEnabled;
    std::int32_t confineMode = g_RunState.CursorConfineMode;
    std::int32_t level = g_SystemState.frameSkipLevel;
    std::vector<std::string> gameTexts = g_GameInfo.texts;
    Database systemDatabase = g_SystemDatabase;
    int frameDrawCalls = RuZiv::g_GraphicsState.frameDrawCalls;
    int lastFrameDrawCalls = RuZiv::g_GraphicsState.lastFrameDrawCalls;
  } saved_;
};

TEST_F(InfoDisplayTest, ThePlainTitleNamesTheGameAndTheFunctionKeys) {
  struct Case {
    const char* name;
    std::int32_t confineEnabled;
    std::int32_t confineMode;
    std::int32_t language;
    const char* title;
  };
  const Case cases[] = {
      {"WithoutTheCursorLock", 0, 0, 0, "勇者の旅 Ver1.0 　　　　 F4:画面変更 / F8:情報変更"},
      {"CursorLockOff", 1, 0, 0, "勇者の旅 Ver1.0 　　　　 F4:画面変更 / F8:情報変更 / F9:カーソルロック[OFF]"},
      {"CursorLockOn", 1, 1, 0, "勇者の旅 Ver1.0 　　　　 F4:画面変更 / F8:情報変更 / F9:カーソルロック[ON]"},
      {"InEnglish", 1, 1, 1, "勇者の旅 Ver1.0       F4:Change Display / F8:Change Info / F9:Mouse Lock[ON]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_RunState.CursorConfineEnabled = c.confineEnabled;
    g_RunState.CursorConfineMode = c.confineMode;
    g_Language = c.language;
    // Each case has to ask for the rewrite again, since writing the title drops the mode to plain
    // and a plain title is not written a second time.
    g_RunState.g_InfoMode = kInfoModeRewrite;
    DrawFrames(1);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(g_RunState.g_InfoMode, kInfoModePlain);
  }
}

TEST_F(InfoDisplayTest, ThePlainTitleIsWrittenOnceAndAModeOfMinusOneNeverChangesIt) {
  DrawFrames(1);
  ASSERT_EQ(g_RunState.g_InfoMode, kInfoModePlain);
  // A foreign title works as a marker: if any of the following frames wrote the title, the marker
  // would be gone.
  RuZiv::Window_SetTitle("other");
  DrawFrames(3);
  EXPECT_EQ(Title(), "other");
  g_RunState.g_InfoMode = -1;
  DrawFrames(3);
  EXPECT_EQ(Title(), "other");
}

TEST_F(InfoDisplayTest, TheInformationTitleShowsTheFrameRatesAndTheSkipLevel) {
  g_RunState.g_InfoMode = kInfoModeInformation;
  g_SystemState.frameSkipLevel = 1;
  DrawFrames(1);
  // Nothing measured yet: no drawn second and no internal window.
  EXPECT_EQ(Title(), "[描画FPS0/内部FPS0] [中スペック用/ノーマル(F5で変更)]　 F8:情報変更");
  // The first second closes on the frame at 1000 ms, its 61st.
  DrawFrames(60);
  EXPECT_EQ(Title(), "[描画FPS61/内部FPS0] [中スペック用/ノーマル(F5で変更)]　 F8:情報変更");
  DrawFrames(60);
  EXPECT_EQ(Title(), "[描画FPS60/内部FPS0] [中スペック用/ノーマル(F5で変更)]　 F8:情報変更");
  EXPECT_EQ(g_SystemState.frameRateValues[0], 60);
  g_RunState.CursorConfineEnabled = 1;
  g_SystemState.frameSkipLevel = 2;
  // One frame is enough for the new skip level and the lock text to appear, while the rate stays
  // at 60 until the next second closes.
  DrawFrames(1);
  EXPECT_EQ(Title(), "[描画FPS60/内部FPS0] [低スペック用/ガクガク(F5で変更)]　 F8:情報変更 / F9:カーソルロック[OFF]");
}

TEST_F(InfoDisplayTest, TheDrawnFrameRateGoesOnWhenTheMillisecondTimerWrapsRound) {
  g_RunState.g_InfoMode = kInfoModeInformation;
  // The timer holds 31 bits: it starts at 0 again half a second into the
  // first measured second.
  clock_.AdvanceMilliseconds((std::int64_t{1} << 31) - 10000 - 500);
  // The first frame falls at 2147483164 ms and the 61st at 516 after the wrap. Taken modulo 2^31
  // the difference is 516 + 2147483648 - 2147483164 = 1000, so the second closes as usual; a plain
  // subtraction would give a large negative number.
  DrawFrames(61);
  EXPECT_EQ(Title(), "[描画FPS61/内部FPS0] [高スペック用/なめらか(F5で変更)]　 F8:情報変更");
  DrawFrames(60);
  EXPECT_EQ(g_SystemState.frameRateValues[0], 60);
}

TEST_F(InfoDisplayTest, TheTestPlayTitleIsRebuiltEveryFifthFrame) {
  g_TestPlay = 1;
  g_RunState.g_InfoMode = kInfoModeInformation;
  // The title shows the largest of the five update times, 13250, as 13.2ms, and the drawing time
  // 4370 as 4.3ms. Both are cut to a tenth, not rounded.
  g_ProcessingTimes.updateMicroseconds = {1500, 13'250, 900, 0, 40};
  g_ProcessingTimes.drawMicroseconds = 4'370;
  const win32::RECT& client = RuZiv::g_WindowState.clientRect;
  // The pointer is placed in screen coordinates, so the client area's corner is added to arrive at
  // 101,61 inside the window. Odd numbers are used so that halving them later shows how the
  // remainder is treated.
  win32::SetCursorPos(client.left + 101, client.top + 61);
  // Four frames must leave the title without the test-play text; the fifth writes it. The count
  // starts at zero because the fixture resets the display state.
  DrawFrames(4);
  EXPECT_EQ(Title().find("FPS["), std::string::npos);
  DrawFrames(1);
  EXPECT_EQ(Title(), "FPS[描画0=4.3ms<NoSkip>/内部0]ﾏｳｽX101 Y61/ｽﾌﾟﾗｲﾄ0枚(0回) [Ev処理]=13.2ms||||||||||■");
  // A doubled screen halves the mouse position.
  const std::int32_t zoom = g_ScreenZoom;
  g_ScreenZoom = 2;
  g_SystemState.frameSkipLevel = 2;
  DrawFrames(5);
  g_ScreenZoom = zoom;
  EXPECT_EQ(Title(), "FPS[描画0=4.3ms<Skipx3>/内部0]ﾏｳｽX50 Y30/ｽﾌﾟﾗｲﾄ0枚(0回) [Ev処理]=13.2ms||||||||||■");
}

TEST(ProcessingTextTest, TheBarMarksEachMillisecondUpToTwentyOneMarks) {
  // This test has no fixture, so it keeps and restores the language itself. The checks inside do
  // not end the test on failure, so the last line is still reached.
  const std::int32_t language = g_Language;
  g_Language = 0;
  struct Case {
    std::int64_t microseconds;
    const char* text;
  };
  // Up to ten milliseconds each full one adds a mark, so 3050 microseconds give three. Above that
  // the marks get coarser: 13 ms has 11 marks and 40 ms has 17, ten bars, five squares and two
  // stars. 200 ms stops at 21, and the number in front is cut to a tenth, so 999 is shown as 0.9.
  const Case cases[] = {
      {0, "0.0ms"},
      {999, "0.9ms"},
      {3'050, "3.0ms|||"},
      {13'000, "13.0ms||||||||||■"},
      {40'000, "40.0ms||||||||||■■■■■★★"},
      {200'000, "200.0ms||||||||||■■■■■★★★★★★"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.microseconds);
    EXPECT_EQ(ProcessingText(c.microseconds), c.text);
  }
  g_Language = 1;
  // The other language has the same 17 marks for 40 ms, with plain ASCII characters in place of
  // the squares and stars.
  EXPECT_EQ(ProcessingText(40'000), "40.0ms||||||||||@@@@@**");
  g_Language = language;
}

TEST_F(InfoDisplayTest, AfterTheWindowScaleChangesANoticeCountsDownInsteadOfTheTitle) {
  // One frame at the old scale comes first, so the change falls between two drawn frames.
  DrawFrames(1);
  RuZiv::Window_SetSizeScale(2.0, -1.0);
  DrawFrames(1);
  EXPECT_EQ(Title(),
            "画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去まで 15 秒]");
  // A second and one frame step later the notice shows 14, so the remaining time follows the clock
  // and not the number of frames.
  clock_.AdvanceMilliseconds(1000);
  DrawFrames(1);
  EXPECT_NE(Title().find("[消去まで 14 秒]"), std::string::npos);
  // F8 ends it at once; the title comes back.
  g_RunState.g_InfoMode = kInfoModeInformation;
  // The title is only required after the second frame, which leaves the first for ending the
  // notice.
  DrawFrames(2);
  EXPECT_EQ(Title().rfind("[描画FPS", 0), 0u) << Title();
}

TEST_F(InfoDisplayTest, TheNoticeEndsAtOnceBackAtScaleOneAndAfterFifteenAndAHalfSeconds) {
  DrawFrames(1);
  RuZiv::Window_SetSizeScale(2.0, -1.0);
  DrawFrames(1);
  // Returning to scale one has to end the notice without any wait. The plain title must also be
  // written anew, although it is normally written just once.
  RuZiv::Window_SetSizeScale(1.0, -1.0);
  DrawFrames(2);
  EXPECT_EQ(Title(), "勇者の旅 Ver1.0 　　　　 F4:画面変更 / F8:情報変更");

  RuZiv::Window_SetSizeScale(3.0, -1.0);
  DrawFrames(1);
  // While the notice counts, no overlay is drawn and the frame rate waits.
  g_TestPlay = 1;
  // A held F8 in a test play would normally draw the overlay, so the empty trace below shows that
  // the running notice suppresses it.
  g_GameInput.functionKeyHeld[kF8] = 1;
  RuZiv::CallTrace_Clear();
  // With the frame step this is about 14.42 s into the notice, late enough to show the last full
  // second but before its end.
  clock_.AdvanceMilliseconds(14'400);
  DrawFrames(1);
  EXPECT_TRUE(RuZiv::CallTrace_Get().empty());
  EXPECT_NE(Title().find("[消去まで 1 秒]"), std::string::npos);
  // The key and the test play are switched off before the notice runs out; otherwise the test-play
  // title would be due instead of the plain one.
  g_GameInput.functionKeyHeld[kF8] = 0;
  g_TestPlay = 0;
  clock_.AdvanceMilliseconds(1000);
  DrawFrames(2);
  EXPECT_EQ(Title(), "勇者の旅 Ver1.0 　　　　 F4:画面変更 / F8:情報変更");
}

TEST_F(InfoDisplayTest, TheReplayClockShowsTheReplayTimeAtSixtyFramesASecond) {
  g_ReplayPlaying = 1;
  struct Case {
    std::int32_t frames;
    const char* text;
  };
  // Sixty frames make a second and a part of one is dropped, so 59 frames still show zero. The
  // last case is 216000 + 10800 + 420 = 227220 frames, or 3787 seconds: one hour, three minutes
  // and seven seconds.
  for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:00"}, Case{3600, "00:01:00"},
                        Case{216000 + 3 * 3600 + 7 * 60, "01:03:07"}}) {
    SCOPED_TRACE(c.frames);
    RuZiv::CallTrace_Clear();
    g_ReplayRecord.replayFrames = c.frames;
    DrawFrames(1);
    // Comparing the whole trace also proves that the clock is the only thing drawn in such a
    // frame.
    EXPECT_EQ(RuZiv::CallTrace_Get(),
              (std::vector<std::string>{std::string("Font_DrawStringDefault(530,460,FFEBEBFF) ") + c.text}));
  }
}

TEST_F(InfoDisplayTest, HoldingF8InATestPlayDrawsTheOverlay) {
  g_TestPlay = 1;
  g_RunState.g_InfoMode = kInfoModePlain;
  g_GameInput.functionKeyHeld[kF8] = 1;
  // Thirteen records are enough to fill the first row of numbers and begin the second. They have
  // no cached images, so the heading counts 13 pictures but 0 images and the list of loaded files
  // stays empty.
  for (std::int32_t number = 1; number <= 13; ++number) {
    PictureRecord record;
    record.number = number * 10;
    g_PictureList.records.push_back(record);
  }
  DrawFrames(1);
  const std::vector<std::string> calls = RuZiv::CallTrace_Get();
  // The order is part of the check, because each box darkens what was drawn before it and has to
  // come ahead of its text. With no files listed, the sound heading follows 24 below the picture
  // heading, at 83.
  const std::vector<std::string> expected = {
      "Graphics_Prim_FillBox(0,0,640,480,FF000000) blend 1/180",
      "Font_DrawStringDefault(0,0,FFFFFFFF) [デバッグデータ]　　[ピクチャ 13(画像数0)] ｽﾌﾟﾗｲﾄ数 0 / [音声数 0]",
      "Font_DrawStringDefault(0,22,FFFF7878) [実行中並列コモン]",
      "Font_DrawStringDefault(0,37,FFFF7878) [実行中イベント]",
      "Font_DrawStringDefault(120,37,FFFFFFFF) ",
      "Font_DrawStringDefault(0,59,FFFF7878) [読込ピクチャ]",
      "Font_DrawStringDefault(0,83,FFFF7878) [読込サウンド]",
      "Font_DrawStringDefault(320,62,FFFF7878) [読込スプライト]",
      "Graphics_Prim_FillBox(0,300,640,480,FF000000) blend 1/120",
      // Eleven numbers in the first row, then ten a row.
      "Font_DrawStringDefault(0,322,FFFFFFFF) 10,",
      "Font_DrawStringDefault(60,322,FFFFFFFF) 20,",
      "Font_DrawStringDefault(120,322,FFFFFFFF) 30,",
      "Font_DrawStringDefault(180,322,FFFFFFFF) 40,",
      "Font_DrawStringDefault(240,322,FFFFFFFF) 50,",
      "Font_DrawStringDefault(300,322,FFFFFFFF) 60,",
      "Font_DrawStringDefault(360,322,FFFFFFFF) 70,",
      "Font_DrawStringDefault(420,322,FFFFFFFF) 80,",
      "Font_DrawStringDefault(480,322,FFFFFFFF) 90,",
      "Font_DrawStringDefault(540,322,FFFFFFFF) 100,",
      "Font_DrawStringDefault(600,322,FFFFFFFF) 110,",
      "Font_DrawStringDefault(0,334,FFFFFFFF) 120,",
      "Font_DrawStringDefault(60,334,FFFFFFFF) 130,",
  };
  EXPECT_EQ(calls, expected);
  // Started at -1 so that values left untouched cannot pass for the expected ones. The boxes are
  // drawn with a blend of their own, and this makes sure it does not stay on for later drawing.
  int blendMode = -1;
  int blendParameter = -1;
  RuZiv::Graphics_DrawState_GetBlend(&blendMode, &blendParameter);
  EXPECT_EQ(blendMode, RuZiv::kBlendNone);
  EXPECT_EQ(blendParameter, 255);

  // Not in a play outside the test play, nor without F8.
  RuZiv::CallTrace_Clear();
  // Each of the two frames lacks one of the conditions, test play or held F8. The trace is read
  // once after both, so a call from either fails the test.
  g_TestPlay = 0;
  DrawFrames(1);
  g_TestPlay = 1;
  g_GameInput.functionKeyHeld[kF8] = 0;
  DrawFrames(1);
  EXPECT_TRUE(RuZiv::CallTrace_Get().empty());
}

TEST_F(InfoDisplayTest, TheOverlayListsTheCachedPictureFilesAndCountsOnlyLoadedSounds) {
  g_TestPlay = 1;
  g_RunState.g_InfoMode = kInfoModePlain;
  g_GameInput.functionKeyHeld[kF8] = 1;
  // Only the cache is filled, not the picture list, so the heading shows 0 pictures beside 2
  // images. The files are listed in the order they were added.
  g_PictureImageCache.AddEntry("Picture/title.png", 1, 1, 0, {});
  g_PictureImageCache.AddEntry("Picture/face_01.png", 4, 2, 0, {});
  // Types 1 and 2 are used below, so three are needed. The data counts of 6 and 2 make entries 5
  // and 1 the last valid ones of their types.
  g_SystemDatabase.types.resize(3);
  g_SystemDatabase.DbSetDataCount(1, 6);
  g_SystemDatabase.DbSetDataCount(2, 2);
  ASSERT_TRUE(g_SystemDatabase.DbSetString(1, 3, 0, "BGM/field.ogg"));
  ASSERT_TRUE(g_SystemDatabase.DbSetString(1, 5, 0, "BGM/freed.ogg"));
  ASSERT_TRUE(g_SystemDatabase.DbSetString(2, 1, 0, "BGS/rain.ogg"));
  // Entry 5's sound was freed: it keeps its place with handle 0.
  g_SoundManager.EntrySounds[0] = {{3, 0x1234}, {5, 0}};
  // Each list of sounds belongs to the database type one above its index: list 0 takes its names
  // from type 1 and list 1 from type 2. Three entries are stored but two have a handle, so the
  // heading counts 2 and the freed file is not listed.
  g_SoundManager.EntrySounds[1] = {{1, 0x2345}};
  DrawFrames(1);
  std::vector<std::string> calls = RuZiv::CallTrace_Get();
  // Checked before the cut, because resizing a shorter list would pad it with empty strings and
  // blur the failure. What follows the first twelve calls is covered by the test above.
  ASSERT_GE(calls.size(), 12u);
  calls.resize(12);
  // Each file takes 12 and moves what is below it: the sound heading is now at 59 + 2 * 12 + 24 =
  // 107 instead of 83. The sprite heading stands in its own column and stays at 62.
  const std::vector<std::string> expected = {
      "Graphics_Prim_FillBox(0,0,640,480,FF000000) blend 1/180",
      "Font_DrawStringDefault(0,0,FFFFFFFF) [デバッグデータ]　　[ピクチャ 0(画像数2)] ｽﾌﾟﾗｲﾄ数 0 / [音声数 2]",
      "Font_DrawStringDefault(0,22,FFFF7878) [実行中並列コモン]",
      "Font_DrawStringDefault(0,37,FFFF7878) [実行中イベント]",
      "Font_DrawStringDefault(120,37,FFFFFFFF) ",
      "Font_DrawStringDefault(0,59,FFFF7878) [読込ピクチャ]",
      "Font_DrawStringDefault(0,71,FFFFFFFF) Picture/title.png",
      "Font_DrawStringDefault(0,83,FFFFFFFF) Picture/face_01.png",
      "Font_DrawStringDefault(0,107,FFFF7878) [読込サウンド]",
      "Font_DrawStringDefault(0,119,FFFFFFFF) BGM/field.ogg",
      "Font_DrawStringDefault(0,131,FFFFFFFF) BGS/rain.ogg",
      "Font_DrawStringDefault(320,62,FFFF7878) [読込スプライト]",
  };
  EXPECT_EQ(calls, expected);
}

}  // namespace
