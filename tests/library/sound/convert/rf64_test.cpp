// An RF64 file whose data passes 4 GiB, read through the file-access table.
// The file is sparse: only its header and its last bytes take disk space.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "tests/support/ascii_text.h"
#include "tests/support/byte_builder.h"
#include "tests/support/temp_dir.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr std::uint64_t kTailBytes = 4096;
// 4 GiB plus the tail. A length cut to 32 bits would come out as 4,096, which the size check would
// notice.
constexpr std::uint64_t kDataBytes = (std::uint64_t{1} << 32) + kTailBytes;

using test_support::Wide;

// Both 32-bit size fields hold 0xFFFFFFFF and the real sizes stand in the ds64 chunk. The header
// is 80 bytes long, so the RIFF size, which leaves out the first eight, is the data plus 72.
std::vector<std::uint8_t> Header() {
  test_support::ByteBuilder b;
  b.Raw("RF64").U32(0xFFFFFFFFu).Raw("WAVE");
  b.Raw("ds64").U32(28).U64(kDataBytes + 72).U64(kDataBytes).U64(kDataBytes / 4).U32(0);
  b.Raw("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(44100 * 4).U16(4).U16(16);
  b.Raw("data").U32(0xFFFFFFFFu);
  return b.bytes();
}

std::vector<std::uint8_t> Tail() {
  std::vector<std::uint8_t> tail(kTailBytes);
  // The pattern runs through all 256 byte values before repeating, so it cannot be mistaken for
  // the zeros of the gap before it.
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return tail;
}

TEST(Rf64ConvertTest, AFileOfMoreThanFourGibibytesReadsItsFullLength) {
  test_support::TempDir folder;
  const std::string path = folder / "big.wav";
  const std::vector<std::uint8_t> header = Header();
  const std::vector<std::uint8_t> tail = Tail();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  }
  // Extends the file to just before the tail without writing; the gap reads as zeros.
  std::filesystem::resize_file(path, header.size() + kDataBytes - kTailBytes);
  {
    // Append mode keeps the extended file, where a plain output stream would empty it.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  ASSERT_EQ(std::filesystem::file_size(path), header.size() + kDataBytes);

  void* file = FileAccess_PlainTable().open(Wide(path).c_str(), 0, 1, 0);
  ASSERT_NE(file, nullptr);
  // Works on a copy, so the shared table keeps its own functions.
  StreamFuncs funcs = *Stream_GetFileFuncs();
  funcs.tell = FileAccess_PlainTable().tell;
  funcs.seek = FileAccess_PlainTable().seek;
  funcs.read = FileAccess_PlainTable().read;
  SoundConvertState state{};
  ASSERT_EQ(SoundConvert_Setup(&state, &funcs, file, 0, 2, 0), 0);
  EXPECT_EQ(SoundConvert_GetOutputSize(&state), static_cast<std::int64_t>(kDataBytes));
  // Seeks count frames of four bytes: 2^32 / 4 is frame 1,073,741,824, where the tail begins.
  SoundConvert_SeekSample(&state, static_cast<std::int64_t>((kDataBytes - kTailBytes) / 4));
  std::vector<std::uint8_t> read(2 * kTailBytes, 0);
  // Asks for twice what is left, so the read must stop at the data's end.
  EXPECT_EQ(SoundConvert_Read(&state, read.data(), 2 * kTailBytes), static_cast<std::int64_t>(kTailBytes));
  read.resize(kTailBytes);
  EXPECT_EQ(read, tail);
  EXPECT_EQ(SoundConvert_IsAtEnd(&state), 1);
  SoundConvert_Terminate(&state);
  FileAccess_PlainTable().close(file);
}

}  // namespace
}  // namespace sound_test
