#include "game/app/lists/picture_list_facts.h"

#include "game/pictures/picture_info.h"

namespace {

// The size a window picture ends its motion at, or the image's cell.
void Size(const PictureRecord& record, PictureListFacts& facts) {
  if (record.isSized) {
    facts.width = static_cast<std::int32_t>(record.sizedWidth * record.zoomX / 100);
    facts.height = static_cast<std::int32_t>(record.sizedHeight * record.zoomY / 100);
  } else {
    facts.width = record.cellWidth;
    facts.height = record.cellHeight;
  }
}

PictureSource SourceOf(const PictureRecord& record) {
  if (record.isString) return PictureSource::kString;
  if (record.isSized) return PictureSource::kWindow;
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
  facts.freeTransform = record.freeTransform;
  if (record.freeTransform) facts.corners = CurrentPictureCorners(record);
  const std::array<std::int32_t, 2> position = CurrentPicturePosition(record);
  facts.x = position[0];
  facts.y = position[1];
  facts.anchor = record.anchor;
  Size(record, facts);
  facts.source = SourceOf(record);
  facts.name = facts.source == PictureSource::kString ? record.textBlock.text : record.fileName;
  facts.opacity = CurrentPictureValue(record, record.opacity, record.previousOpacity);
  facts.angle = CurrentPictureValue(record, record.angle, record.previousAngle);
  facts.zoomX = static_cast<std::int32_t>(CurrentPictureValue(record, record.zoomX, record.previousZoomX));
  facts.zoomY = static_cast<std::int32_t>(CurrentPictureValue(record, record.zoomY, record.previousZoomY));
  facts.framesLeft = record.remainingFrames;
  facts.delay = QueuedDelay(record);
  facts.shownBy = record.shownByOrigin;
  facts.movedBy = record.movedByOrigin;
  return facts;
}
