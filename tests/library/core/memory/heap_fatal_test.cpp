// Misuse and corruption stop the program with the heap's message and the
// dump of the block concerned. Each case runs in a child process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "library/core/memory/RzMemory.h"
#include "tests/library/core/memory/heap_test_support.h"

namespace {

using namespace RuZiv;
using core_test::Utf8;
using ::testing::AllOf;
using ::testing::HasSubstr;

const std::string kBrokenGuards = Utf8(
    u8"FreeMemory Error : "
    u8"デバッグ領域の破壊を確認しました、メモリの不正なアクセスが発生したことが考えられます\n");
const std::string kDoubleFree =
    Utf8(u8"FreeMemory Error : 解放済みのメモリに対して再度解放しようとしました\n");
const std::string kBadMagic = Utf8(
    u8"FreeMemory Error : メモリタグの MagicID "
    u8"が不正です、誤ったメモリアドレスが渡されたか、メモリが破壊されています\n");
const std::string kCheckBrokenGuards = Utf8(
    u8"HeapErrorCheck Error : "
    u8"デバッグ領域の破壊を確認しました、メモリの不正なアクセスが発生したことが考えられます\n");
const std::string kReallocFreed =
    Utf8(u8"ReallocMemory Error : 解放済みのメモリに対して再確保をしようとしました\n");

class HeapFatalDeathTest : public core_test::MemoryTest {
 protected:
  // Neighbours on both sides keep the chunk and the block's tag in place.
  void SetUp() override {
    before_ = Memory_Alloc(64, "before.cpp", 1);
    block_ = static_cast<std::uint8_t*>(Memory_Alloc(32, "victim.cpp", 321));
    after_ = Memory_Alloc(64, "after.cpp", 2);
  }
  void TearDown() override {
    Memory_Free(before_);
    Memory_Free(after_);
  }
  void* before_ = nullptr;
  std::uint8_t* block_ = nullptr;
  void* after_ = nullptr;
};

TEST_F(HeapFatalDeathTest, AnOverrunIntoGuard2IsFoundWhenTheBlockIsFreed) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        block_[32] = 0;  // the first byte after the 32 requested ones
        Memory_Free(block_);
      },
      ::testing::KilledBySignal(SIGABRT),
      AllOf(HasSubstr(kBrokenGuards), HasSubstr("file:victim.cpp "), HasSubstr("line:321 ")));
  Memory_Free(block_);
}

// The block handed out last, with the free rest of the chunk after it.
TEST_F(HeapFatalDeathTest, AnOverrunIntoGuard2OfTheLastBlockIsFoundWhenItIsFreed) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        static_cast<std::uint8_t*>(after_)[64] = 0;
        Memory_Free(after_);
      },
      ::testing::KilledBySignal(SIGABRT),
      AllOf(HasSubstr(kBrokenGuards), HasSubstr("file:after.cpp "), HasSubstr("line:2 ")));
  Memory_Free(block_);
}

TEST_F(HeapFatalDeathTest, AnUnderrunIntoGuard1IsFoundByTheCheck) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        block_[-20] = 0;  // inside guard 1, before the back offset
        Memory_CheckHeaps();
      },
      ::testing::KilledBySignal(SIGABRT),
      AllOf(HasSubstr(kCheckBrokenGuards), HasSubstr("file:victim.cpp ")));
  Memory_Free(block_);
}

TEST_F(HeapFatalDeathTest, FreeingTwiceIsFound) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        Memory_Free(block_);
        Memory_Free(block_);
      },
      ::testing::KilledBySignal(SIGABRT), AllOf(HasSubstr(kDoubleFree), HasSubstr("file:victim.cpp ")));
  Memory_Free(block_);
}

// The freed block's tag is left inside its free predecessor, which still
// tells a second free apart from a wild pointer.
TEST_F(HeapFatalDeathTest, FreeingTwiceIsFoundAfterTheBlockWasMerged) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        Memory_Free(before_);
        Memory_Free(block_);
        Memory_Free(block_);
      },
      ::testing::KilledBySignal(SIGABRT), HasSubstr(kDoubleFree));
  Memory_Free(block_);
}

TEST_F(HeapFatalDeathTest, APointerWithoutATagIsFound) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        alignas(16) std::uint8_t notABlock[64] = {};
        Memory_Free(notABlock + 32);
      },
      ::testing::KilledBySignal(SIGABRT), HasSubstr(kBadMagic));
  Memory_Free(block_);
}

TEST_F(HeapFatalDeathTest, ResizingAFreedBlockIsFoundEvenAtTheSameSize) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        Memory_Free(block_);
        Memory_Realloc(block_, 32, "again.cpp", 5);
      },
      ::testing::KilledBySignal(SIGABRT), HasSubstr(kReallocFreed));
  Memory_Free(block_);
}

TEST_F(HeapFatalDeathTest, TheCheckFindsTotalsThatDoNotAddUp) {
  const std::uint64_t sum = g_SmallHeap.TotalUseSize + g_SmallHeap.TotalFreeSize;
  const std::string expected =
      Utf8(u8"HeapErrorCheck Error : 総メモリサイズが一致しません  TotalSize:") + std::to_string(sum) +
      "   ( Heap->TotalUseSize + Heap->TotalFreeSize ):" + std::to_string(sum + 16) + "\n";
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        g_SmallHeap.TotalUseSize += 16;
        Memory_CheckHeaps();
      },
      ::testing::KilledBySignal(SIGABRT), HasSubstr(expected));
  Memory_Free(block_);
}

#if defined(__SANITIZE_ADDRESS__)
// In the checked tree the sanitizer sees into the heap's chunks: freed
// bytes and bytes past the requested size are off limits.
TEST_F(HeapFatalDeathTest, TheSanitizerCatchesUseAfterFreeAndOverruns) {
  EXPECT_DEATH(
      {
        Memory_Free(block_);
        static_cast<volatile std::uint8_t*>(block_)[8] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        auto* small = static_cast<volatile std::uint8_t*>(Memory_Alloc(20, "small.cpp", 1));
        small[20] = 1;
      },
      "use-after-poison");
  Memory_Free(block_);
}

// A block followed by a free one is merged with it only at the heap's next
// operation; its guard 2 lies inside free memory from the free on all the
// same.
TEST_F(HeapFatalDeathTest, TheSanitizerCatchesAWriteIntoAFreedBlocksGuardBeforeItsMerge) {
  auto* last = static_cast<std::uint8_t*>(after_);
  EXPECT_DEATH(
      {
        Memory_Free(after_);
        static_cast<volatile std::uint8_t*>(last)[64] = 1;
      },
      "use-after-poison");
  Memory_Free(block_);
}
#endif

// The report of a fatal stop takes memory from the small heap itself (the
// formatter's buffer for the dump line). With the chunks' counts of used
// blocks broken, that buffer's free finds its chunk "empty" and fails again,
// inside the report: the program must still stop with the first report.
TEST_F(HeapFatalDeathTest, AFailureInsideTheReportOfAFailureStillStops) {
  const std::string kFirstTagInUse =
      Utf8(u8"SubHeapMemory Error : ヒープメモリを使用している先頭タグが使用メモリタグでした\n");
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        for (HeapMemInfo* chunk = g_SmallHeap.chunks; chunk != nullptr; chunk = chunk->next) {
          chunk->UseMemTagCount = 0;
        }
        Memory_Free(Memory_Alloc(16, "probe.cpp", 1));
      },
      ::testing::KilledBySignal(SIGABRT), HasSubstr(kFirstTagInUse));
  Memory_Free(block_);
}

// Freeing twice a block whose merge with the free block after it is still
// to be done.
TEST_F(HeapFatalDeathTest, FreeingTwiceIsFoundBeforeTheMergeIsDone) {
  EXPECT_EXIT(
      {
        core_test::ShowLogWhenAborting();
        Memory_Free(after_);
        Memory_Free(after_);
      },
      ::testing::KilledBySignal(SIGABRT), AllOf(HasSubstr(kDoubleFree), HasSubstr("file:after.cpp ")));
  Memory_Free(block_);
}

}  // namespace
