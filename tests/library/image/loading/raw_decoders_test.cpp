// The BGRA and DBIM decoders.

#include <gtest/gtest.h>

#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::Dbim;
using image_files::MakeBgra;
using image_files::MakeDbim;

// The word 0x08080808 gives four channels of eight bits, so a pixel takes four bytes and two
// pixels make the pitch of 8. The input bytes must come back unchanged, with alpha in the fourth
// byte of a pixel.
TEST(BgraDecoder, EightBitChannelsAreTheImage) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBgra, MakeBgra(0x08080808, 2, 1, pixels), image.get()), 0);
  EXPECT_EQ(image->pitch, 8);
  EXPECT_EQ(image->format.alphaMask, 0xFF000000u);
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 8), pixels);
}

// The 16-bit channels are stored low byte first: 00 11 is 0x1100, and keeping its high byte gives
// 0x11. Eight bytes of input thus become one four-byte pixel.
TEST(BgraDecoder, SixteenBitChannelsKeepTheirHighBytes) {
  OwnedImage image;
  ASSERT_EQ(
      DecodeWith(BaseImage_LoadBgra,
                 MakeBgra(0x10101010, 1, 1, {0x00, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44}), image.get()),
      0);
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
}

TEST(BgraDecoder, RefusesOtherChannelWordsAndShortData) {
  OwnedImage image;
  // The data here is long enough for a pixel, so only the zero width in the channel word can cause
  // the refusal. The next case has a good word but 15 bytes where 2 x 2 x 4 = 16 are needed.
  EXPECT_EQ(DecodeWith(BaseImage_LoadBgra, MakeBgra(0x08080800, 1, 1, Bytes(4)), image.get()), -1);
  EXPECT_EQ(DecodeWith(BaseImage_LoadBgra, MakeBgra(0x08080808, 2, 2, Bytes(15)), image.get()), -1);
  EXPECT_EQ(DecodeWith(BaseImage_LoadBgra, MakeBgra(0x08080808, -2, 2, Bytes(16)), image.get()), -1);
  // A size whose bytes do not even fit 64 bits.
  EXPECT_EQ(DecodeWith(BaseImage_LoadBgra, MakeBgra(0x08080808, 0x7FFFFFFF, 0x7FFFFFFF, Bytes(16)), image.get()),
            -1);
}

// A record that decodes, used as the base of the refusal cases. Three one-byte pixels sit in a
// pitch of 4, so each row ends in a padding byte (the 9s) and two rows need 8 bytes.
Dbim PaletteDbim() {
  Dbim d;
  d.width = 3;
  d.height = 2;
  d.pitch = 4;
  d.bytesPerPixel = 1;
  d.colorBits = 8;
  d.widths[0] = d.widths[1] = d.widths[2] = 8;
  d.shifts[0] = 16, d.shifts[1] = 8;
  d.masks[0] = 0xFF0000, d.masks[1] = 0xFF00, d.masks[2] = 0xFF;
  d.highestPaletteIndex = 200;
  d.palette = {0x11223344, 0x55667788};
  d.dataSize = 8;
  d.data = {0, 1, 0, 9, 1, 1, 0, 9};
  return d;
}

TEST(DbimDecoder, TheRecordAndDataComeBackAsStored) {
  const Dbim d = PaletteDbim();
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDbim, MakeDbim(d), image.get()), 0);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->pitch, 4);
  EXPECT_EQ(image->format.colorBits, 8);
  EXPECT_EQ(image->format.redShift, 16);
  EXPECT_EQ(image->format.highestPaletteIndex, 200);
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 1), 0x55667788u);
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 8), d.data);

  // Two 32-bit channels make 8 bytes per pixel, so two pixels fill the pitch of 16.
  Dbim channels;
  channels.width = 2;
  channels.height = 1;
  channels.pitch = 16;
  channels.channelCount = 2;
  channels.bitsPerChannel = 32;
  channels.isFloat = 1;
  channels.bytesPerPixel = 8;
  channels.dataSize = 16;
  channels.data = Bytes(16, 7);
  OwnedImage floats;
  ASSERT_EQ(DecodeWith(BaseImage_LoadDbim, MakeDbim(channels), floats.get()), 0);
  EXPECT_EQ(floats->format.channelCount, 2);
  EXPECT_EQ(floats->format.isFloat, 1);
}

TEST(DbimDecoder, DataThatDoesNotFitTheRecordIsRefused) {
  // Here the record still promises 8 bytes while 7 follow. In the next case size and data agree on
  // 7, but the rows need 4 x 2 = 8.
  Dbim shortRead = PaletteDbim();
  shortRead.data.resize(7);
  Dbim smallSize = PaletteDbim();
  smallSize.dataSize = 7;
  smallSize.data.resize(7);
  Dbim narrowPitch = PaletteDbim();
  // A row holds three one-byte pixels, so a pitch of 2 cannot contain it.
  narrowPitch.pitch = 2;
  Dbim farShift = PaletteDbim();
  // An 8-bit field shifted by 30 would end at bit 38, outside a 32-bit value.
  farShift.shifts[0] = 30;
  Dbim paletteIndex = PaletteDbim();
  // One-byte pixels reach index 255 at most, so 256 is the first value out of range.
  paletteIndex.highestPaletteIndex = 256;
  Dbim kind = PaletteDbim();
  kind.kind = 8;
  // Blocks of no width: no data, yet a million rows of blocks.
  Dbim empty;
  empty.height = 1 << 22;
  empty.kind = 1;
  empty.bytesPerPixel = 4;
  for (const Dbim& d : {shortRead, smallSize, narrowPitch, farShift, paletteIndex, kind, empty}) {
    // Taken before the decode in each pass, so the message check has a mark that belongs to this
    // case.
    const std::size_t before = Log_GetMemoryText().size();
    OwnedImage image;
    EXPECT_EQ(DecodeWith(BaseImage_LoadDbim, MakeDbim(d), image.get()), -1);
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_TRUE(LoggedDamage(before, "DBIM"));
  }
}

}  // namespace
}  // namespace image_test
