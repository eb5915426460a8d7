// The once-per-call decisions of the rasteriser's drawing routines.

#include "library/image/rasteriser/RzMemImgRule.h"

#include <algorithm>

namespace RuZiv {

namespace {

// MemImg_DispatchRule runs every kind other than 32-bit as 16-bit, so other kinds have to be
// refused before a rule is built.
bool KindDrawn(int kind) { return kind == kMemImgKind16 || kind == kMemImgKind32; }

// Must match the cases of MemImg_RunRuleOfForm: a mode accepted here without a case there would
// mark the destination changed and draw nothing.
bool ModeHasRule(int mode) { return (mode >= 0 && mode <= 4) || mode == 10 || mode == 11; }

bool ImagesDrawable(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* weight) {
  if (MemImgIsValid(destination) == 0 || MemImgIsValid(source) == 0) return false;
  const MemImgShared& d = *destination->shared;
  const MemImgShared& s = *source->shared;
  // The rule carries a single kind for both images, so they have to agree.
  if (!KindDrawn(s.kind) || d.kind != s.kind || d.paletteFlag != 0 || d.alphaFlag != 0) return false;
  if (s.paletteFlag != 0 && s.palette == nullptr) return false;
  // The blend-weight bytes are read at source positions.
  if (weight != nullptr &&
      (MemImgIsValid(weight) == 0 || weight->width < source->width || weight->height < source->height)) {
    return false;
  }
  return true;
}

}  // namespace

bool MemImg_PrepareDraw(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* weight,
                        int transparencyFlag, MemImgDrawSetup* setup, bool paletteSubtractAtZero) {
  if (!ImagesDrawable(destination, source, weight)) return false;
  const MemImgDrawState& state = g_MemImgDrawState;
  const MemImgShared& s = *source->shared;

  // The front end clamps the parameter; a stray value must not index
  // outside the tables.
  const std::uint32_t parameter = static_cast<std::uint32_t>(std::clamp(state.blendParameter, 0, 255));
  int mode = state.blendMode;
  if (!ModeHasRule(mode)) return false;
  const bool drawsAtZero = paletteSubtractAtZero && mode == 3 && s.paletteFlag != 0;
  // Modes 0, 4, 10 and 11 go on at parameter 0.
  if ((mode >= 1 && mode <= 3) && parameter == 0 && !drawsAtZero) return false;
  if (mode == 1 && parameter == 255) mode = 0;

  MemImgRule& rule = setup->rule;
  rule.kind = s.kind;
  // The palette flag wins when a source has both flags set.
  rule.form = s.paletteFlag != 0 ? MemImgSourceForm::Palette
              : s.alphaFlag != 0 ? MemImgSourceForm::Alpha
                                 : MemImgSourceForm::Direct;
  rule.mode = mode;
  rule.weight = weight != nullptr;
  // Only the low 24 bits count: 0xFF80FFFF tints, 0x00FFFFFF does not and takes the loops without
  // tint.
  rule.tint = (state.tint & 0xFFFFFF) != 0xFFFFFF;

  MemImgPixelContext& c = setup->context;
  c.product = state.productTable;
  c.signedProduct = state.signedProductTable;
  c.parameter = parameter;
  // Lowest byte first: tint 0x123456 gives 0x56, 0x34, 0x12.
  for (int i = 0; i < 3; ++i) c.tint[i] = state.tint >> (8 * i) & 0xFF;
  c.ramp = state.blendRamp;
  c.palette = s.palette;
  c.colorKey = s.transparentValue;

  setup->keyed = transparencyFlag != 0 && s.colorKeyFlag != 0;
  // Right and bottom are exclusive: a clip from -5 to 700 on a destination 640 wide becomes 0 to
  // 640.
  setup->clipLeft = std::max(state.clipRect.left, 0);
  setup->clipTop = std::max(state.clipRect.top, 0);
  setup->clipRight = std::min(state.clipRect.right, destination->width);
  setup->clipBottom = std::min(state.clipRect.bottom, destination->height);
  // Tested before the mark below, so a call with an empty area leaves the destination's
  // transparency data as it was, though setup is already filled.
  if (setup->clipLeft >= setup->clipRight || setup->clipTop >= setup->clipBottom) return false;
  // The call draws into the destination from here on.
  MemImgMarkPixelsChanged(destination);
  return true;
}

}  // namespace RuZiv
