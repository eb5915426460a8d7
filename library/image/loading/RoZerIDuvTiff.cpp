// TIFF through libtiff: the library reads the image stream through client
// procedures and hands out RGBA pixels a strip (or a tile) at a time,
// bottom row first; they are stored top-down as A8R8G8B8.
//
// The strip buffer holds at most the image's height in rows, whatever
// rows-per-strip value the file gives. Tiled files are read tile by tile.

#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/loading/RzImageDecoder_Internal.h"

namespace RuZiv {

namespace {

// The handle libtiff passes back to each callback below. It lives on the stack of
// BaseImage_LoadTiff, so the TIFF must be closed before that function returns.
struct TiffClient {
  ImageReadStream* stream;
  std::int64_t size;
};

ImageReadStream* StreamOf(thandle_t client) { return static_cast<TiffClient*>(client)->stream; }

// Cuts the request to what lies between the stream's position and its end: at position 90 of 100,
// a request for 32 bytes reads 10. At or past the end it returns 0 without touching the stream.
tmsize_t ClientRead(thandle_t client, void* buffer, tmsize_t size) {
  auto* c = static_cast<TiffClient*>(client);
  const std::int64_t left = c->size - ImageStream_Tell(c->stream);
  const std::int64_t count = std::min<std::int64_t>(size, left);
  if (count <= 0) return 0;
  return static_cast<tmsize_t>(
      c->stream->funcs.read(buffer, 1, static_cast<std::size_t>(count), c->stream->stream));
}

// The file is opened with mode "r"; this only fills the slot and stores nothing.
tmsize_t ClientWrite(thandle_t, void*, tmsize_t size) { return size; }

toff_t ClientSeek(thandle_t client, toff_t offset, int origin) {
  ImageReadStream* stream = StreamOf(client);
  // The stream takes 0, 1 and 2 for start, current position and end. toff_t is unsigned, so the
  // cast to a signed type below restores a negative offset.
  const int from = origin == SEEK_CUR ? 1 : origin == SEEK_END ? 2 : 0;
  ImageStream_Seek(stream, static_cast<std::int64_t>(offset), from);
  return static_cast<toff_t>(ImageStream_Tell(stream));
}

// The stream belongs to the caller, so closing the TIFF leaves it open.
int ClientClose(thandle_t) { return 0; }
toff_t ClientSize(thandle_t client) { return static_cast<toff_t>(static_cast<TiffClient*>(client)->size); }
// Returning 0 says that no mapping is available, which makes libtiff fetch its data through
// ClientRead.
int ClientMap(thandle_t, void**, toff_t*) { return 0; }
void ClientUnmap(thandle_t, void*, toff_t) {}

// Raster word: red in the low byte, then green, blue, alpha.
void StoreRow(const std::uint32_t* raster, std::uint32_t count, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < count; ++x) {
    const std::uint32_t word = raster[x];
    out[4 * x] = static_cast<std::uint8_t>(TIFFGetB(word));
    out[4 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(word));
    out[4 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(word));
    out[4 * x + 3] = static_cast<std::uint8_t>(TIFFGetA(word));
  }
}

bool ReadStrips(TIFF* tiff, std::uint32_t width, std::uint32_t height, BaseImage* image) {
  std::uint32_t rowsPerStrip = height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // A value of 0 would keep the strip loop from advancing, and a huge one stands for a single
  // strip. The caller has refused a height of 0, so the bounds are in order.
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
  ImageBuffer strip;
  if (!strip.Allocate(std::int64_t{rowsPerStrip} * width * 4, false, __FILE__, __LINE__)) return false;
  const auto* raster = reinterpret_cast<const std::uint32_t*>(strip.get());
  for (std::uint32_t r = 0; r < height; r += rowsPerStrip) {
    if (TIFFReadRGBAStrip(tiff, r, reinterpret_cast<std::uint32_t*>(strip.get())) == 0) return false;
    const std::uint32_t rows = std::min(rowsPerStrip, height - r);
    for (std::uint32_t i = 0; i < rows; ++i) {
      // The last strip may be short, and its rows still start at raster row 0. With height 10 and
      // 4 rows per strip, the strip at r = 8 has 2 rows: raster row 0 goes to image row 9 and row
      // 1 to row 8.
      StoreRow(raster + std::size_t{i} * width, width, BaseImage_PixelAt(image, 0, r + rows - 1 - i));
    }
  }
  return true;
}

bool ReadTiles(TIFF* tiff, std::uint32_t width, std::uint32_t height, BaseImage* image) {
  std::uint32_t tileWidth = 0;
  std::uint32_t tileHeight = 0;
  // Tiles have no usable default size, and a zero side would keep the loops below from advancing.
  if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) == 0 ||
      TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) == 0 || tileWidth == 0 || tileHeight == 0) {
    return false;
  }
  ImageBuffer tile;
  if (!tile.Allocate(std::int64_t{tileWidth} * tileHeight * 4, false, __FILE__, __LINE__)) return false;
  const auto* raster = reinterpret_cast<const std::uint32_t*>(tile.get());
  for (std::uint32_t top = 0; top < height; top += tileHeight) {
    for (std::uint32_t left = 0; left < width; left += tileWidth) {
      if (TIFFReadRGBATile(tiff, left, top, reinterpret_cast<std::uint32_t*>(tile.get())) == 0) return false;
      // The tile's rows lie bottom first within the whole tile height.
      const std::uint32_t rows = std::min(tileHeight, height - top);
      // Tiles at the right and bottom edges may reach past the picture; only the part inside it is
      // copied.
      const std::uint32_t columns = std::min(tileWidth, width - left);
      for (std::uint32_t j = 0; j < rows; ++j) {
        // Unlike a short strip, a cut-off tile keeps its place in the full raster. With tiles 16
        // high and an image of 20 rows, the tile at top = 16 supplies 4 rows, taken from raster
        // rows 15 down to 12.
        StoreRow(raster + std::size_t{tileHeight - 1 - j} * tileWidth, columns,
                 BaseImage_PixelAt(image, 0, top + j) + std::size_t{left} * 4);
      }
    }
  }
  return true;
}

}  // namespace

// Returns -1 when the byte-order mark is absent, so the stream is not taken for a TIFF; failures
// after that go through ImageDecoder_Damaged.
int BaseImage_LoadTiff(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  TiffClient client{stream, ImageStream_Size(stream)};
  char order[2];
  if (!ImageStream_Read(stream, order, 2)) return -1;
  if (!((order[0] == 'I' && order[1] == 'I') || (order[0] == 'M' && order[1] == 'M'))) return -1;
  ImageStream_Seek(stream, -2, 1);

  TIFF* tiff = TIFFClientOpen("Read", "r", &client, ClientRead, ClientWrite, ClientSeek, ClientClose,
                              ClientSize, ClientMap, ClientUnmap);
  if (tiff == nullptr) return ImageDecoder_Damaged("TIFF");
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  // A missing size tag leaves its variable at 0 and is refused here too. The test comes before the
  // narrowing casts and the 32-bit width * 4 below.
  if (width == 0 || height == 0 || !ImageBytesFit(width, height, 4)) {
    TIFFClose(tiff);
    return ImageDecoder_Damaged("TIFF");
  }
  ColorFormat_InitARGB8(&image->format);
  image->width = static_cast<std::int32_t>(width);
  image->height = static_cast<std::int32_t>(height);
  image->pitch = static_cast<std::int32_t>(width * 4);
  if (headerOnly != 0) {
    TIFFClose(tiff);
    return 0;
  }
  ImageBuffer pixels;
  bool read = pixels.Allocate(std::int64_t{width} * height * 4, false, __FILE__, __LINE__);
  if (read) {
    // The row readers find their target through image->pixels, so it is lent to them while the
    // buffer still owns the memory. Format, size and pitch are already set by then.
    image->pixels = pixels.get();
    read = TIFFIsTiled(tiff) ? ReadTiles(tiff, width, height, image) : ReadStrips(tiff, width, height, image);
  }
  TIFFClose(tiff);
  if (!read) {
    // The buffer frees its memory on return, so the lent pointer must not stay in the image.
    image->pixels = nullptr;
    return ImageDecoder_Damaged("TIFF");
  }
  // Gives up ownership without using the result, since image->pixels already holds the pointer.
  pixels.Release();
  return 0;
}

}  // namespace RuZiv
