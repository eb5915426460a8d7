// The queued picture commands read back from their words: the layouts are
// those the shows, moves and erases queue themselves with.

#include <array>
#include <cstddef>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_move_erase.h"
#include "game/pictures/picture_show.h"

namespace {

// Each count is two leading words, the second of them the kind, plus what the reader takes: 16 is
// 2 + 2 divisions + 2 for the position + 10 tail words. A string show has no divisions (14),
// corners take 8 words instead of 2 (22), and moves lack the anchor (13 and 19).
constexpr std::size_t kShowWords = 16;
constexpr std::size_t kStringShowWords = 14;
constexpr std::size_t kCornersShowWords = 22;
constexpr std::size_t kMoveWords = 13;
constexpr std::size_t kCornersMoveWords = 19;
constexpr std::size_t kEraseWords = 4;

// Reads the words in order from `at` on.
struct WordReader {
  const PictureDelayedCommand& words;
  std::size_t at;

  // Does not look for the end of the words; the callers compare the size with the count of their
  // kind before the first read.
  std::int32_t Next() { return words[at++]; }
  template <std::size_t N>
  std::array<std::int32_t, N> NextArray() {
    std::array<std::int32_t, N> values{};
    for (std::int32_t& value : values) value = Next();
    return values;
  }
};

// The words after the position: pattern, opacity, blend, frames, zooms,
// angle, then (shows only) the anchor, then colour and relative.
template <typename Parameters>
void ReadTail(WordReader& in, Parameters& p, bool withAnchor, std::int32_t* anchor) {
  // The order of these reads is the layout itself: swapping two lines would give both fields the
  // other's word.
  p.pattern = in.Next();
  p.opacity = in.Next();
  p.blendCode = in.Next();
  p.frames = in.Next();
  p.zoomX = in.Next();
  p.zoomY = in.Next();
  p.angle = in.Next();
  // Moves pass a null anchor, so it is written only under this flag.
  if (withAnchor) *anchor = in.Next();
  p.colour = in.Next();
  p.relative = in.Next() != 0;
}

// Serves all three show callbacks, because the kind word and not the callback chosen picks the
// layout and the builder.
void RunShow(PictureRecord& record, const PictureDelayedCommand& words, const std::string& name) {
  const std::int32_t kind = words[1];
  const std::size_t needed = kind == kPictureStringShow    ? kStringShowWords
                             : kind == kPictureCornersShow ? kCornersShowWords
                                                           : kShowWords;
  // Checked before anything is read or built, so a command that is too short leaves the record as
  // it was; extra words are ignored.
  if (words.size() < needed) return;
  PictureShowParameters show;
  show.name = name;
  show.sized = kind == kPictureSizedShow;
  WordReader in{words, 2};
  if (kind != kPictureStringShow) {
    show.divisionsX = in.Next();
    show.divisionsY = in.Next();
  }
  if (kind == kPictureCornersShow) {
    show.corners = in.NextArray<8>();
  } else {
    show.x = in.Next();
    show.y = in.Next();
  }
  ReadTail(in, show, true, &show.anchor);
  if (kind == kPictureStringShow) {
    BuildStringPicture(record, show);
  } else if (kind == kPictureCornersShow) {
    BuildFreeTransformPicture(record, show);
  } else {
    BuildFilePicture(record, show);
  }
}

// Like the shows, both move callbacks end here and word 1 tells corners from a position.
void RunMove(PictureRecord& record, const PictureDelayedCommand& words) {
  const bool corners = words[1] == kPictureCornersMove;
  if (words.size() < (corners ? kCornersMoveWords : kMoveWords)) return;
  PictureMoveParameters move;
  WordReader in{words, 2};
  if (corners) {
    move.corners = in.NextArray<8>();
  } else {
    move.x = in.Next();
    move.y = in.Next();
  }
  ReadTail(in, move, false, nullptr);
  if (corners) {
    SetPictureMoveFreeTransform(record, move);
  } else {
    SetPictureMove(record, move);
  }
}

}  // namespace

PictureCommandBuilders GamePictureCommandBuilders() {
  PictureCommandBuilders b;
  b.buildFile = RunShow;
  b.buildString = RunShow;
  b.buildFreeTransform = RunShow;
  b.setMove = RunMove;
  b.setMoveFreeTransform = RunMove;
  b.setErase = [](PictureRecord& record, const PictureDelayedCommand& words) {
    // Words 2 and 3 are both read below, so four words are the least an erase can have.
    if (words.size() < kEraseWords) return;
    SetPictureErase(record, words[2], 0, words[3]);
  };
  return b;
}
