#pragma once
// The effects the effect command starts on a range of pictures: flashes,
// tone changes, shakes and swells, extra displacement, zoom, angle and
// opacity on top of the picture's own values, pattern animation and the
// control of movie pictures; and the copy or move of one picture into a
// range of numbers. The per-frame update advances what is stored here and
// the drawing applies it.

#include <cstdint>

#include "game/pictures/picture_list.h"

enum PictureEffectKind : std::int32_t {
  kPictureFlash = 0,
  kPictureTone = 1,
  kPictureShift = 2,
  kPictureShake = 3,
  kPictureFocusZoom = 4,
  kPictureBlinkTriangle = 5,
  kPictureBlinkSawTooth = 6,
  kPictureBreath = 7,
  kPictureAnimateOnce = 8,
  kPictureAnimateLoop = 9,
  kPictureAnimateBackAndForth = 10,
  kPictureLocalShift = 11,
  kPictureExtraZoom = 12,
  kPictureExtraAngle = 13,
  kPictureExtraOpacity = 14,
  kPictureCopyToRange = 15,
  kPictureMoveToRange = 16,
  kPicturePulse = 17,
  kPictureMovieSpeed = 18,
  kPictureMoviePosition = 19,
  kPictureMovieVolume = 20,
};

// A colour parameter (intensity -200..200) as a percentage channel 0..200
// with 100 neutral; the halving truncates toward zero.
std::int32_t PictureEffectChannel(std::int32_t intensity);

// The effect fields of a record that came from elsewhere (a save) brought
// within what the effect commands can set: the tone's and the repeating
// flash's colour channels within 0..200, the zoom swell's period and phase
// within the range whose double still fits 32 bits.
void ClampPictureEffectFields(PictureRecord& record);

// first <= last. Effects 15 and 16 copy or move picture `a` into the range;
// any other effect goes to every picture of the range there is, also one
// being erased. `frames` is the raw duration (SetPictureEffect divides it).
void ApplyPictureEffect(std::int32_t first, std::int32_t last, std::int32_t effect, std::int32_t a,
                        std::int32_t b, std::int32_t c, std::int32_t frames);
// One effect on one record; a duration of 2 or more is first divided by
// g_FrameStep so that it counts game frames. Numbers outside 0-20 (and the
// copies) change nothing.
void SetPictureEffect(PictureRecord& record, std::int32_t effect, std::int32_t a, std::int32_t b,
                      std::int32_t c, std::int32_t frames);
// Every number of first..last receives a fresh copy of picture `source`,
// placed in front of the old record of that number, which is erased at once.
// With `move` the source is erased at once too. Nothing when there is no
// picture `source`; a range as wide as a show refuses is reported and
// refused (RefuseWidePictureRange).
void CopyPictureToRange(std::int32_t first, std::int32_t last, std::int32_t source, bool move);
