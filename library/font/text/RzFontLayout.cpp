// The text engine's frame and layout: where each character goes and how
// far the pen moves, the same in drawing and measuring. Positions stay
// doubles through the layout and are truncated only where a glyph is put.

#include "library/font/text/RzFontLayout.h"

#include <cmath>
#include <numbers>

#include "library/core/numeric/RzMath.h"
#include "library/core/memory/RzMemory.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/cache/RzFontCacheGraph.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/draw/RzFontImageGlyph.h"
#include "library/font/draw/RzFontMemImgWrite.h"
#include "library/font/draw/RzFontTextureGlyph.h"
#include "library/font/text/RzFontTextColours.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {
namespace {

// Lays out a string one character at a time and either draws it or only measures it. The core
// routine settles the rates, origin and line pitch, turns the text into codes and variation
// selectors, then finds a glyph per code, hands it to the graph or memory drawing, and moves the
// pen by advance, gap and kerning. Short texts share static arrays, so two such calls must not
// overlap. The draw tint is global state: it is saved before the first change and put back after
// the loop.
constexpr int kStaticUnits = 1024;
std::uint32_t g_LayoutCodes[kStaticUnits];
std::uint32_t g_LayoutSelectors[kStaticUnits];

// Cuts toward zero on both sides: 7.9 gives 7 and -1.5 gives -1.
int TruncateToInt(double value) { return static_cast<int>(std::trunc(value)); }

// The kerning amount between `code` and `next`: from the glyph's own pairs,
// or without a glyph from the font's run of pairs for `code`.
int KerningAmount(const FontHandleData& font, const GlyphSlot* glyph, std::uint32_t code, std::uint32_t next) {
  if (glyph != nullptr) {
    for (std::uint32_t i = 0; i < glyph->kerningCount && glyph->kerningRun != nullptr; ++i)
      if (glyph->kerningRun[i].second == next) return glyph->kerningRun[i].amount;
    // A glyph without a matching pair means no kerning; the font's table is not consulted as a
    // second choice.
    return 0;
  }
  const std::uint32_t count = font.metrics.kerningPairCount;
  // Pairs with the same first code must stand next to each other in the table, because the second
  // loop stops at the first different one.
  std::uint32_t i = 0;
  while (i < count && font.kerningTable[i].first != code) ++i;
  for (; i < count && font.kerningTable[i].first == code; ++i)
    if (font.kerningTable[i].second == next) return font.kerningTable[i].amount;
  return 0;
}

// Line feeds, spaces, characters without a glyph and empty glyphs are
// passed over; the pen still moves.
bool DrawsSomething(std::uint32_t code, const GlyphSlot* glyph) {
  // The null test has to stay ahead of the size test below, which reads the glyph.
  if (code == '\n' || code == ' ' || code == g_WideIdeographicSpace || glyph == nullptr) return false;
  return glyph->width != 0 || glyph->height != 0;
}

// The values every glyph drawn through the graph drawing shares.
TextureTextFrame GraphFrame(const FontTextRequest& request, const FontHandleData& font, double originX,
                            double originY, double xRate, double yRate, const TextColours& colours) {
  TextureTextFrame frame{};
  // Rotation takes precedence when both flags are set; the rates still reach the frame.
  frame.form = request.rotated != 0  ? TextureTextForm::Rotated
               : request.scaled != 0 ? TextureTextForm::Scaled
                                     : TextureTextForm::Plain;
  frame.originX = originX;
  frame.originY = originY;
  frame.xRate = xRate;
  frame.yRate = yRate;
  frame.vertical = request.vertical == 1 ? 1 : 0;
  // Devices that put pixel centres on half coordinates get every turned
  // corner half a pixel up and left.
  frame.halfPixel = font.cacheInTexture != 0 && Graphics_Caps_GetFlag() == 0 ? -0.5f : 0.0f;
  frame.centreX = request.centreX;
  frame.centreY = request.centreY;
  // Vertical text gets a quarter turn on top of the requested angle, which is in radians.
  const double angle = request.angle + (frame.vertical != 0 ? std::numbers::pi / 2 : 0.0);
  Math_SinCosF(static_cast<float>(angle), &frame.sine, &frame.cosine);
  // The mask keeps the three colour bytes and drops the top one: 0xFF102030 becomes 0x102030.
  frame.bodyTint = colours.bodyTint & 0xFFFFFFU;
  frame.edgeTint = colours.edgeTint & 0xFFFFFFU;
  return frame;
}

// The arrays of one call: the statics, or a heap block for long texts.
class LayoutArrays {
 public:
  // Up to 1024 units the member defaults, the static arrays, stay in place. Longer texts get one
  // block split in two: 2000 units take 4000 values, 16000 bytes, with the selectors starting at
  // value 2000.
  explicit LayoutArrays(int units) {
    if (units <= kStaticUnits) return;
    block_ = static_cast<std::uint32_t*>(
        Memory_Alloc(static_cast<std::size_t>(units) * 2 * sizeof(std::uint32_t), __FILE__, __LINE__));
    // If the allocation failed, this replaces the static array with null, which is how Ok()
    // reports it.
    codes_ = block_;
    selectors_ = block_ != nullptr ? block_ + units : nullptr;
  }
  ~LayoutArrays() {
    if (block_ != nullptr) Memory_Free(block_);
  }
  // A copy would free the same block a second time.
  LayoutArrays(const LayoutArrays&) = delete;
  LayoutArrays& operator=(const LayoutArrays&) = delete;
  bool Ok() const { return codes_ != nullptr; }
  std::uint32_t* Codes() const { return codes_; }
  std::uint32_t* Selectors() const { return selectors_; }

 private:
  std::uint32_t* block_ = nullptr;
  std::uint32_t* codes_ = g_LayoutCodes;
  std::uint32_t* selectors_ = g_LayoutSelectors;
};

}  // namespace

// Returns the length of the longest line along the pen's direction, 0 for empty text and -1 on
// failure. The request's font must not be null.
int Font_DrawStringCore(const FontTextRequest& request) {
  FontHandleData* font = request.font;
  if (font->cacheInTexture != 0 && FontCacheGraph_DeviceExists() == 0) return -1;
  // Empty text and the failures below therefore leave a size of 0 by 0; the missing-device return
  // above leaves it untouched.
  if (request.sizeOut != nullptr) request.sizeOut[0] = request.sizeOut[1] = 0;

  int integerPositions = request.integerPositions;
  // Drawing to memory, and fonts without a texture cache, work on whole pixels only, so scaled and
  // rotated requests are refused here.
  if (request.destination != nullptr || font->cacheInTexture == 0) {
    integerPositions = 1;
    if (request.scaled != 0 || request.rotated != 0) return -1;
  }
  const double xRate = request.scaled != 0 ? request.xRate : 1.0;
  const double yRate = request.scaled != 0 ? request.yRate : 1.0;
  const bool vertical = request.vertical == 1;
  // The pen of vertical text runs down the screen, so advances take the vertical rate and the
  // distance between lines the horizontal one.
  const double advanceRate = vertical ? yRate : xRate;
  const double acrossRate = vertical ? xRate : yRate;
  // With a height of 20 and an allowance of 4 a line is 16 high; at a rate of 1.5 the pitch is 24
  // unless a line gap was set, which replaces the 16.
  const int lineHeight = font->metrics.height - font->metrics.leadingAllowance;
  const double linePitch = (font->lineGapSet != 0 ? font->lineGap : lineHeight) * acrossRate;

  // Half the leading allowance moves the origin up (left for vertical
  // text), by the vertical rate either way.
  double shift = (font->metrics.leadingAllowance / 2) * yRate;
  // The halving above is an integer division: an allowance of 7 gives 3, at a rate of 1.5 that is
  // 4.5, and whole-pixel positions cut it to 4.
  if (integerPositions != 0) shift = std::trunc(shift);
  double originX = integerPositions != 0 ? request.x : request.xf;
  double originY = integerPositions != 0 ? request.y : request.yf;
  (vertical ? originX : originY) -= shift;

  const char16_t* text = request.text;
  if (text == nullptr || text[0] == 0) return 0;
  // A negative count means the text ends at its terminator.
  int units = request.units;
  if (units < 0)
    for (units = 0; text[units] != 0;) ++units;
  LayoutArrays arrays(units);
  if (!arrays.Ok()) return -1;
  int count = 0;
  // This is the last early return. It lies before the first change of the draw tint, so there is
  // nothing to restore on the way out.
  if (Font_PrepareString(font, text, units, arrays.Codes(), arrays.Selectors(), &count) < 0) return -1;

  const bool drawing = request.mode == 1;
  const int screenBits = Graphics_Screen_GetColorBits();
  const ColorFormat* softwareFormat =
      Graphics_DrawsOnHardware() ? nullptr
                                 : MemImgColorFormat(screenBits == 16 ? kMemImgKind16 : kMemImgKind32, 0, 0);
  const std::uint32_t savedTint = Font_GetDrawTint();
  const TextColours colours = Font_PrepareTextColours(request.colour, request.edgeColour, softwareFormat, savedTint);
  // A font without edge draws every glyph in the body tint: set once.
  if (drawing && (font->type & kFontTypeEdgeBit) == 0) Font_SetDrawTint(colours.bodyTint & 0xFFFFFFU);
  const GlyphWriteTarget target{request.destination,
                                request.clip != nullptr ? *request.clip : win32::RECT{0, 0, 0, 0}, screenBits,
                                colours.bodyPixel, colours.edgePixel};
  // The memory path and the graph path exclude each other. With both off, the loop below still
  // runs and only measures.
  const bool writesMemory = drawing && request.destination != nullptr && font->cacheInTexture == 0;
  const bool drawsGraphs = drawing && request.destination == nullptr;
  const TextureTextFrame frame = drawsGraphs ? GraphFrame(request, *font, originX, originY, xRate, yRate, colours)
                                             : TextureTextFrame{};

  double pen = 0;
  double lineOffset = 0;
  double longest = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t code = arrays.Codes()[i];
    const GlyphSlot* glyph = nullptr;
    // When measuring, a line feed needs no glyph, because it adds no advance.
    if (drawing || code != '\n')
      glyph = Font_FindGlyph(font, code, arrays.Selectors()[i], nullptr, nullptr, nullptr, 1, 0);
    // A font without a texture cache sends only its image glyphs through the graph drawing.
    if (drawsGraphs && DrawsSomething(code, glyph) && (font->cacheInTexture != 0 || glyph->imageGlyph != 0))
      Font_DrawTextureGlyph(*font, *glyph, pen, lineOffset, frame);
    if (writesMemory && DrawsSomething(code, glyph)) {
      // Pen and line offset are cut only in this copy. The running values keep their fractions, so
      // rounding does not add up along a line.
      const GlyphWritePlace place{static_cast<int>(originX), static_cast<int>(originY), TruncateToInt(pen),
                                  TruncateToInt(lineOffset), vertical ? 1 : 0};
      if (glyph->imageGlyph == 0) {
        Font_WriteGlyphToMemImg(*font, *glyph, place, target);
      } else {
        // A font with an edge has not had its body tint set before the loop, so it is set here for
        // the image.
        Font_SetDrawTint(colours.bodyTint & 0xFFFFFFU);
        Font_DrawImageGlyphToMemImg(*font, *glyph, place, request.destination);
      }
    }
    if (code == '\n') {
      pen = 0;
      lineOffset += linePitch;
    } else {
      // A missing glyph counts as advance 0 but still gets the gap: advance 8 and gap 2 at a rate
      // of 1.5 move the pen by 15. The gap after the last character is part of the width too.
      pen += ((glyph != nullptr ? glyph->advance : 0) + font->charGap) * advanceRate;
    }
    // The index test keeps the last character from reading a following code that does not exist.
    if (font->metrics.kerningPairCount > 0 && font->kerningTable != nullptr && i + 1 < count)
      pen += KerningAmount(*font, glyph, code, arrays.Codes()[i + 1]) * advanceRate;
    // Compared after each character, so an earlier long line is remembered when a line feed resets
    // the pen. Starting from 0, the width never becomes negative.
    if (pen > longest) longest = pen;
  }

  if (drawing) Font_SetDrawTint(savedTint);

  // The last line counts with its height, not the pitch: height 16 and two line feeds at a pitch
  // of 20 make 56.
  const int height = TruncateToInt(lineHeight * acrossRate + lineOffset);
  const int width = TruncateToInt(longest);
  if (request.sizeOut != nullptr) {
    // The output is screen width, then screen height, so the two trade places for vertical text;
    // the return value stays the length along the pen.
    request.sizeOut[0] = vertical ? height : width;
    request.sizeOut[1] = vertical ? width : height;
  }
  return width;
}

}  // namespace RuZiv
