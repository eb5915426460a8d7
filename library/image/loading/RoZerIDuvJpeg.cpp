// JPEG through libjpeg (libjpeg-turbo): a source manager over the image
// stream in 64 KB blocks, grey kept as a grey-palette image, colour
// decoded straight into blue, green, red rows, and CMYK folded into RGB.
//
// A file that ends early gets an end-of-image marker (after the library's
// premature-end warning), so the library decodes what is there; an empty
// one is the library's empty-input error. Output with a component count
// other than 1, 3 or 4 is refused.

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "library/image/loading/RzImageDecoder_Internal.h"

// libjpeg's headers come last: they need FILE declared and define TRUE and
// FALSE as macros, which would break the platform's constants of those
// names.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#ifndef JCS_EXTENSIONS
#error "The JPEG decoder needs libjpeg-turbo's extended colour spaces (JCS_EXT_BGR)."
#endif

namespace RuZiv {

namespace {

// libjpeg-turbo decodes Huffman data on its fast path only while a few
// kilobytes stay in the buffer, so the input comes in 64 KB blocks (with
// 4 KB blocks most of the data would go through the slow path).
constexpr std::size_t kBlockBytes = 65536;

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void ExitToDecoder(j_common_ptr info) {
  info->err->output_message(info);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

struct JpegSource {
  jpeg_source_mgr manager;
  ImageReadStream* stream;
  JOCTET* buffer;
  bool startOfFile;
  std::int64_t left;
};

JpegSource* SourceOf(j_decompress_ptr info) { return reinterpret_cast<JpegSource*>(info->src); }

void InitSource(j_decompress_ptr info) { SourceOf(info)->startOfFile = true; }

boolean FillInput(j_decompress_ptr info) {
  JpegSource* source = SourceOf(info);
  const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(kBlockBytes, source->left));
  std::size_t got =
      count == 0 ? 0 : source->stream->funcs.read(source->buffer, 1, count, source->stream->stream);
  source->left -= static_cast<std::int64_t>(got);
  if (got == 0) {
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = got;
  source->startOfFile = false;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  JpegSource* source = SourceOf(info);
  if (count <= 0) return;
  while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
    count -= static_cast<long>(source->manager.bytes_in_buffer);
    FillInput(info);
  }
  source->manager.next_input_byte += count;
  source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr info, ImageReadStream* stream) {
  auto* source = static_cast<JpegSource*>(
      info->mem->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSource)));
  source->buffer = static_cast<JOCTET*>(
      info->mem->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kBlockBytes));
  source->stream = stream;
  source->left = ImageStream_Remaining(stream);
  source->manager.init_source = InitSource;
  source->manager.fill_input_buffer = FillInput;
  source->manager.skip_input_data = SkipInput;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = TermSource;
  source->manager.bytes_in_buffer = 0;
  source->manager.next_input_byte = nullptr;
  info->src = &source->manager;
}

// CMYK folded into blue, green, red: each colour times the fourth value,
// divided by 255.
void FoldCmykRow(const JSAMPLE* in, JDIMENSION width, std::uint8_t* out) {
  for (JDIMENSION x = 0; x < width; ++x) {
    const JSAMPLE* c = in + 4 * x;
    out[3 * x] = static_cast<std::uint8_t>(c[3] * c[2] / 255);
    out[3 * x + 1] = static_cast<std::uint8_t>(c[3] * c[1] / 255);
    out[3 * x + 2] = static_cast<std::uint8_t>(c[3] * c[0] / 255);
  }
}

// What a decode owns; nothing here has a destructor, since a library
// error leaves through a long jump.
struct JpegDecode {
  jpeg_decompress_struct info;
  JpegError error;
  std::uint8_t* pixels;
};

// -1 for output the image cannot hold; 0 otherwise. Library errors jump.
int Decode(JpegDecode* d, ImageReadStream* stream, BaseImage* image, int headerOnly) {
  j_decompress_ptr info = &d->info;
  AttachSource(info, stream);
  jpeg_read_header(info, TRUE);
  if (headerOnly != 0) {
    image->width = static_cast<std::int32_t>(info->image_width);
    image->height = static_cast<std::int32_t>(info->image_height);
    image->pitch = 0;
    return 0;
  }
  // Colour comes out of the library in blue, green, red order, straight
  // into the image's rows.
  if (info->out_color_space == JCS_RGB) info->out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(info);
  const int components = info->output_components;
  if (components != 1 && components != 3 && components != 4) return -1;
  const int channels = components == 4 ? 3 : components;
  const std::int64_t pitch = std::int64_t{info->output_width} * channels;
  if (pitch * info->output_height > kMaxImageBytes) return -1;
  d->pixels = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(pitch * info->output_height), __FILE__, __LINE__));
  if (d->pixels == nullptr) return -1;
  JSAMPARRAY cmykRow = nullptr;
  if (components == 4) {
    cmykRow =
        info->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, info->output_width * 4, 1);
  }
  while (info->output_scanline < info->output_height) {
    std::uint8_t* target = d->pixels + info->output_scanline * pitch;
    if (cmykRow == nullptr) {
      jpeg_read_scanlines(info, &target, 1);
    } else {
      jpeg_read_scanlines(info, cmykRow, 1);
      FoldCmykRow(cmykRow[0], info->output_width, target);
    }
  }
  jpeg_finish_decompress(info);
  if (channels == 1) {
    ColorFormat_InitGreyPalette8(&image->format);
  } else {
    ColorFormat_InitRGB8(&image->format);
  }
  image->width = static_cast<std::int32_t>(info->output_width);
  image->height = static_cast<std::int32_t>(info->output_height);
  image->pitch = static_cast<std::int32_t>(pitch);
  image->pixels = d->pixels;
  d->pixels = nullptr;
  return 0;
}

}  // namespace

int BaseImage_DecodeJpeg(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  JpegDecode d{};
  d.info.err = jpeg_std_error(&d.error.manager);
  d.error.manager.error_exit = ExitToDecoder;
  if (setjmp(d.error.jump) != 0) {
    Memory_Free(d.pixels);
    jpeg_destroy_decompress(&d.info);
    return ImageDecoder_Damaged("JPEG");
  }
  jpeg_create_decompress(&d.info);
  const int result = Decode(&d, stream, image, headerOnly);
  Memory_Free(d.pixels);
  jpeg_destroy_decompress(&d.info);
  return result == 0 ? 0 : ImageDecoder_Damaged("JPEG");
}

int BaseImage_LoadJpeg(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  std::uint8_t first = 0;
  const bool read = ImageStream_Read(stream, &first, 1);
  ImageStream_Seek(stream, 0, 0);
  if (!read || first != 0xFF) return -1;
  return BaseImage_DecodeJpeg(stream, image, headerOnly);
}

}  // namespace RuZiv
