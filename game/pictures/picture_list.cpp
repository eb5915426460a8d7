/*
 * Keeps the pictures findable by number and their records reusable. A search takes a rough start
 * from the buckets, then walks the sorted records to the exact position. RebuildPictureIndex
 * follows changes to the records to keep that walk short, and clearing the list empties the index
 * too.
 */
#include "game/pictures/picture_list.h"

#include <algorithm>
#include <utility>

#include "game/pictures/picture_image_cache.h"
#include "game/shell/state/startup_globals.h"

PictureList g_PictureList;

namespace {

constexpr std::size_t kFilledBuckets = 31;
constexpr std::int32_t kBucketCount = 32;

}  // namespace

void ResetPictureRecord(PictureRecord& record) {
  PictureRecord fresh;
  // What a reset leaves alone.
  fresh.previousCornerX = record.previousCornerX;
  fresh.previousCornerY = record.previousCornerY;
  fresh.drawnCorners = record.drawnCorners;
  fresh.movieVolume = record.movieVolume;
  fresh.movieSpeed = record.movieSpeed;
  // Moved out before the assignment below, which would otherwise leave the record with empty
  // lists.
  fresh.cellHandles = std::move(record.cellHandles);
  fresh.pendingNames = std::move(record.pendingNames);
  fresh.textBlock = std::move(record.textBlock);
  record = std::move(fresh);
}

PictureRecord ConstructPictureRecord(std::int32_t number) {
  PictureRecord record;
  ResetPictureRecord(record);
  record.number = number;
  return record;
}

void CountDownPictureTimer(PictureRecord& record) {
  record.remainingFrames -= g_FrameStep;
  // A step can pass zero: 3 frames left less a step of 5 gives -2, held at -1.
  if (record.remainingFrames <= -1) record.remainingFrames = -1;
}

std::size_t PictureList::FindPictureIndex(std::int32_t number) const {
  std::size_t position = 0;
  std::size_t bucket = 0;
  // With records 1 to 64 freshly indexed, a search for 10 passes buckets 3, 5, 7 and 9, starts at
  // position 4 x 64 / 32 = 8 and walks one step to 9.
  while (bucket < kFilledBuckets && bucketIndex[bucket] < number) {
    ++bucket;
    position = bucket * static_cast<std::size_t>(std::max(indexedCount, 0)) / kBucketCount;
  }
  // An index older than the last removal may point past the answer: step
  // back first, so a stale index never changes the result.
  position = std::min(position, records.size());
  while (position > 0 && records[position - 1].number >= number) --position;
  while (position < records.size() && records[position].number < number) ++position;
  return position;
}

void PictureList::RebuildPictureIndex() {
  indexedCount = static_cast<std::int32_t>(records.size());
  // Old bucket numbers can stay: with a count of 0 the search starts at position 0 whatever they
  // hold.
  if (indexedCount <= 0) return;
  for (std::size_t i = 0; i < kFilledBuckets; ++i) {
    const std::size_t position = (i + 1) * static_cast<std::size_t>(indexedCount) / kBucketCount;
    bucketIndex[i] = records[std::min(position, records.size() - 1)].number;
  }
}

void ClearPictureList(PictureList& list, bool deleteImages) {
  list.records.clear();
  list.indexedCount = 0;
  list.bucketIndex.fill(0);
  if (deleteImages) ClearPictureImageCache();
}
