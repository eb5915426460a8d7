// Writes the seed corpus of image_load_fuzz: small files of every format
// and variant the loader reads, each behind the byte that picks its
// decoder (and a few behind the pipeline byte).
//
//   make_image_load_corpus tests/library/image/fuzz/corpus/image_load

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/library/image/files/image_files.h"

namespace {

using namespace image_files;

// The low three bits follow the decoder order the fuzz target indexes with, so reordering these
// names would send every seed to the wrong decoder. kPipeline is bit 3 and is ORed onto a format.
// A pipeline run ignores the low bits, so there they only record what the file is.
enum Decoder { kBmp, kJpeg, kPng, kTga, kDds, kTiff, kBgra, kDbim, kPipeline = 8 };

std::string g_folder;

// The first byte is the choice and everything after it is the image file, which is how the fuzz
// target splits its input. An ofstream creates the file but not its folder, so g_folder must
// already exist.
void Write(const std::string& name, int choice, const Bytes& file) {
  std::ofstream out(g_folder + "/" + name + ".bin", std::ios::binary);
  out.put(static_cast<char>(choice));
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Values wrap at 256: with step 37 the bytes run 0, 37, 74 and so on, and the eighth is 259 - 256
// = 3. Nothing is random, so a second run writes the same seeds.
Bytes Ramp(std::size_t count, int step) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * step);
  return bytes;
}

void WriteBmps() {
  // Five pixels a row end inside a byte at 1 bit (5 bits) and at 4 bits (two and a half bytes), so
  // the unpacking has to stop partway through one.
  const std::vector<std::vector<std::uint32_t>> indices = {{0, 1, 1, 0, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 0}};
  for (int bits : {1, 4, 8}) {
    Bmp bmp{5, 3, bits, 0, {0x000000, 0xFFFFFF}, {}, PackBmpRows(indices, bits, false)};
    Write("bmp_" + std::to_string(bits), kBmp, MakeBmp(bmp));
  }
  const std::vector<std::vector<std::uint32_t>> colors = {{0x123456, 0xABCDEF}, {0xFF0000, 0x00FF00}};
  for (int bits : {16, 24, 32}) {
    // A height of -2 marks rows stored top first, and the last argument of PackBmpRows has to
    // agree with that sign.
    Write("bmp_" + std::to_string(bits), kBmp,
          MakeBmp({2, -2, bits, 0, {}, {}, PackBmpRows(colors, bits, true)}));
  }
  // Red and green trade places against the usual 5-5-5 layout, which takes the loader through the
  // system conversion instead of keeping the stored pixels.
  Bmp fields{2, 2, 16, 3, {}, {0x3E0, 0x7C00, 0x1F}, PackBmpRows(colors, 16, false)};
  Write("bmp_16_fields_system", kBmp, MakeBmp(fields));
  // The second coded row holds one pixel of four, so this seed also covers a row that ends early.
  Bmp rle8{4, 2, 8, 1, {0x000000, 0xFF0000, 0x00FF00}, {}, EncodeRle8({{1, 1, 2, 2}, {2}})};
  Write("bmp_rle8", kBmp, MakeBmp(rle8));
  Bmp rle4{4, 2, 4, 2, {0x000000, 0xFF0000}, {}, EncodeRle4({{1, 1, 0, 1}, {0, 1}})};
  Write("bmp_rle4", kBmp, MakeBmp(rle4));
  Write("pipeline_bmp_24", kPipeline | kBmp, MakeBmp({2, 2, 24, 0, {}, {}, PackBmpRows(colors, 24, false)}));
}

void WriteTgas() {
  for (int type : {1, 2, 9, 10}) {
    for (int bits : {16, 24, 32}) {
      Tga tga;
      tga.imageType = type;
      tga.width = 3;
      tga.height = 2;
      tga.bits = bits;
      tga.descriptor = type == 2 ? 0x20 : 0x10;
      if (type == 1 || type == 9) {
        // For the mapped types 1 and 9, bits is the size of a colour map entry. Four entries take
        // 8, 12 or 16 bytes, and the six one-byte indices below stay under four.
        tga.colorMap = Ramp(4 * bits / 8, 37);
        tga.pixels = {0, 1, 1, 3, 3, 2};
      } else {
        tga.pixels = Ramp(6 * bits / 8, 11);
      }
      tga.footer = type == 10;
      Write("tga_" + std::to_string(type) + "_" + std::to_string(bits), kTga, MakeTga(tga));
    }
  }
}

void WriteDdss() {
  Dds plain;
  plain.flags = 0x8;
  plain.width = 2;
  plain.height = 2;
  plain.pitch = 8;
  plain.pixelFlags = 0x41;
  plain.bitCount = 32;
  // The masks give blue the lowest byte and alpha the highest, four bytes a pixel, which is why
  // the pitch above is 8 for two pixels.
  plain.masks[0] = 0xFF0000, plain.masks[1] = 0xFF00, plain.masks[2] = 0xFF, plain.masks[3] = 0xFF000000;
  plain.data = Ramp(16, 13);
  Write("dds_argb", kDds, MakeDds(plain));
  Dds mips = plain;
  mips.width = mips.height = 4;
  // The copy still carries the pitch of a two-pixel row, so it has to grow with the width: 4
  // pixels x 4 bytes = 16.
  mips.pitch = 16;
  mips.flags |= 0x20000;
  mips.mipCount = 3;
  mips.caps = 0x401008;
  // Levels of 4 x 4, 2 x 2 and 1 x 1 pixels at four bytes each, back to back.
  mips.data = Ramp(64 + 16 + 4, 7);
  Write("dds_mips", kDds, MakeDds(mips));
  Dds coded;
  coded.width = coded.height = 2;
  coded.pixelFlags = 0x4;
  coded.fourCc = 113;
  coded.data = Ramp(2 * 2 * 8, 5);
  Write("dds_half4", kDds, MakeDds(coded));
  for (const char* name : {"DXT1", "DXT3", "DXT5"}) {
    Dds dxt;
    dxt.width = dxt.height = 4;
    dxt.pixelFlags = 0x4;
    dxt.fourCc = FourCc(name);
    // One 4 x 4 block is 8 bytes for DXT1 and 16 for the other two; name[3] is the digit that
    // tells them apart.
    dxt.data = Ramp(name[3] == '1' ? 8 : 16, 29);
    Write(std::string("dds_") + name, kDds, MakeDds(dxt));
  }
  Dds cube = plain;
  cube.caps2 = 0x200 | 0xFC00;
  cube.data = Ramp(16 * 6, 3);
  Write("dds_cube", kDds, MakeDds(cube));
  Dds bc7;
  bc7.width = bc7.height = 4;
  bc7.pixelFlags = 0x4;
  bc7.fourCc = FourCc("DX10");
  bc7.dxgiFormat = 98;
  bc7.data = Ramp(16, 3);
  Write("dds_bc7", kDds, MakeDds(bc7));
  // The fields are filled by position, so adding or moving a member of Dds shifts these values
  // without necessarily failing to compile.
  Write("pipeline_dds_dxt1", kPipeline | kDds,
        MakeDds({124, 0, 4, 4, 0, 0, 0x4, FourCc("DXT1"), 0, {}, 0, 0, 0, ' ', Ramp(8, 31)}));
}

void WriteRaw() {
  Write("bgra_8", kBgra, MakeBgra(0x08080808, 2, 2, Ramp(16, 9)));
  Write("bgra_16", kBgra, MakeBgra(0x10101010, 2, 1, Ramp(16, 9)));
  Dbim argb;
  argb.width = argb.height = 2;
  argb.pitch = 8;
  argb.bytesPerPixel = 4;
  argb.colorBits = 32;
  argb.widths[0] = argb.widths[1] = argb.widths[2] = argb.widths[3] = 8;
  argb.shifts[0] = 16, argb.shifts[1] = 8, argb.shifts[2] = 0, argb.shifts[3] = 24;
  argb.masks[0] = 0xFF0000, argb.masks[1] = 0xFF00, argb.masks[2] = 0xFF, argb.masks[3] = 0xFF000000;
  argb.dataSize = 16;
  argb.data = Ramp(16, 17);
  Write("dbim_argb", kDbim, MakeDbim(argb));
  Dbim palette;
  palette.width = palette.height = 2;
  // Each row is two indices and two padding bytes, so dataSize is 4 x 2 = 8. The indices used are
  // 0, 1 and 2, 1, all inside the three-entry palette.
  palette.pitch = 4;
  palette.bytesPerPixel = 1;
  palette.colorBits = 8;
  palette.palette = {0x000000, 0xFF0000, 0x00FF00};
  palette.dataSize = 8;
  palette.data = {0, 1, 2, 0, 2, 1, 0, 0};
  Write("dbim_palette", kDbim, MakeDbim(palette));
  Dbim channels;
  channels.width = channels.height = 2;
  channels.pitch = 16;
  channels.channelCount = 4;
  channels.bitsPerChannel = 16;
  channels.bytesPerPixel = 8;
  channels.dataSize = 32;
  channels.data = Ramp(32, 3);
  Write("dbim_channels", kDbim, MakeDbim(channels));
}

void WriteCodecs() {
  for (int colorType : {0, 2, 3, 4, 6}) {
    Png png;
    png.width = 3;
    png.height = 2;
    png.colorType = colorType;
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    for (int i = 0; i < 6 * channels; ++i) png.samples.push_back(static_cast<std::uint16_t>(i * 40 % 256));
    if (colorType == 3) {
      png.palette = {0x102030, 0x405060, 0x708090};
      // The ramp 0, 40, 80, 120, 160, 200 becomes 0, 1, 2, 0, 1, 2, which keeps each index inside
      // the three-colour palette.
      for (auto& s : png.samples) s %= 3;
      // PNG lets the alpha list be shorter than the palette; the third colour has no entry and
      // counts as opaque.
      png.paletteAlpha = {0, 128};
    }
    // PNG allows a colour key only for grey and RGB without alpha. In the grey image the key 40
    // equals the second sample, so one pixel really matches.
    png.hasKey = colorType == 0 || colorType == 2;
    png.key[0] = 40;
    Write("png_" + std::to_string(colorType), kPng, MakePng(png));
  }
  Png interlaced;
  interlaced.width = interlaced.height = 9;
  interlaced.colorType = 0;
  interlaced.bitDepth = 16;
  interlaced.interlaced = true;
  // The largest sample is 80 x 809 = 64720, so the cast to 16 bits loses nothing.
  for (int i = 0; i < 81; ++i) interlaced.samples.push_back(static_cast<std::uint16_t>(i * 809));
  Write("png_16_interlaced", kPng, MakePng(interlaced));
  for (int components : {1, 3, 4}) {
    Jpeg jpeg{8, 8, components, Ramp(64 * components, 7), 80};
    Write("jpeg_" + std::to_string(components), kJpeg, MakeJpeg(jpeg));
  }
  Write("tiff_strips", kTiff, MakeTiff({4, 3, Ramp(48, 5), 0, 2, false}));
  // Neither 20 nor 18 is a multiple of 16, so the tiles at the right and bottom edges reach past
  // the picture.
  Write("tiff_tiles", kTiff, MakeTiff({20, 18, Ramp(20 * 18 * 4, 3), 16, 0, true}));
  Write("pipeline_png", kPipeline | kPng,
        MakePng({2, 2, 2, 8, false, {255, 0, 255, 1, 2, 3, 4, 5, 6, 255, 0, 255}, {}, {}, false, {}}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_image_load_corpus <folder>\n");
    return 2;
  }
  // Must be set before the writers run, since Write builds each path from it.
  g_folder = argv[1];
  WriteBmps();
  WriteTgas();
  WriteDdss();
  WriteRaw();
  WriteCodecs();
  return 0;
}
