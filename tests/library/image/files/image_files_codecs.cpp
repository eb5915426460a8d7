// Writers of PNG, JPEG and TIFF files through their own libraries, into
// memory.

#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/library/image/files/image_files.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace image_files {

namespace {

// libpng hands over the file in many pieces, so each is appended. The io pointer is the `out`
// vector that MakePng registers.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Grey and palette images both fall to the default: one sample per pixel.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Samples packed as PNG stores them: big-endian 16-bit, sub-byte samples
// most significant first.
Bytes PackPngRow(const Png& p, int y) {
  const int channels = Channels(p.colorType);
  const std::size_t count = static_cast<std::size_t>(p.width) * channels;
  // PNG rows are padded only to a whole byte: three 4-bit samples are 12 bits, (12 + 7) / 8 = 2
  // bytes.
  Bytes row((count * p.bitDepth + 7) / 8, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t s = p.samples[static_cast<std::size_t>(y) * count + i];
    if (p.bitDepth == 16) {
      row[2 * i] = static_cast<std::uint8_t>(s >> 8);
      row[2 * i + 1] = static_cast<std::uint8_t>(s);
    } else if (p.bitDepth == 8) {
      row[i] = static_cast<std::uint8_t>(s);
    } else {
      const std::size_t bit = i * p.bitDepth;
      // At depth 2, sample 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4. Samples must fit the
      // depth, or they spill into their neighbour.
      row[bit / 8] |= static_cast<std::uint8_t>(s << (8 - p.bitDepth - bit % 8));
    }
  }
  return row;
}

}  // namespace

// Settings are collected in `info`, written out by png_write_info, and followed by the rows.
// Whatever belongs ahead of the pixels, such as palette and transparency, must therefore be set
// before that call.
Bytes MakePng(const Png& p) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports failure by jumping back to this point, for example
  // when the bit depth does not suit the colour type. It has to be set before the first call that
  // can fail that way.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png writer failed");
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.bitDepth,
               p.colorType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : p.palette) {
    palette.push_back(
        {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // Grey and red share key[0]. libpng uses the member that matches the colour type, so filling
  // both needs no case split.
  png_color_16 key{};
  key.gray = p.key[0];
  key.red = p.key[0];
  key.green = p.key[1];
  key.blue = p.key[2];
  // Palette alpha wins over the key when both are given. A list shorter than the palette leaves
  // the remaining entries opaque.
  if (!p.paletteAlpha.empty()) {
    png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
  } else if (p.hasKey) {
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::vector<Bytes> rows;
  for (int y = 0; y < p.height; ++y) rows.push_back(PackPngRow(p, y));
  // png_write_image takes one pointer per full row and runs the Adam7 passes itself, so interlaced
  // images need no other preparation. `rows` must live until it returns.
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The library allocates the output buffer and grows it as needed. The standard error handler ends
// the process on a fatal error, so a failure does not come back as an exception.
Bytes MakeJpeg(const Jpeg& j) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(j.width);
  info.image_height = static_cast<JDIMENSION>(j.height);
  info.input_components = j.components;
  info.in_color_space = j.components == 1 ? JCS_GRAYSCALE : j.components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on in_color_space, which must be set first: RGB input is stored as YCbCr,
  // CMYK stays as it is. They also set the quantisation tables, so the quality call has to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, j.quality, 1);
  jpeg_start_compress(&info, 1);
  const std::size_t stride = static_cast<std::size_t>(j.width) * j.components;
  while (info.next_scanline < info.image_height) {
    // next_scanline is advanced by the library and doubles as the index into `samples`, which must
    // hold width * components bytes per row.
    JSAMPROW row = const_cast<JSAMPROW>(j.samples.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The final buffer address and size are only set by jpeg_finish_compress, so the copy comes
  // after it. The buffer was allocated with malloc and belongs to the caller, hence the free.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// This writer goes through a temporary file. mkstemp creates it under a unique name, and the
// descriptor is closed at once because libtiff opens the file by name.
Bytes MakeTiff(const Tiff& t) {
  char name[] = "/tmp/image_files_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("no temporary file");
  close(fd);
  // In libtiff's mode string "b" means big-endian and "l" little-endian; "b" does not stand for
  // binary here.
  TIFF* tiff = TIFFOpen(name, t.bigEndian ? "wb" : "wl");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(t.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(t.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Declares the fourth sample as alpha that is not multiplied into the colours.
  const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  const std::size_t stride = static_cast<std::size_t>(t.width) * 4;
  if (t.tileSize == 0) {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, t.rowsPerStrip);
    // Rows go in from top to bottom, as compressed strips require. Five rows at rowsPerStrip 2
    // give strips of 2, 2 and 1.
    for (int y = 0; y < t.height; ++y) {
      TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(t.rgba.data() + y * stride),
                        static_cast<std::uint32_t>(y), 0);
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(t.tileSize));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(t.tileSize));
    Bytes tile(static_cast<std::size_t>(t.tileSize) * t.tileSize * 4);
    for (int top = 0; top < t.height; top += t.tileSize) {
      for (int left = 0; left < t.width; left += t.tileSize) {
        // Tiles are stored at full size even at the edges. At width 20 and tile size 16 the second
        // column has 4 real pixels per row; the reused buffer is cleared so the rest is zero, not
        // the previous tile.
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = 0; y < t.tileSize && top + y < t.height; ++y) {
          for (int x = 0; x < t.tileSize && left + x < t.width; ++x) {
            for (int c = 0; c < 4; ++c) {
              tile[(static_cast<std::size_t>(y) * t.tileSize + x) * 4 + c] =
                  t.rgba[(top + y) * stride + (left + x) * 4 + c];
            }
          }
        }
        TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), 0,
                      0);
      }
    }
  }
  // Closing flushes the data and writes the directory, so the file can be read back only
  // afterwards.
  TIFFClose(tiff);
  std::ifstream in(name, std::ios::binary);
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(name);
  return out;
}

}  // namespace image_files
