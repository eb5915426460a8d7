// The DDS decoder: formats by code, FourCC and masks, block-compressed
// data, mip chains, cube maps, and damaged headers.

#include <gtest/gtest.h>

#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::Dds;
using image_files::FourCc;
using image_files::MakeDds;

// Starts at 1 and steps by an odd number, so neighbouring bytes differ and the pattern repeats
// only after 256 bytes. Lost, shifted or zeroed data therefore shows in a byte comparison.
Bytes Ramp(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// A plain 32-bit picture with tightly packed rows and one level. Tests that add levels, faces or
// padding must replace data as well, because it is sized here for width x height x 4 bytes only.
Dds ArgbDds(std::uint32_t width, std::uint32_t height) {
  Dds dds;
  dds.width = width;
  dds.height = height;
  dds.pixelFlags = 0x41;
  dds.bitCount = 32;
  dds.masks[0] = 0xFF0000, dds.masks[1] = 0xFF00, dds.masks[2] = 0xFF, dds.masks[3] = 0xFF000000;
  dds.data = Ramp(width * height * 4);
  return dds;
}

// A code leads either to masks or to channels, and the fields of the other kind are expected to be
// zero.
struct CodeCase {
  std::uint32_t code;
  int bytesPerPixel;
  std::uint32_t redMask, alphaMask;
  int channels, bits, isFloat;
};

TEST(DdsDecoder, NumericCodesChooseMasksOrChannels) {
  for (const CodeCase c : {CodeCase{20, 3, 0xFF0000, 0, 0, 0, 0}, CodeCase{23, 2, 0xF800, 0, 0, 0, 0},
                           CodeCase{26, 2, 0xF00, 0xF000, 0, 0, 0},
                           CodeCase{31, 4, 0x3FF, 0xC0000000, 0, 0, 0}, CodeCase{36, 8, 0, 0, 4, 16, 0},
                           CodeCase{111, 2, 0, 0, 1, 16, 1}, CodeCase{116, 16, 0, 0, 4, 32, 1}}) {
    SCOPED_TRACE(c.code);
    Dds dds;
    dds.width = 3;
    dds.height = 2;
    dds.pixelFlags = 0x4;
    dds.fourCc = c.code;
    dds.data = Ramp(6 * c.bytesPerPixel);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), 0);
    EXPECT_EQ(image->format.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(image->format.redMask, c.redMask);
    EXPECT_EQ(image->format.alphaMask, c.alphaMask);
    EXPECT_EQ(image->format.channelCount, c.channels);
    EXPECT_EQ(image->format.bitsPerChannel, c.bits);
    EXPECT_EQ(image->format.isFloat, c.isFloat);
    // Rows are packed without rounding: three 3-byte pixels give a pitch of 9, where a BMP row
    // would be padded to 12.
    EXPECT_EQ(image->pitch, 3 * c.bytesPerPixel);
    EXPECT_EQ(std::vector<std::uint8_t>(image->pixels, image->pixels + dds.data.size()), dds.data);
  }
}

struct BlockCase {
  const char* fourCc;
  std::uint32_t dxgi;
  int kind;
  int blockBytes;
};

// A 6 x 5 picture needs 2 x 2 blocks, since part of a block counts as a whole one; hence the four
// blocks of data in each case.
TEST(DdsDecoder, BlockCompressedKindsKeepTheirBlocks) {
  for (const BlockCase c :
       {BlockCase{"DXT1", 0, 1, 8}, BlockCase{"DXT2", 0, 2, 16}, BlockCase{"DXT3", 0, 3, 16},
        BlockCase{"DXT4", 0, 4, 16}, BlockCase{"DXT5", 0, 5, 16}, BlockCase{"DX10", 98, 6, 16},
        BlockCase{"DX10", 99, 7, 16}}) {
    SCOPED_TRACE(c.kind);
    Dds dds;
    dds.width = 6;
    dds.height = 5;
    dds.pixelFlags = 0x4;
    dds.fourCc = FourCc(c.fourCc);
    // Counts only with the FourCC DX10, where it alone separates kinds 6 and 7; the DXT cases
    // leave it 0.
    dds.dxgiFormat = c.dxgi;
    dds.data = Ramp(4 * c.blockBytes);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), 0);
    EXPECT_EQ(image->format.kind, c.kind);
    // Bits per pixel of a 16-pixel block: 8 bytes are 64 bits, or 4 a pixel, and 16 bytes give 8.
    EXPECT_EQ(image->format.colorBits, c.kind == 1 ? 4 : 8);
    // Blocks have no pixel rows, so the pitch is 0 and the size has to come from the block count.
    EXPECT_EQ(image->pitch, 0);
    EXPECT_EQ(BaseImage_DataSize(image.get()), 4 * c.blockBytes);
    EXPECT_EQ(std::vector<std::uint8_t>(image->pixels, image->pixels + dds.data.size()), dds.data);
  }
}

TEST(DdsDecoder, MipChainsAndCubeMapsAreStoredAsTheImageDescribesThem) {
  Dds mips = ArgbDds(4, 4);
  mips.flags = 0x20000;
  mips.mipCount = 3;
  mips.caps = 0x400008;
  mips.data = Ramp(64 + 16 + 4);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(mips), image.get()), 0);
  EXPECT_EQ(image->mipCount, 3);
  EXPECT_EQ(BaseImage_DataSize(image.get()), 84);
  EXPECT_EQ(std::vector<std::uint8_t>(image->pixels, image->pixels + 84), mips.data);

  Dds cube = ArgbDds(2, 2);
  // 0x200 marks a cube and 0xFC00 holds six bits, one for each face.
  cube.caps2 = 0x200 | 0xFC00;
  cube.data = Ramp(16 * 6);
  OwnedImage cubeImage;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(cube), cubeImage.get()), 0);
  EXPECT_EQ(cubeImage->cubeFlag, 6);
  EXPECT_EQ(BaseImage_DataSize(cubeImage.get()), 96);
  // The last byte of the sixth face, which is right only if all the faces were read in file order.
  EXPECT_EQ(cubeImage->pixels[95], cube.data[95]);
}

// The levels of a block-compressed chain halve the real size, not the size
// rounded up to blocks: 18 x 18 has levels of 5 x 5, 3 x 3, 1, 1 and 1
// blocks, which the file holds back to back and nothing more.
TEST(DdsDecoder, ABlockChainOfASizeNotAMultipleOfFourHalvesTheRealSize) {
  for (const BlockCase c : {BlockCase{"DXT1", 0, 1, 8}, BlockCase{"DXT5", 0, 5, 16}}) {
    SCOPED_TRACE(c.fourCc);
    // The sides go 18, 9, 4, 2, 1. Halving the rounded side instead would give 20, 10, 5, and the
    // third level would need 2 x 2 blocks instead of one. The sum is 37 blocks: 296 bytes for DXT1
    // and 592 for DXT5.
    const std::size_t levelBlocks[] = {25, 9, 1, 1, 1};
    std::size_t bytes = 0;
    for (std::size_t blocks : levelBlocks) bytes += blocks * c.blockBytes;
    Dds dds;
    dds.width = dds.height = 18;
    dds.flags = 0x20000;
    dds.mipCount = 5;
    dds.caps = 0x400008;
    dds.pixelFlags = 0x4;
    dds.fourCc = FourCc(c.fourCc);
    dds.data = Ramp(bytes);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), 0);
    EXPECT_EQ(image->mipCount, 5);
    EXPECT_EQ(BaseImage_DataSize(image.get()), static_cast<std::int64_t>(bytes));
    EXPECT_EQ(std::vector<std::uint8_t>(image->pixels, image->pixels + bytes), dds.data);
    // One byte short of the last level is damage.
    dds.data.pop_back();
    OwnedImage shorter;
    // A block chain cut short is refused as a whole, unlike the uncompressed chain in
    // AMissingLaterLevelKeepsTheLevelsRead, which keeps its complete levels.
    EXPECT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), shorter.get()), -1);
  }
}

TEST(DdsDecoder, AFiveFaceCubeLoadsAsAPlainImage) {
  Dds cube = ArgbDds(2, 2);
  // Every face but the last.
  cube.caps2 = 0x200 | 0x7C00;
  cube.data = Ramp(16 * 5);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(cube), image.get()), 0);
  EXPECT_EQ(image->cubeFlag, 0);
  // Only the first face, 2 x 2 x 4 = 16 bytes, is kept; the other 64 bytes of the file are
  // ignored.
  EXPECT_EQ(BaseImage_DataSize(image.get()), 16);
}

TEST(DdsDecoder, AMissingLaterLevelKeepsTheLevelsRead) {
  Dds mips = ArgbDds(4, 4);
  mips.flags = 0x20000;
  mips.mipCount = 3;
  mips.caps = 0x400008;
  // Level 0 is complete with 64 bytes, but the second level has 10 of its 16. The load succeeds
  // and mipCount drops from 3 to 1, so it describes just what was read.
  mips.data = Ramp(64 + 10);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(mips), image.get()), 0);
  EXPECT_EQ(image->mipCount, 1);
}

TEST(DdsDecoder, TheFourthMagicByteIsNotChecked) {
  Dds dds = ArgbDds(1, 1);
  dds.magicFourth = 'X';
  OwnedImage image;
  EXPECT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), 0);
}

TEST(DdsDecoder, DamagedHeadersAreRefusedWithALogLine) {
  Dds bigHeader = ArgbDds(2, 2);
  bigHeader.headerSize = 4000;
  // The data grows along with the claimed header size, so the file is long enough and the size
  // itself has to be the reason for refusal.
  bigHeader.data.resize(4000);
  Dds narrowPitch = ArgbDds(4, 2);
  narrowPitch.flags = 0x8;
  // Four pixels of four bytes need 16, so rows of 12 would overlap.
  narrowPitch.pitch = 12;
  Dds shortData = ArgbDds(4, 4);
  shortData.data.resize(63);
  Dds shortBlocks;
  shortBlocks.width = shortBlocks.height = 8;
  shortBlocks.pixelFlags = 0x4;
  shortBlocks.fourCc = FourCc("DXT5");
  // 8 x 8 pixels are four blocks of 16 bytes, 64 in all, so this is one byte short.
  shortBlocks.data = Ramp(63);
  // Rows and pitch whose bytes do not even fit 64 bits.
  Dds hugeSize = ArgbDds(1, 1);
  // Set after ArgbDds has built data for a single pixel, so only the header claims the huge size.
  hugeSize.width = hugeSize.height = 0x7FFFFFFF;
  for (const Dds& dds : {bigHeader, narrowPitch, shortData, shortBlocks, hugeSize}) {
    const std::size_t before = Log_GetMemoryText().size();
    OwnedImage image;
    EXPECT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), -1);
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_TRUE(LoggedDamage(before, "DDS"));
  }
}

TEST(DdsDecoder, AWiderPitchIsKept) {
  Dds dds = ArgbDds(2, 2);
  dds.flags = 0x8;
  // Two pixels take 8 bytes and each row carries 4 bytes of padding, which makes 24 bytes for the
  // two rows.
  dds.pitch = 12;
  dds.data = Ramp(24);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDds, MakeDds(dds), image.get()), 0);
  EXPECT_EQ(image->pitch, 12);
  // Pixel (1, 1) starts at 12 + 4 = 16; with a tight pitch of 8 it would wrongly be read from byte
  // 12.
  EXPECT_EQ(StoredPixel(image.get(), 1, 1), Read(&dds.data[16], 4));
}

}  // namespace
}  // namespace image_test
