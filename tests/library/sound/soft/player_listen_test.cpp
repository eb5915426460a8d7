// A soft-sound player heard through the output: two seconds of queued
// frames, played by the WASAPI playback thread into the test endpoint while
// the players are refilled once per endpoint buffer, must come out whole,
// in order and once, also when a refill comes a buffer late or the output
// device changes while it plays.

#include "library/sound/soft/RzSoftSound.h"
#include "library/sound/soft/RzSoftSound_Internal.h"
#include "tests/library/sound/support/listening.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr int kSourceFrames = 2 * kListenRate;

class PlayerListenTest : public ListeningTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(PlayerListenTest, TheQueuedFramesAreHeardWholeInOrderAndOnce) {
  const ListenCase& c = GetParam();
  // The output has run for a while before the player starts, as it has in
  // a game: the device clock is far from 0.
  Listen(SlicesOf(kListenRate), [](int) {});
  const ObjectHandle player = SoftSound_Create(kSoftSoundPlayer, 2, 16, kListenRate, 0, 0, -1, 0);
  ASSERT_NE(player, -1);
  const std::vector<std::int16_t> source = NumberedFrames(kSourceFrames);
  ASSERT_EQ(SoftSound_AddPlayerData(player, source.data(), static_cast<std::int32_t>(source.size() * 2)), 0);
  ASSERT_EQ(SoftSound_StartPlayer(player), 0);
  Listen(SlicesOf(kSourceFrames) + 20, [&](int i) {
    if (i == 50 && c.heldSlices > 0) {
      // As a stream thread held up on the players' lock finds it.
      SysLock_Enter(SoftSound_TypeLock(), __FILE__, __LINE__);
      for (int held = 0; held < c.heldSlices; ++held) PlayOneSlice();
      SysLock_Leave(SoftSound_TypeLock());
    }
    if (i == c.deviceChangeAfter) ChangeOutputDevice();
    Sound_UpdateSoftPlayers();
  });
  EXPECT_EQ(SoftSound_StopPlayer(player), 0);
  ExpectHeardWhole(RunsOf(HeardThroughWav()), kSourceFrames, c.deviceChangeAfter >= 0);
}

// A refill may come up to about 1/32 s late; one endpoint buffer is 10 ms.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerListenTest,
                         ::testing::Values(ListenCase{"EveryRefillOnTime", 0, -1},
                                           ListenCase{"ARefillOneBufferLate", 1, -1},
                                           ListenCase{"TheOutputDeviceChanges", 0, 50}),
                         [](const ::testing::TestParamInfo<ListenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_test
