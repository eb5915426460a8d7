/*
 * Decodes JPEG and TIFF files held in memory with libjpeg and libtiff, giving tests reference
 * pixels. The JPEG path reads straight from the given bytes, row by row, into a tightly packed
 * buffer. The TIFF path goes through a temporary file, which it removes, and reports failed steps
 * as test expectations.
 */
#include "tests/library/image/files/library_decodes.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace image_files {

Bytes LibjpegDecode(const Bytes& file, int* components) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), file.size());
  jpeg_read_header(&info, 1);
  // The output size and channel count used below are settled by this call.
  jpeg_start_decompress(&info);
  *components = info.output_components;
  const std::size_t stride = std::size_t{info.output_width} * info.output_components;
  Bytes out(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

std::vector<std::uint32_t> LibtiffDecodeArgb(const Bytes& file, int width, int height) {
  char name[] = "/tmp/tiff_reference_XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
  close(fd);
  TIFF* tiff = TIFFOpen(name, "r");
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  EXPECT_EQ(
      TIFFReadRGBAImageOriented(tiff, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                raster.data(), ORIENTATION_TOPLEFT, 0),
      1);
  TIFFClose(tiff);
  std::remove(name);
  // libtiff packs red into the lowest byte and blue into the third, so the two trade places here.
  for (std::uint32_t& w : raster) w = TIFFGetA(w) << 24 | TIFFGetR(w) << 16 | TIFFGetG(w) << 8 | TIFFGetB(w);
  return raster;
}

}  // namespace image_files
