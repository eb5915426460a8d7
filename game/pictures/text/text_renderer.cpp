/*
 * Walks a text character by character and sends control codes, line breaks and glyphs to their
 * handlers, which move one pen kept in the block. RenderText prepares each call through StartRun,
 * and the same walk serves measuring and drawing. Measuring fills the line tables through
 * RecordLineMetrics; drawing reads them in AlignOffset and LineBreak, so a block must be measured
 * before it is drawn. The pen counts multiplied pixels, and sizeMultiplier / 2 is the factor
 * between them and text units.
 */
#include "game/pictures/text/text_renderer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/pictures/text/text_render_run.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr std::int32_t kTextColourType = 12;
// Face 0's handle arrays with outline 0 and 1 are cut to this many sizes
// when the colours are rebuilt.
constexpr std::size_t kFaceZeroSizes = 80;
// Windows 9x and earlier (platform id below 2) have no font sizes between
// some steps; texts made there map them down.
constexpr std::int32_t kWindowsNtPlatform = 2;
// Up to this version, line breaks that come before the first glyph do not move the pen down.
constexpr std::int32_t kLastOldLineVersion = 202;
// From this version on, smaller sizes are allowed: at screen zoom 1 the minimum is 4 instead of 7.
constexpr std::int32_t kFontSizeFloorVersion = 220;
// From this version on, a line break returns to lineStartX instead of 0, and a rotation angle is
// honoured.
constexpr std::int32_t kLineStartVersion = 230;

// The first match wins and its result is not mapped again. The {0, 0} entries only fill the
// shorter table up to seven; sizes are clamped above 0 before they get here.
std::int32_t MapOldPlatformSize(std::int32_t size, const std::array<std::pair<int, int>, 7>& table) {
  for (const auto& [from, to] : table)
    if (size == from) return to;
  return size;
}

void RebuildColourTable(TextBlock& block) {
  block.coloursStale = 0;
  for (std::int32_t edge = 0; edge <= 1; ++edge)
    for (std::int32_t kind = 0; kind <= 1; ++kind)
      g_TextResources.fontHandles[0][edge][kind].resize(kFaceZeroSizes, 0);
  // A negative count becomes an empty table; FillColour then falls back to white and GetTextColour
  // to black.
  const std::int32_t count = std::max(g_SystemDatabase.DbGetDataCount(kTextColourType), 0);
  block.colourTable.assign(count, 0);
  for (std::int32_t i = 0; i < count; ++i) {
    std::array<std::int32_t, 3> rgb{};
    for (std::int32_t k = 0; k < 3; ++k)
      rgb[k] = std::max(g_SystemDatabase.DbGetInt(kTextColourType, i, k), 0);
    block.colourTable[i] = static_cast<std::int32_t>(RuZiv::ColorFormat_ScreenColor(rgb[0], rgb[1], rgb[2]));
  }
}

// Ends the current line and prepares the next. The line gap depends on the height recorded for the
// line being left, so it must be added before lineIndex moves on.
void LineBreak(TextRenderRun& run) {
  TextBlock& block = run.block;
  const std::int32_t m = block.sizeMultiplier;
  block.penX = run.compatibilityVersion >= kLineStartVersion ? run.lineStartX : 0;
  if (run.compatibilityVersion > kLastOldLineVersion || run.drawnCount != 0) {
    // Gives an empty first line the height of the font. Choice texts keep 0, so an empty line
    // there adds no height.
    if (block.choiceMode == 0 && run.lineHeight == 0 && run.compatibilityVersion > kLastOldLineVersion)
      run.lineHeight = block.fontSize;
    block.penY += run.lineHeight * m / 2;
  }
  if (block.choiceMode != 0 && block.lineHeights.size() < static_cast<std::size_t>(block.lineIndex) + 1)
    block.lineHeights.resize(block.lineIndex + 1, 0);
  // A line recorded with height 0, such as one past the last choice, gets no gap.
  if (static_cast<std::size_t>(block.lineIndex) < block.lineHeights.size() &&
      block.lineHeights[block.lineIndex] != 0) {
    const std::int32_t tile =
        std::min(static_cast<std::int32_t>(g_GameInfo.setting(kGameSettingTileSize)), 32);
    if (run.lineGapOverride == TextRenderRun::kLineGapUnset) {
      const std::int32_t gap =
          g_GameInfo.setting(block.choiceMode != 0 ? kGameSettingTextSpacing2 : kGameSettingTextSpacing1);
      // Gaps are given for 32-pixel tiles: gap 8 with tile size 16 and m 2 adds 4. The order of
      // the divisions matters and differs from the override below: for 3 with tile size 16 and m
      // 4, this gives 3 * 16 / 32 = 1, then 2, while the override gives 6 * 16 / 32 = 3.
      block.penY += gap * tile / 32 * m / 2;
    } else {
      block.penY += run.lineGapOverride * m / 2 * tile / 32;
    }
  }
  ++block.lineIndex;
  run.lineHeight = 0;
  if (block.choiceMode != 0) return;
  // Other texts start each new line at the font's height, so a line without glyphs still takes up
  // room.
  run.lineHeight = block.fontSize;
  if (block.lineHeights.size() < static_cast<std::size_t>(block.lineIndex) + 1)
    block.lineHeights.resize(block.lineIndex + 1, 0);
  // Recorded before any glyph arrives, so that the break ending an empty line finds a height and
  // adds its gap. Drawing leaves the measured value alone.
  if (!run.draw) block.lineHeights[block.lineIndex] = block.fontSize * m / 2;
}

// Puts the block and the run back to the same starting state for each call; without that, control
// codes from the measuring pass would carry over into the drawing.
void StartRun(TextRenderRun& run) {
  TextBlock& block = run.block;
  block.readPos = 0;
  block.colourIndex = 0;
  block.fontFace = 0;
  block.edgeSize = 0;
  block.fontSize = ClampFontSize(g_SystemState.fontSize);
  block.edgeColourIndex = -1;
  block.shadowColourIndex = -1;
  // The first font is made at the unscaled size, as the texts always were.
  g_TextResources.GetFontHandle(0, block.fontSize, run.thickness, 0, -1);
  block.penX = block.penY = block.lineIndex = 0;
  block.skippedBytes = 0;
  run.shadowOffset = g_SystemState.windowValues[1];
  run.antiAlias = g_TextResources.antiAliasDefault;
  run.charGapPerByte = g_GameInfo.setting(kGameSettingTextRenderer);
  run.baselineFactor = g_RunState.compatibilityWords[0] == 1 ? 2 : 2 * g_ScreenZoom;
  // Holds twice the pixel factor, which is why the layout formulas divide by 2.
  block.sizeMultiplier = 2 * g_ScreenZoom;
  // RenderText has already doubled the zoom at 200 percent, so the layout is halved to keep the
  // final size. At screen zoom 2 the multiplier goes from 4 to 2: a size 20 font is made at 20
  // pixels and drawn at zoom 2, giving 40 as before.
  if (run.textScalePercent == 200) {
    block.sizeMultiplier /= 2;
    run.baselineFactor /= 2;
  }
}

}  // namespace

std::int32_t ClampFontSize(std::int32_t size) {
  const std::int32_t version = g_GameInfo.value(kGameValueCompatibilityVersion);
  const bool oldPlatform =
      static_cast<std::int32_t>(g_RunState.windowsVersion.dwPlatformId) < kWindowsNtPlatform;
  if (g_ScreenZoom == 2) {
    size = version >= kFontSizeFloorVersion ? std::max(size, 2) : std::min(std::max(size, 2), 80);
    if (oldPlatform)
      size = MapOldPlatformSize(size, {{{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}, {0, 0}, {0, 0}}});
    // Half the limit used at screen zoom 1, since pixels count double here: 64 becomes 128 either
    // way.
    return std::min(size, 64);
  }
  // Size 5 becomes 7 before version 220 and stays 5 from then on. The mapping for old platforms
  // works on the clamped size, so the order of the two steps matters.
  size = version >= kFontSizeFloorVersion ? std::max(size, 4) : std::min(std::max(size, 7), 128);
  if (oldPlatform)
    size = MapOldPlatformSize(size, {{{8, 7}, {10, 9}, {11, 9}, {13, 12}, {18, 17}, {22, 21}, {26, 25}}});
  return std::min(size, 128);
}

void RecordLineMetrics(TextBlock& block, std::int32_t lineHeight) {
  const auto lines = static_cast<std::size_t>(block.lineIndex) + 1;
  for (auto* table : {&block.lineWidths, &block.lineTops, &block.lineHeights, &block.linePixelWidths})
    if (table->size() < lines) table->resize(lines, 0);
  // Turns pen pixels back into text units: pen 90 with multiplier 4 is 90 * 2 / 4 = 45.
  const std::int32_t width = block.penX * 2 / block.sizeMultiplier;
  // The width only grows, so a pen that was moved back does not shrink the line. The raw pen value
  // is kept beside it because AlignOffset works in pixels.
  if (block.lineWidths[block.lineIndex] < width) {
    block.lineWidths[block.lineIndex] = width;
    block.linePixelWidths[block.lineIndex] = block.penX;
    block.widestLine = std::max(block.widestLine, width);
    block.widestLinePixels = std::max(block.widestLinePixels, block.penX);
  }
  block.lineTops[block.lineIndex] = block.penY * 2 / block.sizeMultiplier;
  block.lineHeights[block.lineIndex] = lineHeight;
  // A choice text keeps one line height per choice: the choice window reads
  // them by choice, and a line past the last choice gets no choice gap. It is
  // cut after every measured piece, not only after characters, so that the
  // drawing (which reads the finished table) breaks its lines as the
  // measuring did.
  if (block.choiceMode != 0)
    block.lineHeights.resize(static_cast<std::size_t>(std::max(g_RunState.choiceCount, 0)), 0);
}

std::uint32_t GetTextColour(const TextBlock& block, std::int32_t index) {
  if (index >= static_cast<std::int32_t>(block.colourTable.size())) index = -1;
  if (index <= -1) return RuZiv::ColorFormat_ScreenColor(0, 0, 0);
  return static_cast<std::uint32_t>(block.colourTable[index]);
}

std::uint32_t FillColour(const TextBlock& block, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(block.colourTable.size()))
    return RuZiv::ColorFormat_ScreenColor(255, 255, 255);
  return static_cast<std::uint32_t>(block.colourTable[index]);
}

std::int32_t CurrentFontHandle(TextRenderRun& run, std::int32_t fontSize) {
  const TextBlock& block = run.block;
  // Held to the int32 range: the ruby size is a script's number.
  const auto pixelSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      static_cast<std::int64_t>(fontSize) * block.sizeMultiplier / 2, INT32_MIN, INT32_MAX));
  // GetFontHandle returns nothing and only fills the slot that FontHandleAt reads, so it has to
  // come first. Making a font may reset the whole cache, so handles obtained earlier must not be
  // kept across this call. A pixel size above 4096 gets no font, and the lookup yields 0.
  g_TextResources.GetFontHandle(block.fontFace, pixelSize, run.thickness, block.edgeSize, run.antiAlias);
  return g_TextResources.FontHandleAt(block.fontFace, block.edgeSize, run.antiAlias, pixelSize);
}

std::int32_t AlignOffset(const TextRenderRun& run) {
  const TextBlock& block = run.block;
  const std::int32_t lineWidth = static_cast<std::size_t>(block.lineIndex) < block.linePixelWidths.size()
                                     ? block.linePixelWidths[block.lineIndex]
                                     : 0;
  return static_cast<std::int32_t>((block.widestLinePixels - lineWidth) * run.alignment * run.zoomX / 2.0);
}

void RenderText(TextBlock& block, bool draw, double zoomX, double zoomY, double angle) {
  // Returns before anything is touched, so the line tables keep what an earlier text left in them.
  if (block.requestedText.empty()) return;
  // Typing restarts when the requested text has changed or when there is no expanded text to walk.
  if (block.requestedText != block.startedText || block.text.empty() || block.text[0] == '\0')
    ResetTyping(block);
  const std::int32_t version = g_GameInfo.value(kGameValueCompatibilityVersion);
  if (version < kLineStartVersion) angle = 0.0;
  const std::int32_t scale = g_TextResources.textScalePercent;
  zoomX *= scale / 100;
  zoomY *= scale / 100;
  if (block.coloursStale != 0) RebuildColourTable(block);

  TextRenderRun run{block,
                    draw,
                    zoomX,
                    zoomY,
                    angle,
                    version,
                    g_GameInfo.value(kGameValueScreenWidth),
                    g_GameInfo.value(kGameValueScreenHeight),
                    scale,
                    GetFontThickness()};
  StartRun(run);

  const std::string& text = block.text;
  const auto length = static_cast<std::int32_t>(text.size());
  while (block.readPos < length) {
    // Stops at a timed wait that is still running. This test and the key wait below also apply
    // while measuring.
    if (block.waitFrames > 0 && block.waitPos - 1 <= block.readPos) break;
    const std::int32_t charStart = block.readPos;
    // The length is at least 1, so the loop always moves forward, and it never reaches past the
    // end of the text.
    block.readPos += g_TextResources.CharacterLength(text, charStart);
    // Instant text pulls the typing progress along with it, so typing continues from here once the
    // mode ends.
    if (draw && run.instantMode && block.readPos - block.skippedBytes > block.typingProgress)
      block.typingProgress = block.readPos - block.skippedBytes;
    // Skipped bytes do not count as typed: with progress 10 and 4 skipped, a character ending at
    // byte 14 is drawn and one ending at 15 stops the walk. Measuring ignores the progress, so the
    // tables also cover text not yet typed.
    if (draw && !run.instantMode &&
        block.readPos > static_cast<std::int64_t>(block.typingProgress) + block.skippedBytes)
      break;
    if (block.waitingForKey != 0 && block.keyWaitPos < block.readPos) break;
    const std::string character = text.substr(charStart, block.readPos - charStart);
    if (character[0] == '\x01') {
      ApplyControlCode(run);
      continue;
    }
    if (CharByteKindAt(character, 0) == kSingleByteChar && (character[0] == '\n' || character[0] == '\r')) {
      // A '\r' is consumed without effect, so CR LF breaks the line once.
      if (character[0] == '\n') LineBreak(run);
      continue;
    }
    RenderGlyph(run, character);
  }
}
