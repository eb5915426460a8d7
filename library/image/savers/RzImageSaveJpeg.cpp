// Base images as baseline JPEG files through libjpeg, every pixel read as
// R, G, B with BaseImage_GetPixel.

#include <csetjmp>
#include <cstdio>

#include "library/core/memory/RzMemory.h"
#include "library/image/savers/RzImageSave.h"
#include "library/image/savers/RzImageSave_Internal.h"

// libjpeg's headers come last: they need FILE declared and define TRUE and
// FALSE as macros.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace RuZiv {

namespace {

// Compressed bytes are gathered into blocks of this size before each write to the file.
constexpr std::size_t kBlockBytes = 4096;

// The manager must stay the first member: libjpeg hands back only a pointer to it, which
// ExitToEncoder casts to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that its error exit does not return, so this jumps back to the setjmp in
// Encode, which reports false.
[[noreturn]] void ExitToEncoder(j_common_ptr info) {
  info->err->output_message(info);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// As with JpegError, the manager must come first for the cast in DestinationOf. The file is
// borrowed from BaseImage_WriteJpeg.
struct JpegDestination {
  jpeg_destination_mgr manager;
  SaveFile* file;
  JOCTET* buffer;
};

JpegDestination* DestinationOf(j_compress_ptr info) { return reinterpret_cast<JpegDestination*>(info->dest); }

// Called by jpeg_start_compress. The buffer comes from libjpeg's image pool, which the library
// releases itself, so FreeEncode does not free it.
void InitDestination(j_compress_ptr info) {
  JpegDestination* d = DestinationOf(info);
  d->buffer = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kBlockBytes));
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kBlockBytes;
}

boolean EmptyBuffer(j_compress_ptr info) {
  JpegDestination* d = DestinationOf(info);
  // The whole block is written whatever free_in_buffer says; libjpeg calls this when the buffer is
  // full and expects those counters to be ignored.
  if (!d->file->Write(d->buffer, kBlockBytes)) ERREXIT(info, JERR_FILE_WRITE);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kBlockBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  JpegDestination* d = DestinationOf(info);
  // Writes the partly filled last block: with 1000 bytes still free, 4096 - 1000 = 3096 are
  // written.
  const std::size_t used = kBlockBytes - d->manager.free_in_buffer;
  if (used > 0 && !d->file->Write(d->buffer, used)) ERREXIT(info, JERR_FILE_WRITE);
}

// What an encoding owns, freed after a long jump too.
struct JpegEncode {
  jpeg_compress_struct info;
  JpegError error;
  JpegDestination destination;
  std::uint8_t* pixels;
  JSAMPROW* rows;
};

void FreeEncode(JpegEncode* e) {
  // Also reached when BuildRows failed before libjpeg was set up; the zeroed info has no memory
  // manager then, and the destroy call does nothing.
  jpeg_destroy_compress(&e->info);
  Memory_Free(e->rows);
  Memory_Free(e->pixels);
  e->rows = nullptr;
  e->pixels = nullptr;
}

bool BuildRows(BaseImage* image, JpegEncode* e) {
  const std::size_t rowBytes = static_cast<std::size_t>(image->width) * 3;
  const std::size_t height = static_cast<std::size_t>(image->height);
  e->pixels = static_cast<std::uint8_t*>(Memory_Alloc(rowBytes * height + 1, __FILE__, __LINE__));
  e->rows = static_cast<JSAMPROW*>(Memory_Alloc(sizeof(JSAMPROW) * (height + 1), __FILE__, __LINE__));
  // Whichever allocation did succeed stays in the struct for FreeEncode.
  if (e->pixels == nullptr || e->rows == nullptr) return false;
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* out = e->pixels + rowBytes * y;
    e->rows[y] = out;
    for (int x = 0; x < image->width; ++x, out += 3) {
      int red = 0, green = 0, blue = 0;
      BaseImage_GetPixel(image, x, y, &red, &green, &blue, nullptr);
      out[0] = static_cast<std::uint8_t>(red);
      out[1] = static_cast<std::uint8_t>(green);
      out[2] = static_cast<std::uint8_t>(blue);
    }
  }
  return true;
}

// libjpeg over the rows; false after a library error (a failed write too).
bool Encode(JpegEncode* e, SaveFile* file, int width, int height, int quality) {
  e->info.err = jpeg_std_error(&e->error.manager);
  e->error.manager.error_exit = ExitToEncoder;
  // Must precede every libjpeg call that can fail, including the create call, since the error exit
  // jumps here.
  if (setjmp(e->error.jump) != 0) return false;
  jpeg_create_compress(&e->info);
  e->destination.manager.init_destination = InitDestination;
  e->destination.manager.empty_output_buffer = EmptyBuffer;
  e->destination.manager.term_destination = TermDestination;
  e->destination.file = file;
  e->info.dest = &e->destination.manager;
  e->info.image_width = static_cast<JDIMENSION>(width);
  e->info.image_height = static_cast<JDIMENSION>(height);
  e->info.input_components = 3;
  e->info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set before this call; the quality then adjusts
  // the tables made here.
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, quality, TRUE);
  jpeg_start_compress(&e->info, TRUE);
  // One call takes all rows because EmptyBuffer never suspends: it returns TRUE or raises an
  // error.
  jpeg_write_scanlines(&e->info, e->rows, static_cast<JDIMENSION>(height));
  // Calls TermDestination, so the last bytes reach the file before BaseImage_WriteJpeg finishes
  // it.
  jpeg_finish_compress(&e->info);
  return true;
}

}  // namespace

int BaseImage_WriteJpeg(const char16_t* widePath, const char* narrowPath, BaseImage* image, int quality,
                        int /*extra*/) {
  if (image->pixels == nullptr || image->width <= 0 || image->height <= 0) return -1;
  SavePathBuffer pathBuffer;
  const char16_t* path = SavePath_Wide(widePath, narrowPath, &pathBuffer);
  SaveFile file;
  if (path == nullptr || !file.Create(path)) return -1;

  JpegEncode e{};
  const bool written = BuildRows(image, &e) && Encode(&e, &file, image->width, image->height, quality);
  FreeEncode(&e);
  // Without Finish, the SaveFile destructor discards the new file and keeps the target.
  return written ? file.Finish() : -1;
}

int BaseImage_SaveJpeg(const char16_t* path, BaseImage* image, int quality, int extra) {
  return BaseImage_WriteJpeg(path, nullptr, image, quality, extra);
}

}  // namespace RuZiv
