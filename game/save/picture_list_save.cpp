#include "game/save/picture_list_save.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/save_version.h"
#include "game/pictures/picture_effects.h"
#include "game/pictures/picture_file_release.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_update.h"
#include "game/pictures/text/text_measure.h"
#include "game/save/save_fields.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int16_t kAll = 0;
// Saves from this version keep the movie state of movie pictures.
constexpr std::int16_t kMovieVersion = 135;
// The fewest bytes a record takes: number, erasing, erased, anchor, string
// and window flags, and the file name's count.
constexpr std::int32_t kSmallestRecordBytes = 4 + 1 + 1 + 2 + 1 + 1 + 2;

// The record, field by field in file order, for the writer and the reader.
// Each field is named by a generic lambda giving its place in a record:
//   Int(from, place)      int32
//   Byte(from, place)     a flag byte
//   Short(from, place)    int16
//   Double(from, place)   a double stored as int32
//   Text(place)           a short string
// The string picture's text and the processing points are written by the
// visitors themselves (the text only for string pictures).
template <typename Visitor>
void VisitRecord(Visitor& v) {
  v.Int(
      kAll, [](auto& p) -> auto& { return p.number; });
  v.Byte(
      kAll, [](auto& p) -> auto& { return p.erasing; });
  v.Byte(
      kAll, [](auto& p) -> auto& { return p.erased; });
  v.Short(
      kAll, [](auto& p) -> auto& { return p.anchor; });
  v.Byte(
      kAll, [](auto& p) -> auto& { return p.isString; });
  v.Byte(
      kAll, [](auto& p) -> auto& { return p.isSized; });
  v.StringPictureText();
  v.Text([](auto& p) -> auto& { return p.fileName; });
  v.Double(
      kAll, [](auto& p) -> auto& { return p.targetX; });
  v.Double(
      kAll, [](auto& p) -> auto& { return p.targetY; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.sizedWidth; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.sizedHeight; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.pattern; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.opacity; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.blendIndex; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.remainingFrames; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.totalFrames; });
  v.Double(
      kAll, [](auto& p) -> auto& { return p.zoomX; });
  v.Double(
      kAll, [](auto& p) -> auto& { return p.zoomY; });
  v.Int(
      kAll, [](auto& p) -> auto& { return p.angle; });
  for (std::size_t i = 0; i < 3; ++i)
    v.Int(
        kAll, [i](auto& p) -> auto& { return p.colour[i]; });
  for (std::size_t i = 0; i < 3; ++i)
    v.Int(
        kAll, [i](auto& p) -> auto& { return p.previousColour[i]; });
  // Colour change.
  v.Int(
      105, [](auto& p) -> auto& { return p.tone; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousTone; });
  v.Int(
      105, [](auto& p) -> auto& { return p.toneRemaining; });
  v.Int(
      105, [](auto& p) -> auto& { return p.toneTotal; });
  // Extra displacement.
  v.Int(
      105, [](auto& p) -> auto& { return p.shiftX; });
  v.Int(
      105, [](auto& p) -> auto& { return p.shiftY; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousShiftX; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousShiftY; });
  v.Int(
      105, [](auto& p) -> auto& { return p.shiftRemaining; });
  v.Int(
      105, [](auto& p) -> auto& { return p.shiftTotal; });
  // Zoom about a point.
  v.Int(
      105, [](auto& p) -> auto& { return p.focusX; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousFocusX; });
  v.Int(
      105, [](auto& p) -> auto& { return p.focusY; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousFocusY; });
  v.Int(
      105, [](auto& p) -> auto& { return p.focusRemaining; });
  v.Int(
      105, [](auto& p) -> auto& { return p.focusTotal; });
  v.Int(
      105, [](auto& p) -> auto& { return p.focusZoom; });
  v.Int(
      105, [](auto& p) -> auto& { return p.previousFocusZoom; });
  v.Byte(
      107, [](auto& p) -> auto& { return p.onMap; });
  v.Byte(
      114, [](auto& p) -> auto& { return p.tileEdges; });
  v.Byte(
      114, [](auto& p) -> auto& { return p.freeTransform; });
  for (std::size_t i = 0; i < 4; ++i)
    v.Double(
        114, [i](auto& p) -> auto& { return p.cornerX[i]; });
  for (std::size_t i = 0; i < 4; ++i)
    v.Double(
        114, [i](auto& p) -> auto& { return p.cornerY[i]; });
  // Repeating flash.
  v.Int(
      115, [](auto& p) -> auto& { return p.blinkColour; });
  v.Int(
      115, [](auto& p) -> auto& { return p.blinkPeriod; });
  v.Int(
      115, [](auto& p) -> auto& { return p.blinkPhase; });
  v.Int(
      115, [](auto& p) -> auto& { return p.blinkMode; });
  // Zoom swell.
  v.Int(
      116, [](auto& p) -> auto& { return p.breathX; });
  v.Int(
      116, [](auto& p) -> auto& { return p.breathY; });
  v.Int(
      116, [](auto& p) -> auto& { return p.breathPhase; });
  v.Int(
      116, [](auto& p) -> auto& { return p.breathPeriod; });
  v.Int(
      116, [](auto& p) -> auto& { return p.breathPause; });
  // Pattern animation.
  v.Int(
      117, [](auto& p) -> auto& { return p.animFirst; });
  v.Int(
      117, [](auto& p) -> auto& { return p.animLast; });
  v.Int(
      117, [](auto& p) -> auto& { return p.animCounter; });
  v.Int(
      117, [](auto& p) -> auto& { return p.animInterval; });
  v.Int(
      117, [](auto& p) -> auto& { return p.animMode; });
  v.Int(
      117, [](auto& p) -> auto& { return p.animPattern; });
  // Where the picture was shown and last moved; the map is not kept.
  v.Int(
      117, [](auto& p) -> auto& { return p.shownByOrigin.mapEvent; });
  v.Int(
      117, [](auto& p) -> auto& { return p.shownByOrigin.commonEvent; });
  v.Int(
      117, [](auto& p) -> auto& { return p.shownByOrigin.line; });
  v.Int(
      117, [](auto& p) -> auto& { return p.movedByOrigin.mapEvent; });
  v.Int(
      117, [](auto& p) -> auto& { return p.movedByOrigin.commonEvent; });
  v.Int(
      117, [](auto& p) -> auto& { return p.movedByOrigin.line; });
  v.Int(
      118, [](auto& p) -> auto& { return p.shapeKind; });
  v.Int(
      118, [](auto& p) -> auto& { return p.shapeParameter; });
  v.Int(
      118, [](auto& p) -> auto& { return p.shapeFill; });
  // Displacement along the picture's own axes.
  v.Int(
      129, [](auto& p) -> auto& { return p.localShiftX; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousLocalShiftX; });
  v.Int(
      129, [](auto& p) -> auto& { return p.localShiftY; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousLocalShiftY; });
  v.Int(
      129, [](auto& p) -> auto& { return p.localShiftTotal; });
  v.Int(
      129, [](auto& p) -> auto& { return p.localShiftRemaining; });
  // Extra zoom.
  v.Int(
      129, [](auto& p) -> auto& { return p.extraZoomX; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousExtraZoomX; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraZoomY; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousExtraZoomY; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraZoomTotal; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraZoomRemaining; });
  // Extra angle.
  v.Int(
      129, [](auto& p) -> auto& { return p.extraAngle; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousExtraAngle; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraAngleTotal; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraAngleRemaining; });
  v.Int(
      129, [](auto& p) -> auto& { return p.pixelFilter; });
  // Extra opacity.
  v.Int(
      129, [](auto& p) -> auto& { return p.extraOpacity; });
  v.Int(
      129, [](auto& p) -> auto& { return p.previousExtraOpacity; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraOpacityTotal; });
  v.Int(
      129, [](auto& p) -> auto& { return p.extraOpacityRemaining; });
  v.Int(
      kMovieVersion, [](auto& p) -> auto& { return p.movieFrame; });
  v.Int(
      kMovieVersion, [](auto& p) -> auto& { return p.moviePlaying; });
  v.Int(
      kMovieVersion, [](auto& p) -> auto& { return p.movieLoop; });
  v.Int(
      kMovieVersion, [](auto& p) -> auto& { return p.movieVolume; });
  v.Int(
      kMovieVersion, [](auto& p) -> auto& { return p.movieSpeed; });
}

struct Writer {
  const PictureRecord& picture;
  DataWriter& save;

  void Int(std::int16_t, auto place) { save.WriteInt32(place(picture)); }
  void Byte(std::int16_t, auto place) { save.WriteByte(place(picture) ? 1 : 0); }
  void Short(std::int16_t, auto place) { WriteSaveInt16(save, place(picture)); }
  void Double(std::int16_t, auto place) { save.WriteInt32(TruncatedToInt32(place(picture))); }
  void Text(auto place) { WriteShortString(save, place(picture)); }
  void StringPictureText() {
    if (picture.isString) WriteShortString(save, picture.textBlock.text);
  }
};

struct Reader {
  PictureRecord& picture;
  DataBuffer& save;
  bool ok = true;

  bool Present(std::int16_t from) const { return ok && g_SaveVersion >= from; }
  void Check() { ok = ok && !save.damaged(); }

  void Int(std::int16_t from, auto place) {
    if (!Present(from)) return;
    place(picture) = save.ReadInt32();
    Check();
  }
  void Byte(std::int16_t from, auto place) {
    if (!Present(from)) return;
    place(picture) = save.ReadByte() != 0;
    Check();
  }
  void Short(std::int16_t from, auto place) {
    if (!Present(from)) return;
    place(picture) = save.ReadInt16();
    Check();
  }
  void Double(std::int16_t from, auto place) {
    if (!Present(from)) return;
    place(picture) = save.ReadInt32();
    Check();
  }
  void Text(auto place) {
    if (ok) ok = ReadShortString(save, place(picture));
  }
  void StringPictureText() {
    if (!ok || !picture.isString) return;
    std::string text;
    ok = ReadShortString(save, text);
    if (ok) picture.textBlock.text = TextWithCurrentControlCodes(std::move(text));
  }
};

}  // namespace

void WritePicture(const PictureRecord& picture, DataWriter& save) {
  Writer writer{picture, save};
  VisitRecord(writer);
}

void WritePictureList(const PictureList& pictures, DataWriter& save) {
  // The count is an int16: a list can hold no more pictures than that.
  const std::size_t count = std::min<std::size_t>(pictures.records.size(), INT16_MAX);
  WriteSaveInt16(save, static_cast<std::int16_t>(count));
  for (std::size_t i = 0; i < count; ++i) WritePicture(pictures.records[i], save);
}

bool ReadPicture(PictureRecord& picture, DataBuffer& save, bool live) {
  Reader reader{picture, save};
  VisitRecord(reader);
  if (!reader.ok) return false;
  // A damaged or altered save must not give the effects values their
  // commands never set (a tone past full strength, a swell whose doubled
  // period overflows).
  ClampPictureEffectFields(picture);
  if (live) RecreatePictureContent(picture);
  if (g_SaveVersion >= kMovieVersion) picture.movieRestart = 1;
  if (!picture.isString && picture.fileName.empty()) MarkPictureFileUsed(picture);
  return true;
}

bool ReadPictureList(PictureList& pictures, DataBuffer& save, bool live) {
  const std::int16_t count = save.ReadInt16();
  if (save.damaged() || count < 0) return false;
  if (static_cast<std::int32_t>(count) * kSmallestRecordBytes > save.remaining()) {
    save.MarkDamaged();
    return false;
  }
  std::vector<PictureRecord> records(static_cast<std::size_t>(count));
  for (PictureRecord& record : records) {
    if (!ReadPicture(record, save, false)) return false;
  }
  std::erase_if(records, [](const PictureRecord& record) { return record.erased; });
  // A number may stand twice in a row: a copy onto a picture that is still
  // fading out keeps the old record right behind it until its erase ends.
  const auto descending = [](const PictureRecord& a, const PictureRecord& b) { return a.number > b.number; };
  if (std::adjacent_find(records.begin(), records.end(), descending) != records.end()) {
    save.MarkDamaged();
    return false;
  }
  pictures.records = std::move(records);
  // The images are made only once the whole block has read well, so a
  // damaged save loads no file.
  if (live) {
    for (PictureRecord& record : pictures.records) RecreatePictureContent(record);
  }
  pictures.RebuildPictureIndex();
  return true;
}

void MarkPictureFileUsed(PictureRecord& picture) { FinishPictureErase(picture); }

void RecreatePictureContent(PictureRecord& picture) {
  if (picture.isString) {
    picture.empty = false;
    picture.textBlock.typingSpeed = std::max(g_SystemState.defaultTextSpeed, 1);
    // The saved text starts a new typing run, as a show's does.
    picture.textBlock.requestedText = picture.textBlock.text;
    picture.textBlock.startedText.clear();
    const std::array<std::int32_t, 2> size = MeasureTextBlock(picture.textBlock);
    picture.cellWidth = picture.previousCellWidth = size[0];
    picture.cellHeight = picture.previousCellHeight = size[1];
    return;
  }
  if (picture.fileName.empty()) return;
  const std::int32_t across = picture.sizedWidth;
  const std::int32_t down = picture.sizedHeight;
  if (!picture.isSized) {
    // The grid comes from the save, not through a show's check.
    if (PictureGridFitsCache(picture.number, picture.fileName, across, down) &&
        PictureControl(picture, picture.fileName, across, down))
      picture.empty = false;
    return;
  }
  // A shape needs no file; a window image is cut 3 x 3 and keeps its
  // rectangle.
  if (picture.fileName[0] == '<' || PictureControl(picture, picture.fileName, 3, 3)) picture.empty = false;
  picture.sizedWidth = across;
  picture.sizedHeight = down;
}
