/*
 * Advances the picture list by one frame. Each record first runs the queued commands that have
 * come due, then types its text if it is a string picture, steps its effect counters and its
 * movie, and finally counts down either its erase or its ordinary timer. Records that are erased
 * and have nothing queued are dropped during the same pass. The number index is rebuilt once the
 * list has its final order, and unused picture files are released last.
 */
#include "game/pictures/picture_update.h"

#include <cstdlib>
#include <string>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/pictures/text/text_block.h"
#include "game/shell/state/startup_globals.h"
#include "game/pictures/picture_file_release.h"

namespace {

// The second word of a queued command; the values must stay equal to those of PictureCommandKind
// in picture_show.h.
enum DelayedKind : std::int32_t {
  kFileShow = 0,
  kStringShow = 1,
  kMove = 2,
  kErase = 3,
  kSizedShow = 4,
  kCornersShow = 5,
  kCornersMove = 6
};

void RunDelayedCommand(PictureRecord& record, const PictureDelayedCommand& command, const std::string& name) {
  const PictureCommandBuilders& b = g_PictureCommandBuilders;
  // A command of fewer than two words becomes kind -1 and falls through to the default, so it is
  // dropped without effect.
  switch (command.size() > 1 ? command[1] : -1) {
    case kFileShow:
    case kSizedShow:
      b.buildFile(record, command, name);
      break;
    case kStringShow:
      b.buildString(record, command, name);
      break;
    case kMove:
      b.setMove(record, command);
      break;
    case kErase:
      b.setErase(record, command);
      break;
    case kCornersShow:
      b.buildFreeTransform(record, command, name);
      break;
    case kCornersMove:
      b.setMoveFreeTransform(record, command);
      break;
    default:
      break;
  }
}

// Commands become due in queue order; one whose delay reaches 0 in a frame
// runs in the next.
void RunDueCommands(PictureRecord& record) {
  std::size_t i = 0;
  while (i < record.delayedCommands.size()) {
    PictureDelayedCommand& command = record.delayedCommands[i];
    if (!command.empty() && command[0] > 0) {
      command[0] -= g_FrameStep;
      ++i;
      continue;
    }
    // Command and name are copied out and their entries erased before the command runs, since
    // erasing invalidates the reference. The two lists are matched by position, so both must lose
    // entry i. The index stays put because the next command has moved into this place.
    const PictureDelayedCommand due = command;
    const std::string name = i < record.pendingNames.size() ? record.pendingNames[i] : std::string();
    record.delayedCommands.erase(record.delayedCommands.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < record.pendingNames.size())
      record.pendingNames.erase(record.pendingNames.begin() + static_cast<std::ptrdiff_t>(i));
    RunDelayedCommand(record, due, name);
  }
}

void CountDown(std::int32_t& frames) {
  if (frames > 0) --frames;
}

// Takes a step each time the counter reaches 0, then reloads it from the interval. Mode 0 runs
// once and stops by clearing the interval, mode 1 jumps from last back to first, and 2 and -2 are
// the two directions of a swing: from 1 to 3 it gives 1, 2, 3, 2, 1, 2.
void StepPatternAnimation(PictureRecord& p) {
  if (p.animInterval <= 0) return;
  --p.animCounter;
  if (p.animCounter != 0) return;
  // The direction from the first pattern to the last: +1, -1 or 0. The ends
  // come from variables, so their difference need not fit 32 bits.
  const std::int32_t s = (p.animLast > p.animFirst) - (p.animLast < p.animFirst);
  switch (p.animMode) {
    case 0:
      if (p.animPattern == p.animLast) {
        p.animInterval = 0;
      } else {
        p.animPattern += s;
        p.animCounter = p.animInterval;
        p.pattern = p.animPattern;
      }
      break;
    case 1:
      p.animPattern = p.animPattern == p.animLast ? p.animFirst : p.animPattern + s;
      p.animCounter = p.animInterval;
      break;
    case 2:
      if (p.animPattern == p.animLast) {
        p.animPattern -= s;
        p.animMode = -2;
      } else {
        p.animPattern += s;
      }
      p.animCounter = p.animInterval;
      break;
    case -2:
      if (p.animPattern == p.animFirst) {
        p.animPattern += s;
        p.animMode = 2;
      } else {
        p.animPattern -= s;
      }
      p.animCounter = p.animInterval;
      break;
    default:
      break;
  }
}

// These counters drop by one per update, unlike command delays and the erase countdown, which drop
// by g_FrameStep.
void StepEffects(PictureRecord& p) {
  CountDown(p.flashRemaining);
  CountDown(p.pulseRemaining);
  CountDown(p.toneRemaining);
  CountDown(p.shiftRemaining);
  // One count lasts two half periods: with a half period of 5 it is used up every 10 frames.
  if (p.shakeCount > 0) {
    --p.shakePhase;
    if (p.shakePhase <= 0) {
      --p.shakeCount;
      p.shakePhase = 2 * p.shakeHalfPeriod;
    }
  }
  // When a change ends, its target becomes the previous value; the shift, zoom, angle and opacity
  // below do the same.
  if (p.focusRemaining > 0 && --p.focusRemaining == 0) p.previousFocusZoom = p.focusZoom;
  if (p.blinkPeriod > 0 && (p.blinkMode == 0 || p.blinkMode == 1)) {
    // In 64 bits: a period from a variable need not double in 32.
    const std::int64_t cycle = std::int64_t{p.blinkPeriod} * (p.blinkMode == 0 ? 2 : 1);
    p.blinkPhase = static_cast<std::int32_t>((std::int64_t{p.blinkPhase} + 1) % cycle);
  }
  // The phase falls from twice the period through 0 and on through the pause. Period 60 and pause
  // 10 give 120 down to -9, a cycle of 130 frames.
  if (p.breathPeriod > 0) {
    --p.breathPhase;
    // The pause may be the one value whose negation does not fit 32 bits.
    if (p.breathPhase <= -std::int64_t{p.breathPause}) p.breathPhase = 2 * p.breathPeriod;
  }
  StepPatternAnimation(p);

  // The flag stays set while a change is running or the shift is not zero. On the frame a change
  // ends it is still set, even if the target is zero; the next update clears it.
  p.localShiftActive = true;
  if (p.localShiftRemaining > 0) {
    if (--p.localShiftRemaining == 0) {
      p.previousLocalShiftX = p.localShiftX;
      p.previousLocalShiftY = p.localShiftY;
    }
  } else if (p.localShiftX == 0 && p.localShiftY == 0) {
    p.localShiftActive = false;
  }
  p.extraZoomActive = true;
  if (p.extraZoomRemaining > 0) {
    if (--p.extraZoomRemaining == 0) {
      p.previousExtraZoomX = p.extraZoomX;
      p.previousExtraZoomY = p.extraZoomY;
    }
  } else if (p.extraZoomX == 100 && p.extraZoomY == 100) {
    p.extraZoomActive = false;
  }
  p.extraAngleOpacityActive = true;
  if (p.extraAngleRemaining > 0 && --p.extraAngleRemaining == 0) p.previousExtraAngle = p.extraAngle;
  if (p.extraOpacityRemaining > 0 && --p.extraOpacityRemaining == 0) p.previousExtraOpacity = p.extraOpacity;
  if (p.extraAngleRemaining == 0 && p.extraOpacityRemaining == 0 && p.extraAngle == 0 && p.extraOpacity == 0)
    p.extraAngleOpacityActive = false;
}

void StepMovie(PictureRecord& p) {
  const PictureMovieCalls& movie = g_PictureMovieCalls;
  // A restart applies the record's stored position, speed (150 becomes 1.5) and volume before
  // playing or pausing. It must come before the state is read back below, which overwrites the
  // stored position and playing flag.
  if (p.movieRestart == 1) {
    p.movieRestart = 0;
    movie.seek(p.imageHandle, p.movieFrame);
    movie.setSpeed(p.imageHandle, p.movieSpeed * 0.01);
    movie.setVolume(MovieVolumeFor(p.movieVolume), p.imageHandle);
    if (p.moviePlaying == 1) {
      movie.play(p.imageHandle, 1, 0);
    } else {
      movie.pause(p.imageHandle, 0);
    }
  }
  // Kept from before the read-back so that a movie going from playing to stopped can be told from
  // one already stopped; only the former loops.
  const std::int32_t wasPlaying = p.moviePlaying;
  p.movieFrame = movie.getPosition(p.imageHandle);
  p.moviePlaying = movie.getState(p.imageHandle);
  if (p.movieLoop == 1 && wasPlaying == 1 && p.moviePlaying == 0) {
    movie.seek(p.imageHandle, 0);
    p.movieFrame = 0;
    movie.play(p.imageHandle, 1, 0);
    p.moviePlaying = 1;
  }
}

}  // namespace

// The record itself stays in the list; UpdatePictures removes it once its command queue is empty.
void FinishPictureErase(PictureRecord& record) {
  MarkPictureFileInUse(record.fileName, 0, record.number);
  record.erased = true;
  record.empty = true;
  record.imageHandle = 0;
  record.previousImageHandle = 0;
}

void UpdatePicture(PictureRecord& record) {
  RunDueCommands(record);
  if (record.isString) AdvanceTyping(record.textBlock);
  StepEffects(record);
  StepMovie(record);
  if (record.erasing) {
    record.remainingFrames -= g_FrameStep;
    if (record.remainingFrames <= 0) FinishPictureErase(record);
  } else {
    CountDownPictureTimer(record);
  }
}

void UpdatePictures() {
  std::vector<PictureRecord>& records = g_PictureList.records;
  const auto dead = [](const PictureRecord& r) { return r.erased && r.delayedCommands.empty(); };
  // Runs of dead records are removed in one step as soon as a live record
  // ends them; every record is updated exactly once.
  std::size_t i = 0;
  std::ptrdiff_t runStart = -1;
  while (i < records.size()) {
    UpdatePicture(records[i]);
    if (dead(records[i])) {
      if (runStart < 0) runStart = static_cast<std::ptrdiff_t>(i);
    } else if (runStart >= 0) {
      records.erase(records.begin() + runStart, records.begin() + static_cast<std::ptrdiff_t>(i));
      // The live record just updated now sits at runStart, and the increment below steps past it.
      // With two dead records before a live one at 2, it moves to 0 and the loop goes on at 1.
      i = static_cast<std::size_t>(runStart);
      runStart = -1;
    }
    ++i;
  }
  if (runStart >= 0) records.erase(records.begin() + runStart, records.end());
  g_PictureList.RebuildPictureIndex();
  ReleaseUnusedPictureFiles();
}
