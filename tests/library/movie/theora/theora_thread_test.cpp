// The decode thread and its frame stock: what the stock holds while the
// consumer lingers on a frame, how it follows jumps and the loop, the end
// of a stream that runs out, closing while it decodes, and the hand-over
// between the thread and its callers going without sleeps.

#include <atomic>

#include "library/core/winapi/RzWinApi.h"
#include "tests/library/movie/theora/theora_test_support.h"

namespace movie_test {
namespace {

using namespace RuZiv;

// A consumer that stays on a frame never lets the thread run further ahead
// than the stock: it fills up and idles, and moving on frees entries that
// the thread fills with the frames after.
TEST_F(TheoraMovieTest, StockFillsAheadOfASlowConsumerAndFollowsIt) {
  TheoraFileOptions options;
  options.frames = 40;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file, 4), nullptr);
  EXPECT_TRUE(SettlesWith({0, 1, 2, 3}));

  struct Case {
    int dataFrame;
    std::vector<int> stock;
  };
  const Case cases[] = {
      {2, {2, 3, 4, 5}},       // a small step keeps what is still ahead
      {3, {3, 4, 5, 6}},       //
      {20, {20, 21, 22, 23}},  // a jump past the stock decodes straight to it
      {37, {0, 37, 38, 39}},   // near the end the window wraps to the start
      {39, {0, 1, 2, 39}},     //
      {1, {1, 2, 3, 4}},       // after the wrap, the loop goes on from the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to data frame " << c.dataFrame);
    int target = TimeFrameOf(c.dataFrame);
    int count = target - decoder_->CurrentTimeFrame;
    if (count <= 0) count += decoder_->TimeFrameCount;
    Theora_AdvanceFrames(decoder_, count);
    ExpectCurrentPicture(reference, c.dataFrame);
    EXPECT_TRUE(SettlesWith(c.stock));
  }
  // Each stocked frame is the right picture.
  for (int d : {2, 3, 4}) {
    Theora_AdvanceFrames(decoder_, TimeFrameOf(d) - decoder_->CurrentTimeFrame);
    ExpectCurrentPicture(reference, d);
  }
}

TEST_F(TheoraMovieTest, SeekEmptiesTheStockAndRefillsFromTheTarget) {
  TheoraFileOptions options;
  options.frames = 30;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file, 5), nullptr);
  ASSERT_TRUE(WaitIdle());
  Theora_SeekFrame(decoder_, TimeFrameOf(12));
  ExpectCurrentPicture(reference, 12);
  EXPECT_TRUE(SettlesWith({12, 13, 14, 15, 16}));
  // A seek to the frame on screen sends nothing: the stock stays.
  decoder_->ImageCurrent = 1;
  Theora_SeekFrame(decoder_, TimeFrameOf(12));
  EXPECT_EQ(decoder_->ImageCurrent, 1);
  EXPECT_EQ(decoder_->SeekRequest, 0);
}

// A fetch right after a seek into frames still in the stock must wait for
// the seek: the thread drops and overwrites those entries while it seeks
// (a race the thread sanitizer build shows).
TEST_F(TheoraMovieTest, FetchAfterASeekIntoTheStockWaitsForTheSeek) {
  TheoraFileOptions options;
  options.frames = 30;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file), nullptr);
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(WaitIdle());
    const int target = 1 + (round * 7) % 18;
    Theora_SeekFrame(decoder_, TimeFrameOf(target));
    ExpectCurrentPicture(reference, target);
  }
}

// The stream runs out while the movie plays: the frames decoded before
// still show, the first one missing is not found, the last picture stays,
// and a seek back plays again.
TEST_F(TheoraMovieTest, StreamThatRunsOutEndsTheDataCleanly) {
  TheoraFileOptions options;
  options.frames = 60;
  options.width = 160;
  options.height = 128;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  ASSERT_NE(Open(file, 3), nullptr);
  ASSERT_TRUE(WaitIdle());
  // Nothing more can be read from here on.
  stream_.limit = MemoryStream_Tell(stream_.inner);
  ASSERT_LT(stream_.limit, static_cast<std::int64_t>(file.size()));

  int shown = 0;
  while (decoder_->CurrentDataFrame < options.frames - 1) {
    Theora_AdvanceFrames(decoder_, 1);
    if (Theora_FetchFrame(decoder_, 1, 0, 0, 0) == 0) break;
    shown = decoder_->CurrentDataFrame;
  }
  ASSERT_LT(decoder_->CurrentDataFrame, options.frames - 1) << "the cut stream played to its end";
  EXPECT_EQ(decoder_->EndOfData, 1);
  const YuvPicture& last = reference[static_cast<std::size_t>(shown)];
  EXPECT_EQ(ImagePixels(decoder_->FrameImage, last.width, last.height), ExpectedPixels(last));
  Theora_AdvanceFrames(decoder_, 1);
  EXPECT_EQ(Theora_FetchFrame(decoder_, 1, 0, 0, 0), 0);

  Theora_SeekFrame(decoder_, TimeFrameOf(2));
  EXPECT_EQ(EndOfData(), 0);
  ExpectCurrentPicture(reference, 2);
}

TEST_F(TheoraMovieTest, CloseWhileDecodingEndsTheThread) {
  TheoraFileOptions options;
  options.frames = 60;
  options.width = 320;
  options.height = 240;
  ASSERT_NE(Open(MakeTheoraFile(options)), nullptr);
  Theora_AdvanceFrames(decoder_, 30);
  EXPECT_EQ(Theora_Close(decoder_), 0);
  decoder_ = nullptr;
}

// Counts the platform's sleeps while installed; the real sleep still runs.
class SleepCounter {
 public:
  SleepCounter() : real_(g_WinApi.Sleep) {
    real = real_;
    count = 0;
    g_WinApi.Sleep = &Counted;
  }
  ~SleepCounter() { g_WinApi.Sleep = real_; }
  SleepCounter(const SleepCounter&) = delete;
  SleepCounter& operator=(const SleepCounter&) = delete;

  static inline std::atomic<int> count{0};

 private:
  static void Counted(win32::DWORD milliseconds) {
    ++count;
    real(milliseconds);
  }
  static inline decltype(g_WinApi.Sleep) real = nullptr;
  decltype(g_WinApi.Sleep) real_;
};

// Neither side polls: the thread sleeps on the hand-over while its stock is
// full or the data has ended, and a caller sleeps on it for a frame, a
// pause, a seek or the thread's end. Playing on past the stock, looping,
// seeking, running out of data and closing take no timed sleep at all
// (the thread's start may, before the movie plays).
TEST_F(TheoraMovieTest, HandOverWaitsWithoutSleeps) {
  TheoraFileOptions options;
  options.frames = 60;
  options.width = 160;
  options.height = 128;
  std::vector<std::uint8_t> file = MakeTheoraFile(options);
  std::vector<YuvPicture> reference = ReferenceTheoraDecode(file);
  SleepCounter sleeps;
  ASSERT_NE(Open(file, 4), nullptr);
  ASSERT_TRUE(WaitIdle());
  SleepCounter::count = 0;

  // A frame at a time, past the stock and round the loop: the idle thread
  // is woken for every frame the consumer moves on.
  for (int step = 0; step < 12; ++step) {
    Theora_AdvanceFrames(decoder_, 1);
    ExpectCurrentPicture(reference, decoder_->CurrentDataFrame);
  }
  Theora_SeekFrame(decoder_, TimeFrameOf(56));
  ExpectCurrentPicture(reference, 56);
  for (int step = 0; step < 8; ++step) {
    Theora_AdvanceFrames(decoder_, 1);
    ExpectCurrentPicture(reference, decoder_->CurrentDataFrame);
  }
  ASSERT_LT(decoder_->CurrentDataFrame, 56) << "the movie did not loop";
  Theora_SeekFrame(decoder_, TimeFrameOf(7));
  ExpectCurrentPicture(reference, 7);
  ASSERT_TRUE(WaitIdle());

  // The data runs out: the fetch past it answers at once, and the thread
  // stays asleep until it is closed.
  stream_.limit = MemoryStream_Tell(stream_.inner);
  while (decoder_->CurrentDataFrame < options.frames - 1) {
    Theora_AdvanceFrames(decoder_, 1);
    if (Theora_FetchFrame(decoder_, 1, 0, 0, 0) == 0) break;
  }
  EXPECT_EQ(EndOfData(), 1);
  EXPECT_EQ(Theora_Close(decoder_), 0);
  decoder_ = nullptr;
  EXPECT_EQ(SleepCounter::count.load(), 0);
}

}  // namespace
}  // namespace movie_test
