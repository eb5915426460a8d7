/*
 * Encodes drawn pictures to Ogg Theora in memory, decodes such files with libtheora for
 * comparison, and joins two Ogg files into one. On the way in, a callback fills one reused
 * picture, libtheora turns it into packets, and libogg gathers those into pages that are appended
 * to a byte vector. The way back runs from bytes to pages, packets and copied planes. Joining
 * works on whole pages and leaves their contents untouched, so nothing is encoded again.
 */
#include "tests/library/movie/support/theora_files.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>

#include <cstring>
#include <stdexcept>

namespace movie_test {

namespace {

void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out waiting packets even when they don't fill a page, so each call sets a page boundary.
// With nothing waiting it adds nothing.
void Flush(ogg_stream_state& stream, std::vector<std::uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
}

}  // namespace

std::vector<std::uint8_t> EncodeTheoraFile(const TheoraFileOptions& options,
                                           const std::function<void(int frame, YuvPicture& picture)>& draw) {
  // Rounds the picture's far corner up to a multiple of 16, as Theora's coded frames require:
  // offset 6 and width 38 end at 44, which gives 48.
  const int fw = (options.pictureX + options.width + 15) & ~15;
  const int fh = (options.pictureY + options.height + 15) & ~15;
  th_info info;
  th_info_init(&info);
  info.frame_width = static_cast<ogg_uint32_t>(fw);
  info.frame_height = static_cast<ogg_uint32_t>(fh);
  info.pic_width = static_cast<ogg_uint32_t>(options.width);
  info.pic_height = static_cast<ogg_uint32_t>(options.height);
  info.pic_x = static_cast<ogg_uint32_t>(options.pictureX);
  info.pic_y = static_cast<ogg_uint32_t>(options.pictureY);
  info.fps_numerator = options.fpsNumerator;
  info.fps_denominator = options.fpsDenominator;
  info.aspect_numerator = info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  const th_pixel_fmt formats[] = {TH_PF_420, TH_PF_422, TH_PF_444};
  // The layout is used as an index into the table, so it must be 0, 1 or 2.
  info.pixel_fmt = formats[options.chromaLayout];
  info.quality = options.quality;
  // The low 6 bits of a granule position count the frames since the last keyframe, which allows
  // keyframe intervals of up to 64.
  info.keyframe_granule_shift = 6;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  if (encoder == nullptr) throw std::runtime_error("theora encoder refused the settings");
  ogg_uint32_t interval = static_cast<ogg_uint32_t>(options.keyframeInterval);
  th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);

  std::vector<std::uint8_t> out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, options.serial);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    // The first header alone on the first page, as readers expect.
    if (packet.b_o_s != 0) Flush(stream, out);
  }
  // Ends the header pages here, so that the first frame starts on a fresh page, as Theora in Ogg
  // requires.
  Flush(stream, out);
  th_comment_clear(&comment);

  // The one picture serves all frames: pixels that `draw` leaves alone keep their values from the
  // frame before. Its size is the coded frame's, padding included; the default 64x48 gives 3072
  // luma bytes and 768 for each chroma plane.
  YuvPicture picture;
  picture.width = fw;
  picture.height = fh;
  picture.chromaWidth = options.chromaLayout == 2 ? fw : fw / 2;
  picture.chromaHeight = options.chromaLayout == 0 ? fh / 2 : fh;
  picture.y.resize(static_cast<std::size_t>(fw * fh));
  picture.u.resize(static_cast<std::size_t>(picture.chromaWidth * picture.chromaHeight));
  picture.v.resize(picture.u.size());
  const int cw = picture.chromaWidth;
  const int ch = picture.chromaHeight;
  for (int i = 0; i < options.frames; ++i) {
    draw(i, picture);
    th_ycbcr_buffer buffer;
    buffer[0] = {fw, fh, fw, picture.y.data()};
    buffer[1] = {cw, ch, cw, picture.u.data()};
    buffer[2] = {cw, ch, cw, picture.v.data()};
    if (th_encode_ycbcr_in(encoder, buffer) != 0) throw std::runtime_error("theora encoder refused a frame");
    // The 1 on the last frame lets libtheora mark its packet as the end of the stream.
    while (th_encode_packetout(encoder, i == options.frames - 1 ? 1 : 0, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
    }
    // With 24 frames and 5 a page, this flushes after frames 5, 10, 15 and 20, and the flush after
    // the loop writes the last 4. framesPerPage must not be 0.
    if ((i + 1) % options.framesPerPage == 0) Flush(stream, out);
  }
  Flush(stream, out);
  ogg_stream_clear(&stream);
  th_encode_free(encoder);
  return out;
}

std::vector<std::uint8_t> MakeTheoraFile(const TheoraFileOptions& options) {
  return EncodeTheoraFile(options, [](int i, YuvPicture& picture) {
    const int fw = picture.width;
    const int fh = picture.height;
    for (int row = 0; row < fh; ++row) {
      for (int col = 0; col < fw; ++col) {
        // The 16-pixel block moves 3 columns a frame and is cut off at the right edge before it
        // starts again: at width 64, frame 20 shows only columns 60 to 63 and frame 22 starts at
        // 2.
        bool block = col >= (i * 3) % fw && col < (i * 3) % fw + 16 && row >= 8 && row < 24;
        picture.y[static_cast<std::size_t>(row * fw + col)] =
            static_cast<std::uint8_t>(block ? 235 - i : 16 + (col * 3 + row * 2 + i * 5) % 200);
      }
    }
    // Fills half the width by half the height, which is the whole chroma plane in 4:2:0.
    for (int row = 0; row < fh / 2; ++row) {
      for (int col = 0; col < fw / 2; ++col) {
        picture.u[static_cast<std::size_t>(row * fw / 2 + col)] =
            static_cast<std::uint8_t>(40 + (col * 5 + i * 9) % 180);
        picture.v[static_cast<std::size_t>(row * fw / 2 + col)] =
            static_cast<std::uint8_t>(220 - (row * 6 + i * 7) % 180);
      }
    }
  });
}

// Feeds the whole file to libogg at once, then handles headers and frames in one packet loop. The
// decoder can be made only when the headers are read, so a null decoder means that they are still
// being read.
std::vector<YuvPicture> ReferenceTheoraDecode(const std::vector<std::uint8_t>& file) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // An empty file gets no buffer to copy into: it holds no picture.
  if (!file.empty()) {
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
  }
  th_info info;
  th_info_init(&info);
  th_comment comment;
  th_comment_init(&comment);
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  ogg_stream_state stream;
  bool streamOpen = false;
  std::vector<YuvPicture> pictures;
  ogg_page page;
  ogg_packet packet;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!streamOpen) {
      // The first page's serial number chooses the stream; ogg_stream_pagein turns away pages with
      // another one.
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamOpen = true;
    }
    ogg_stream_pagein(&stream, &page);
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      if (decoder == nullptr) {
        // A positive result means a header was taken. Zero means the first frame's packet, which
        // has not been decoded yet, so it goes on to the new decoder below instead of being
        // skipped.
        if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
        decoder = th_decode_alloc(&info, setup);
      }
      // Only errors are skipped. A repeated frame returns the positive TH_DUPFRAME and still adds
      // a picture, which keeps the list in step with the data packets.
      if (th_decode_packetin(decoder, &packet, nullptr) < 0) continue;
      th_ycbcr_buffer planes;
      th_decode_ycbcr_out(decoder, planes);
      YuvPicture picture;
      picture.width = planes[0].width;
      picture.height = planes[0].height;
      picture.chromaWidth = planes[1].width;
      picture.chromaHeight = planes[1].height;
      picture.pictureX = static_cast<int>(info.pic_x);
      picture.pictureY = static_cast<int>(info.pic_y);
      picture.pictureWidth = static_cast<int>(info.pic_width);
      picture.pictureHeight = static_cast<int>(info.pic_height);
      auto copy = [](const th_img_plane& plane, std::vector<std::uint8_t>& to) {
        for (int row = 0; row < plane.height; ++row) {
          // The planes belong to the decoder and change with later packets, hence the copy. The
          // signed offset also follows a negative stride.
          const unsigned char* from = plane.data + static_cast<std::ptrdiff_t>(row) * plane.stride;
          to.insert(to.end(), from, from + plane.width);
        }
      };
      copy(planes[0], picture.y);
      copy(planes[1], picture.u);
      copy(planes[2], picture.v);
      pictures.push_back(std::move(picture));
    }
  }
  if (decoder != nullptr) th_decode_free(decoder);
  th_setup_free(setup);
  // Without a first page `stream` was not initialised, so it must not be cleared.
  if (streamOpen) ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_info_clear(&info);
  ogg_sync_clear(&sync);
  return pictures;
}

namespace {

// The pages of an Ogg file, each as its bytes.
std::vector<std::vector<std::uint8_t>> SplitPages(const std::vector<std::uint8_t>& file) {
  // A page has a 27-byte header whose last byte counts the segments, then one length byte for each
  // segment, then the body. Two segments of 255 and 10 make 27 + 2 + 265 = 294 bytes. The file
  // must begin at a page; a page cut short at the end is left out.
  std::vector<std::vector<std::uint8_t>> pages;
  std::size_t at = 0;
  while (at + 27 <= file.size()) {
    const std::size_t segments = file[at + 26];
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments && at + 27 + i < file.size(); ++i) length += file[at + 27 + i];
    if (at + length > file.size()) break;
    pages.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return pages;
}

}  // namespace

// Both files must hold at least one whole page, since front() needs one.
std::vector<std::uint8_t> MuxOggStreams(const std::vector<std::uint8_t>& movie,
                                        const std::vector<std::uint8_t>& sound) {
  const std::vector<std::vector<std::uint8_t>> moviePages = SplitPages(movie);
  const std::vector<std::vector<std::uint8_t>> soundPages = SplitPages(sound);
  std::vector<std::uint8_t> out;
  const auto append = [&out](const std::vector<std::uint8_t>& page) {
    out.insert(out.end(), page.begin(), page.end());
  };
  append(moviePages.front());
  append(soundPages.front());
  for (std::size_t i = 1; i < moviePages.size(); ++i) append(moviePages[i]);
  for (std::size_t i = 1; i < soundPages.size(); ++i) append(soundPages[i]);
  return out;
}

}  // namespace movie_test
