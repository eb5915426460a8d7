/*
 * Starts effects on picture records and copies or moves a picture into a range of numbers. An
 * effect call walks the records of the range and stores targets, counters and phases in each;
 * movie effects also call the movie functions at once. A timed change first saves where the
 * running one stands as its previous value, then sets the target and restarts the count, in that
 * order. Copying inserts new records into the global list, so it ends by rebuilding the list's
 * index.
 */
#include "game/pictures/picture_effects.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_move_erase.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/pictures/picture_show.h"
#include "game/pictures/picture_map_view.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"

namespace {

constexpr std::int32_t kNeutralChannel = 100;
constexpr std::int32_t kBrightestChannel = 200;
// A shake or swell phase counts down from twice its period, which has to fit.
constexpr std::int32_t kLongestPeriod = std::numeric_limits<std::int32_t>::max() / 2;

// Intensities 200, 0 and -200 become channels 200, 100 and 0, packed as 200 x 65536 + 100 x 256 +
// 0 = 13132800. Each channel is at most 200, so none spills into its neighbour.
std::int32_t PackedColour(std::int32_t a, std::int32_t b, std::int32_t c) {
  return PictureEffectChannel(a) * 65536 + PictureEffectChannel(b) * 256 + PictureEffectChannel(c);
}

std::int32_t ChannelOf(std::int32_t packed, int shift) { return (packed >> shift) & 0xFF; }

// Each channel of a packed colour held to 0..200; other bits dropped.
std::int32_t ClampedPackedColour(std::int32_t packed) {
  std::int32_t clamped = 0;
  for (const int shift : {16, 8, 0})
    clamped |= std::min(ChannelOf(packed, shift), kBrightestChannel) << shift;
  return clamped;
}

// Where a running change of one value stands now; the next change starts
// from there.
std::int32_t StandingValue(std::int32_t target, std::int32_t previous, std::int32_t remaining,
                           std::int32_t total) {
  return PictureInterpolate(target, previous, remaining, total);
}

// Sends a timed value towards `target`, starting from where it stands now;
// the caller restarts the count once every value sharing it is retargeted.
void Retarget(std::int32_t& value, std::int32_t& previous, std::int32_t target, std::int32_t remaining,
              std::int32_t total) {
  // Must come before the new target is stored, because the standing value is worked out from the
  // old one.
  previous = StandingValue(value, previous, remaining, total);
  value = target;
}

// Interpolates the three channels one by one; done on the packed number, a fraction of one channel
// would run over into the next.
std::int32_t StandingTone(const PictureRecord& p) {
  std::int32_t packed = 0;
  for (const int shift : {16, 8, 0}) {
    const std::int32_t channel = StandingValue(ChannelOf(p.tone, shift), ChannelOf(p.previousTone, shift),
                                               p.toneRemaining, p.toneTotal);
    packed |= std::clamp(channel, 0, kBrightestChannel) << shift;
  }
  return packed;
}

void SetFocusZoom(PictureRecord& p, std::int32_t x, std::int32_t y, std::int32_t zoom, std::int32_t d) {
  // The zoom's standing value comes first because it decides whether the point glides or jumps.
  // All three values share one count, which is therefore restarted only at the end.
  p.previousFocusZoom = StandingValue(p.focusZoom, p.previousFocusZoom, p.focusRemaining, p.focusTotal);
  if (p.previousFocusZoom == 100) {
    // Without a zoom showing, the point has nowhere to glide from.
    p.previousFocusX = x;
    p.previousFocusY = y;
  } else {
    p.previousFocusX = StandingValue(p.focusX, p.previousFocusX, p.focusRemaining, p.focusTotal);
    p.previousFocusY = StandingValue(p.focusY, p.previousFocusY, p.focusRemaining, p.focusTotal);
  }
  p.focusX = x;
  p.focusY = y;
  p.focusZoom = zoom;
  p.focusTotal = p.focusRemaining = d;
}

void SetAnimation(PictureRecord& p, std::int32_t mode, std::int32_t firstPattern, std::int32_t lastPattern,
                  std::int32_t d) {
  p.animFirst = firstPattern;
  p.animLast = lastPattern;
  // The first pattern shows at once, and the full interval passes before the counter is used up.
  // The mode is 0 for once, 1 for a loop and 2 for back and forth.
  p.animPattern = firstPattern;
  p.animInterval = p.animCounter = d;
  p.animMode = mode;
}

void SetMovieSpeed(PictureRecord& p, std::int32_t percent) {
  const PictureMovieCalls& movie = g_PictureMovieCalls;
  // Percentages become factors, so 50 plays at 0.5. Zero and below pause the movie and are stored
  // as speed 0, whatever the value was.
  if (percent >= 1) {
    movie.setSpeed(p.imageHandle, percent * 0.01);
    movie.play(p.imageHandle, 1, 0);
    p.moviePlaying = 1;
    p.movieSpeed = percent;
  } else {
    movie.pause(p.imageHandle, 0);
    p.moviePlaying = 0;
    p.movieSpeed = 0;
  }
}

PictureOrigin RunningOrigin() {
  return {CurrentPictureMap().mapId, g_RunningMapEvent, g_RunningCommonEvent, g_RunningLine};
}

}  // namespace

void ClampPictureEffectFields(PictureRecord& p) {
  p.tone = ClampedPackedColour(p.tone);
  p.previousTone = ClampedPackedColour(p.previousTone);
  p.blinkColour = ClampedPackedColour(p.blinkColour);
  p.breathPeriod = std::clamp(p.breathPeriod, -kLongestPeriod, kLongestPeriod);
  // The phase may reach twice the longest period, 2 x 1073741823 = 2147483646, which is just
  // within 32 bits.
  p.breathPhase = std::clamp(p.breathPhase, -2 * kLongestPeriod, 2 * kLongestPeriod);
}

// An intensity of 51 halves to 25 and gives 125; 300 would give 250 and stops at 200.
std::int32_t PictureEffectChannel(std::int32_t intensity) {
  return std::clamp(intensity / 2 + kNeutralChannel, 0, kBrightestChannel);
}

void SetPictureEffect(PictureRecord& p, std::int32_t effect, std::int32_t a, std::int32_t b, std::int32_t c,
                      std::int32_t d) {
  // With a frame step of 2, 60 becomes 30. 0 and 1 stay as they are, 3 with a step of 4 becomes 0,
  // and the lower limit of 1 keeps a step of 0 from dividing.
  if (d >= 2) d /= std::max(g_FrameStep, 1);
  switch (effect) {
    case kPictureFlash:
      p.flashColour = PackedColour(a, b, c);
      p.flashTotal = p.flashRemaining = d;
      break;
    case kPictureTone:
      // Reads the old tone and the old count, so it has to precede both assignments below.
      p.previousTone = StandingTone(p);
      p.tone = PackedColour(a, b, c);
      p.toneTotal = p.toneRemaining = d;
      break;
    case kPictureShift:
      // Both axes run on one count; restarting it between the two calls would make the second
      // start from a wrong place.
      Retarget(p.shiftX, p.previousShiftX, a, p.shiftRemaining, p.shiftTotal);
      Retarget(p.shiftY, p.previousShiftY, b, p.shiftRemaining, p.shiftTotal);
      p.shiftTotal = p.shiftRemaining = d;
      break;
    case kPictureShake:
      p.shakeX = a;
      p.shakeY = b;
      p.shakeCount = c;
      // At least 1, so a shake never gets an empty period. The phase begins at a full period: a
      // duration of 5 counts down from 10.
      p.shakeHalfPeriod = std::clamp(d, 1, kLongestPeriod);
      p.shakePhase = 2 * p.shakeHalfPeriod;
      break;
    case kPictureFocusZoom:
      SetFocusZoom(p, a, b, c, d);
      break;
    case kPictureBlinkTriangle:
    case kPictureBlinkSawTooth:
      p.blinkColour = PackedColour(a, b, c);
      p.blinkPeriod = d;
      p.blinkPhase = 0;
      p.blinkMode = effect == kPictureBlinkTriangle ? 0 : 1;
      break;
    case kPictureBreath:
      p.breathX = a;
      p.breathY = b;
      p.breathPause = c;
      // Unlike the shake, the swell accepts a zero or negative period; only the size is limited,
      // so that doubling it fits.
      p.breathPeriod = std::clamp(d, -kLongestPeriod, kLongestPeriod);
      p.breathPhase = 2 * p.breathPeriod;
      break;
    case kPictureAnimateOnce:
      SetAnimation(p, 0, a, b, d);
      break;
    case kPictureAnimateLoop:
      SetAnimation(p, 1, a, b, d);
      break;
    case kPictureAnimateBackAndForth:
      SetAnimation(p, 2, a, b, d);
      break;
    case kPictureLocalShift:
      Retarget(p.localShiftX, p.previousLocalShiftX, a, p.localShiftRemaining, p.localShiftTotal);
      Retarget(p.localShiftY, p.previousLocalShiftY, b, p.localShiftRemaining, p.localShiftTotal);
      p.localShiftTotal = p.localShiftRemaining = d;
      break;
    case kPictureExtraZoom:
      Retarget(p.extraZoomX, p.previousExtraZoomX, a, p.extraZoomRemaining, p.extraZoomTotal);
      Retarget(p.extraZoomY, p.previousExtraZoomY, b, p.extraZoomRemaining, p.extraZoomTotal);
      p.extraZoomTotal = p.extraZoomRemaining = d;
      break;
    case kPictureExtraAngle:
      Retarget(p.extraAngle, p.previousExtraAngle, a, p.extraAngleRemaining, p.extraAngleTotal);
      p.extraAngleTotal = p.extraAngleRemaining = d;
      break;
    case kPictureExtraOpacity:
      Retarget(p.extraOpacity, p.previousExtraOpacity, a, p.extraOpacityRemaining, p.extraOpacityTotal);
      p.extraOpacityTotal = p.extraOpacityRemaining = d;
      break;
    case kPicturePulse:
      p.pulseColour = PackedColour(a, b, c);
      p.pulseTotal = p.pulseRemaining = d;
      break;
    case kPictureMovieSpeed:
      SetMovieSpeed(p, a);
      break;
    case kPictureMoviePosition:
      g_PictureMovieCalls.seek(p.imageHandle, a);
      p.movieFrame = a;
      break;
    case kPictureMovieVolume:
      // The player gets the converted volume while the record keeps the number as it was given.
      g_PictureMovieCalls.setVolume(MovieVolumeFor(a), p.imageHandle);
      p.movieVolume = a;
      break;
    default:
      break;
  }
}

void ApplyPictureEffect(std::int32_t first, std::int32_t last, std::int32_t effect, std::int32_t a,
                        std::int32_t b, std::int32_t c, std::int32_t frames) {
  // Copies change the list itself and so cannot go through the walk below; here `a` is the source
  // picture's number.
  if (effect == kPictureCopyToRange || effect == kPictureMoveToRange) {
    CopyPictureToRange(first, last, a, effect == kPictureMoveToRange);
    return;
  }
  std::vector<PictureRecord>& records = g_PictureList.records;
  const std::size_t start = g_PictureList.FindPictureIndex(first);
  g_PictureList.lookupHint = static_cast<std::int32_t>(start);
  // Stops at the first number above the range, which relies on the list being in order of number.
  // Several records with one number all receive the effect.
  for (std::size_t i = start; i < records.size() && records[i].number <= last; ++i) {
    SetPictureEffect(records[i], effect, a, b, c, frames);
  }
}

void CopyPictureToRange(std::int32_t first, std::int32_t last, std::int32_t source, bool move) {
  // Comes before the first change, so a refused range leaves source and list untouched.
  if (RefuseWidePictureRange(first, last)) return;
  std::vector<PictureRecord>& records = g_PictureList.records;
  const std::size_t at = g_PictureList.FindPictureIndex(source);
  g_PictureList.lookupHint = static_cast<std::int32_t>(at);
  if (at >= records.size() || records[at].number != source) return;
  // Taken by value before the source is erased, so the copies keep its live state, and the
  // insertions below cannot disturb it.
  const PictureRecord original = records[at];
  if (move) {
    // The moved pictures take the queue along: left on the vacated number,
    // a queued show would build the picture there again.
    SetPictureErase(records[at], 0, 0, 0);
    DropPictureDelays(records[at]);
  }

  const PictureOrigin origin = RunningOrigin();
  std::size_t i = g_PictureList.FindPictureIndex(first);
  g_PictureList.lookupHint = static_cast<std::int32_t>(i);
  // Counts in 64 bits so that the loop also ends when `last` is the largest 32-bit number.
  for (std::int64_t number = first; number <= last; ++number) {
    PictureRecord copy = original;
    copy.number = static_cast<std::int32_t>(number);
    copy.shownByOrigin = origin;
    // Inserting can move the records in memory, which is why the walk keeps an index and no
    // reference. For 3 to 5 with only 4 present, the list becomes copy 3, copy 4, old 4 (erased),
    // copy 5.
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(i), std::move(copy));
    ++i;
    // Every older record of the number goes, and the walk passes them all:
    // a copy made earlier may still stand in front of the one it replaced
    // until the next update removes them. Their queues go with them: a
    // queued show would build a replaced record again beside its copy.
    while (i < records.size() && records[i].number == number) {
      SetPictureErase(records[i], 0, 0, 0);
      DropPictureDelays(records[i]);
      ++i;
    }
  }
  // The insertions have shifted the positions of later records, so lookups need a fresh index.
  g_PictureList.RebuildPictureIndex();
}
