#pragma once
// The pictures that event commands put on the screen, one record per signed
// picture number, kept sorted by number, with a small bucket index that
// gives the search for a number its starting point.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/pictures/text/text_block.h"

// One queued picture command: word 0 its delay in frames, word 1 its kind,
// then its arguments.
using PictureDelayedCommand = std::vector<std::int32_t>;

// Where a picture was last shown or moved from: map, map event, common event
// and command line; -1 where there is none.
struct PictureOrigin {
  std::int32_t map = -1;
  std::int32_t mapEvent = -1;
  std::int32_t commonEvent = -1;
  std::int32_t line = -1;
};

struct PictureRecord {
  // Graph of the whole image (a movie picture's movie graph), and the one
  // shown before the latest show command; 0 none.
  std::int32_t imageHandle = 0;
  std::int32_t previousImageHandle = 0;
  // The text of a string picture.
  TextBlock textBlock;
  // The graphs of the current image's cells in reading order (pattern p
  // draws cell p - 1), and those of the image shown before the latest
  // image change.
  std::array<std::vector<std::int32_t>, 2> cellHandles;
  // The file a file show last named; handed to the release of unused picture
  // files when the record becomes a string picture.
  std::string usedFileName;
  // File name, window-image name or shape name given to the show command.
  std::string fileName;
  // A timed change runs each value from its previous to its target value
  // while remainingFrames counts down from totalFrames (picture_info.h).
  double targetX = 0.0;
  double previousX = 0.0;
  double targetY = 0.0;
  double previousY = 0.0;
  // Cell shown, 1-based.
  std::int32_t pattern = 1;
  std::int32_t previousPattern = 1;
  std::int32_t opacity = 0;
  std::int32_t previousOpacity = 0;
  // Picture blend index 0-4.
  std::int32_t blendIndex = 0;
  std::int32_t previousBlendIndex = 0;
  // -1 once the change has run out.
  std::int32_t remainingFrames = 0;
  // Below 1 counts as 1.
  std::int32_t totalFrames = 0;
  // Tenths of a degree.
  std::int32_t angle = 0;
  std::int32_t previousAngle = 0;
  // One cell of the image (or the laid-out text) in pixels.
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t previousCellWidth = 0;
  std::int32_t previousCellHeight = 0;
  // Percent.
  double zoomX = 100.0;
  double previousZoomX = 100.0;
  double zoomY = 100.0;
  double previousZoomY = 100.0;
  // Colour offset per channel (red, green, blue), -255..255.
  std::array<std::int32_t, 3> colour{};
  std::array<std::int32_t, 3> previousColour{};
  // The wrap the drawing added on a looping map, in game pixels (a text
  // picture's too), so that the position read back is where it shows.
  std::int32_t loopOffsetX = 0;
  std::int32_t loopOffsetY = 0;
  // The four corners of a free-transform picture: top left, top right,
  // bottom left, bottom right.
  std::array<double, 4> cornerX{};
  std::array<double, 4> previousCornerX{};
  std::array<double, 4> cornerY{};
  std::array<double, 4> previousCornerY{};
  bool freeTransform = false;
  // One name per queued command (empty where the command takes none).
  std::vector<std::string> pendingNames;
  std::deque<PictureDelayedCommand> delayedCommands;
  bool isString = false;
  // A window image (or a shape) drawn into sizedWidth x sizedHeight.
  bool isSized = false;
  // The position is in map pixels and the picture scrolls with the map.
  bool onMap = false;
  // A window image whose edges and centre repeat their cell.
  bool tileEdges = false;
  // 0 top left, 1 centre, 2 bottom left, 3 top right, 4 bottom right.
  std::int16_t anchor = 0;
  std::int16_t previousAnchor = 0;
  std::int32_t number = -1;
  // A sized picture's rectangle; an image picture's grid (columns, rows).
  std::int32_t sizedWidth = 1;
  std::int32_t sizedHeight = 1;
  // An erase with a fade time runs.
  bool erasing = false;
  bool erased = false;
  // Nothing is drawn: never built, or erased.
  bool empty = true;
  // The extent of the last drawing, in screen pixels.
  double drawnX1 = -100.0;
  double drawnX2 = -100.0;
  double drawnY1 = -100.0;
  double drawnY2 = -100.0;
  // The corners of the last free-transform drawing, in corner order (x, y).
  std::array<std::array<double, 2>, 4> drawnCorners{};
  // The timed effects of the picture-effect command. Colours are packed
  // 0x00RRGGBB with each channel 0-200 (100 neutral). A flash fades out; a
  // pulse rises and falls back.
  std::int32_t flashColour = 0;
  std::int32_t flashTotal = 0;
  std::int32_t flashRemaining = 0;
  std::int32_t pulseColour = 0;
  std::int32_t pulseTotal = 0;
  std::int32_t pulseRemaining = 0;
  std::int32_t tone = 0x646464;
  std::int32_t previousTone = 0x646464;
  std::int32_t toneTotal = 0;
  std::int32_t toneRemaining = 0;
  std::int32_t shiftX = 0;
  std::int32_t previousShiftX = 0;
  std::int32_t shiftY = 0;
  std::int32_t previousShiftY = 0;
  std::int32_t shiftTotal = 0;
  std::int32_t shiftRemaining = 0;
  // Shaking: amplitudes in pixels, half-swings left, frames per half-swing,
  // and the frame counter (from 2 x the half period down to 1).
  std::int32_t shakeX = 0;
  std::int32_t shakeY = 0;
  std::int32_t shakeCount = 0;
  std::int32_t shakeHalfPeriod = 0;
  std::int32_t shakePhase = 0;
  std::int32_t focusX = 0;
  std::int32_t previousFocusX = 0;
  std::int32_t focusY = 0;
  std::int32_t previousFocusY = 0;
  std::int32_t focusZoom = 100;
  std::int32_t previousFocusZoom = 100;
  std::int32_t focusTotal = 0;
  std::int32_t focusRemaining = 0;
  std::int32_t blinkColour = 0;
  std::int32_t blinkPeriod = 0;
  std::int32_t blinkPhase = 0;
  std::int32_t blinkMode = 0;
  std::int32_t breathX = 0;
  std::int32_t breathY = 0;
  std::int32_t breathPhase = 0;
  std::int32_t breathPeriod = 0;
  std::int32_t breathPause = 0;
  std::int32_t animFirst = 0;
  std::int32_t animLast = 0;
  std::int32_t animCounter = 0;
  std::int32_t animInterval = 0;
  std::int32_t animMode = 0;
  std::int32_t animPattern = 0;
  std::int32_t localShiftX = 0;
  std::int32_t previousLocalShiftX = 0;
  std::int32_t localShiftY = 0;
  std::int32_t previousLocalShiftY = 0;
  std::int32_t localShiftTotal = 0;
  std::int32_t localShiftRemaining = 0;
  std::int32_t extraZoomX = 100;
  std::int32_t previousExtraZoomX = 100;
  std::int32_t extraZoomY = 100;
  std::int32_t previousExtraZoomY = 100;
  std::int32_t extraZoomTotal = 0;
  std::int32_t extraZoomRemaining = 0;
  std::int32_t extraAngle = 0;
  std::int32_t previousExtraAngle = 0;
  std::int32_t extraAngleTotal = 0;
  std::int32_t extraAngleRemaining = 0;
  std::int32_t extraOpacity = 0;
  std::int32_t previousExtraOpacity = 0;
  std::int32_t extraOpacityTotal = 0;
  std::int32_t extraOpacityRemaining = 0;
  PictureOrigin shownByOrigin;
  PictureOrigin movedByOrigin;
  // -1 no shape; 0 square, 1 line, 2 circle, 3 triangle, 4 and 5 the
  // horizontal and vertical gradients. The parameter is a triangle's
  // direction or a gradient's colours; fill 1 filled, 0 outline.
  std::int32_t shapeKind = -1;
  std::int32_t shapeParameter = -1;
  std::int32_t shapeFill = 1;
  // 1 draws with the nearest-pixel filter (the setting when it was shown).
  std::int32_t pixelFilter = 0;
  // A movie picture: position, 1 playing / 0 paused, 1 loops, volume and
  // speed in percent; movieRestart asks the next update to apply them again.
  std::int32_t movieFrame = -1;
  std::int32_t moviePlaying = -1;
  std::int32_t movieLoop = 0;
  std::int32_t movieVolume = 100;
  std::int32_t movieSpeed = 100;
  std::int32_t movieRestart = 0;
  // Set while the zoom multiplier, the added angle and opacity, or the local
  // shift run or hold a value other than neutral.
  bool extraZoomActive = false;
  bool extraAngleOpacityActive = false;
  bool localShiftActive = false;
};

// Every field back to its default and the queue emptied; the previous
// corners, the drawn corners, the movie's volume and speed, the cell lists
// and the pending names keep their contents.
void ResetPictureRecord(PictureRecord& record);
// A record reset with that number.
PictureRecord ConstructPictureRecord(std::int32_t number);
// One game frame off the timed change (g_FrameStep frames of 60 per
// second); it rests at -1 once it has run out.
void CountDownPictureTimer(PictureRecord& record);

struct PictureList {
  // The position of the first record whose number is not below `number`;
  // the record count when there is none. The bucket index only picks the
  // starting point: a stale index costs steps, never the answer.
  std::size_t FindPictureIndex(std::int32_t number) const;
  // The index taken from the records as they are now; after every insertion
  // batch and removal.
  void RebuildPictureIndex();

  // Sorted by ascending number. A number appears once, except that a record
  // a copy replaced stays right behind the copy: erased until the frame
  // removes it, or fading out until its erase ends.
  std::vector<PictureRecord> records;
  // The record count at the last rebuild; entry i (0-30) of the buckets is
  // the number at position (i + 1) x indexedCount / 32, entry 31 stays 0.
  std::int32_t indexedCount = 0;
  std::array<std::int32_t, 32> bucketIndex{};
  // The position the last GetPictureInfo found.
  std::int32_t lookupHint = 0;
};

// Every record gone and the index emptied. With `deleteImages` the picture
// image cache lets go of all its graphs too (the live list at game start
// and before a save is read; lists of kept game states own no images).
void ClearPictureList(PictureList& list, bool deleteImages);

extern PictureList g_PictureList;
