#include "game/app/lists/picture_list_facts.h"

#include "game/pictures/picture_change.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_info.h"

namespace {

// The size a window picture ends its motion at, or the image's cell.
void Size(const PictureRecord& record, PictureShapeForm form, PictureListFacts& facts) {
  if (form == PictureShapeForm::kSized) {
    facts.width = TruncatedPictureValue(record.sizedWidth * record.zoomX / 100);
    facts.height = TruncatedPictureValue(record.sizedHeight * record.zoomY / 100);
  } else {
    facts.width = record.cellWidth;
    facts.height = record.cellHeight;
  }
}

PictureSource SourceOf(PictureShapeForm form) {
  if (form == PictureShapeForm::kText) return PictureSource::kString;
  if (form == PictureShapeForm::kSized) return PictureSource::kWindow;
  return PictureSource::kFile;
}

// The delay of the first queued command; 0 while the queue holds no whole
// command (a delay and a kind).
std::int32_t QueuedDelay(const PictureRecord& record) {
  if (record.delayedCommands.empty() || record.delayedCommands.front().size() < 2) return 0;
  return record.delayedCommands.front()[0];
}

}  // namespace

PictureListFacts PictureListFactsOf(const PictureRecord& record) {
  PictureListFacts facts;
  facts.number = record.number;
  // Listed as what it draws as: a text or window shown over a four-corner
  // picture keeps the corner flag but is no longer drawn on corners.
  const PictureShapeForm form = PictureFormOf(record, false);
  facts.freeTransform = form == PictureShapeForm::kCorners;
  if (facts.freeTransform) facts.corners = CurrentPictureCorners(record);
  const std::array<std::int32_t, 2> position = CurrentPicturePosition(record);
  facts.x = position[0];
  facts.y = position[1];
  facts.anchor = record.anchor;
  Size(record, form, facts);
  facts.source = SourceOf(form);
  facts.name = facts.source == PictureSource::kString ? record.textBlock.text : record.fileName;
  facts.opacity = CurrentPictureValue(record, record.opacity, record.previousOpacity);
  facts.angle = CurrentPictureValue(record, record.angle, record.previousAngle);
  facts.zoomX = TruncatedPictureValue(CurrentPictureValue(record, record.zoomX, record.previousZoomX));
  facts.zoomY = TruncatedPictureValue(CurrentPictureValue(record, record.zoomY, record.previousZoomY));
  facts.framesLeft = record.remainingFrames;
  facts.delay = QueuedDelay(record);
  facts.shownBy = record.shownByOrigin;
  facts.movedBy = record.movedByOrigin;
  return facts;
}
