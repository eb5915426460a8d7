// What each control code does to the layout while RenderText walks a text,
// with the ruby group and the inline icons and images.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/data/files/game_info.h"
#include "game/shell/text/control_code_text.h"
#include "game/pictures/text/text_code_parameters.h"
#include "game/pictures/text/text_images.h"
#include "game/pictures/text/text_render_run.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace {

// Added to stored positions so that moves to the left or up need no sign: a stored 4990 means -10.
constexpr std::int32_t kPositionBias = 5000;
constexpr std::int32_t kLineGapBias = 1000;
constexpr std::int32_t kRubyColour = 13;
constexpr std::int32_t kShortWaitFrames = 16;
constexpr std::int32_t kLastOldLineVersion = 202;
constexpr std::int32_t kSetYClearsLineVersion = 220;

std::int32_t FaceCode(std::int32_t byte) {
  // A byte of 16 gives slot 2 and one of 20 is held at slot 3; the 0 read past the end of the text
  // gives slot 0.
  if (byte < kControlDigitBias || byte >= 0x80) return 0;
  return std::min(byte - kControlDigitBias, 3);
}

std::int32_t Scaled(const TextRenderRun& run, std::int32_t stored) {
  // At a text scale of 200 a stored 5040 becomes (5040 - 5000) * 100 / 200 = 20.
  return (stored - kPositionBias) * 100 / run.textScalePercent;
}

// The character at readPos (moved past it); a zero byte reads as a backslash.
std::string ReadCharacter(const std::string& text, std::int32_t& readPos) {
  // Callers check that readPos is inside the text first, since substr throws for a position past
  // the end.
  const std::int32_t length = g_TextResources.CharacterLength(text, readPos);
  std::string character = text.substr(readPos, length);
  readPos += length;
  if (character[0] == '\0') character.assign(1, '\\');
  return character;
}

void AfterPenMove(TextRenderRun& run) {
  // In games up to this version a pen move counts as something drawn, even with no glyph on the
  // line.
  if (run.compatibilityVersion <= kLastOldLineVersion) ++run.drawnCount;
  if (!run.draw) RecordLineMetrics(run.block, run.lineHeight);
}

void RubyGroup(TextRenderRun& run) {
  // Reads "base,ruby]" from readPos: the base is placed character by character and moves the pen,
  // then the ruby is set above the width it took. Measuring takes the same path without drawing,
  // so both passes leave the pen at the same place.
  TextBlock& block = run.block;
  const std::string& text = block.text;
  const auto length = static_cast<std::int32_t>(text.size());
  const std::int32_t m = block.sizeMultiplier;
  run.lineHeight = std::max(run.lineHeight, block.fontSize);
  if (!run.draw) RecordLineMetrics(block, run.lineHeight);
  const std::int32_t baseHandle = CurrentFontHandle(run, block.fontSize);
  const std::int32_t baseSize = block.fontSize;
  const std::int32_t savedColour = block.colourIndex;
  const std::int32_t baseStartX = block.penX;
  std::int32_t baseBytes = 0;
  if (block.readPos >= length) return;

  const std::uint32_t colour = FillColour(block, block.colourIndex);
  const std::uint32_t edge = GetTextColour(block, block.edgeColourIndex);
  const std::uint32_t shadow = GetTextColour(block, block.shadowColourIndex);
  bool closed = false;
  while (block.readPos < length) {
    const std::string character = ReadCharacter(text, block.readPos);
    // Counted before the test for the comma, so baseBytes includes the comma: "ab," gives 3.
    baseBytes += static_cast<std::int32_t>(character.size());
    if (character == ",") {
      closed = true;
      break;
    }
    if (run.draw)
      DrawTextPiece(run, character, block.penX, block.penY + run.lineHeight - block.fontSize, colour, edge,
                    shadow, baseHandle);
    const auto bytes = static_cast<std::int32_t>(character.size());
    const std::int32_t width = RuZiv::Font_MeasureString(character.c_str(), bytes, baseHandle, 0);
    // Spacing is taken off the width, and the pen never moves back: width 48, letter spacing 4,
    // multiplier 2, 2 bytes and a gap of 1 per byte give 48 - 4 - 1 = 43.
    block.penX += std::max(0, width - run.letterSpacing * m / 2 - bytes * run.charGapPerByte * m / 4);
  }
  // The text ended before the comma. Font size and colour are still the base's here, so nothing
  // has to be put back.
  if (!closed && block.readPos >= length) return;

  const std::int32_t rubySize = g_SystemState.textDrawingValue;
  // The block carries the ruby's size, and further down its colour, only until the end of the
  // group; an early return added in between must restore both.
  block.fontSize = rubySize;
  const std::int32_t rubyHandle = CurrentFontHandle(run, rubySize);
  std::vector<std::string> ruby;
  std::string rubyText;
  while (block.readPos < length) {
    std::string character = ReadCharacter(text, block.readPos);
    // A ruby without its closing bracket runs to the end of the text and is still drawn.
    if (character == "]") break;
    rubyText += character;
    ruby.push_back(std::move(character));
  }
  const std::int32_t rubyWidth =
      RuZiv::Font_MeasureString(rubyText.c_str(), static_cast<int>(rubyText.size()), rubyHandle, 0);
  block.colourIndex = kRubyColour;

  if (run.draw) {
    const std::int32_t baseWidth = block.penX - baseStartX;
    // The ruby sits above the top of the base: line height 24, pen y 40, base size 24, ruby size
    // 10 and multiplier 2 give 24 + 40 - 24 - 10 = 30. It is worked out in 64 bits because a large
    // ruby size times the multiplier could overflow 32.
    const auto rubyY = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(run.lineHeight) + block.penY - baseSize -
                                     static_cast<std::int64_t>(rubySize) * m / 2,
                                 INT32_MIN, INT32_MAX));
    const std::uint32_t rubyColour = FillColour(block, block.colourIndex);
    const auto n = static_cast<std::int32_t>(ruby.size());
    if (baseWidth >= rubyWidth) {
      // Each ruby character is centred in an equal share of the base: 3 characters of width 8 over
      // 60 pixels start at 6, 26 and 46. With no characters the loop body, and with it the
      // division by n, never runs.
      for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t w =
            RuZiv::Font_MeasureString(ruby[i].c_str(), static_cast<int>(ruby[i].size()), rubyHandle, 0);
        const std::int32_t x = baseWidth * i / n + baseStartX + (baseWidth / n - w) / 2;
        DrawTextPiece(run, ruby[i], x, rubyY, rubyColour, edge, shadow, rubyHandle);
      }
    } else {
      // A ruby wider than its base is drawn in one piece, centred and hanging over both sides: a
      // base from 100 to 120 under a ruby of 40 starts it at 90.
      const std::int32_t x = (baseStartX + block.penX) / 2 - rubyWidth / 2;
      DrawTextPiece(run, rubyText, x, rubyY, rubyColour, edge, shadow, rubyHandle);
    }
    // The group is drawn whole, so the progress is raised to match: readPos 20 with 3 base bytes
    // lifts it to at least 17.
    if (block.readPos - baseBytes > block.typingProgress) block.typingProgress = block.readPos - baseBytes;
  }
  block.skippedBytes -= baseBytes;
  block.colourIndex = savedColour;
  block.fontSize = baseSize;
  ++run.drawnCount;
  if (!run.draw) RecordLineMetrics(block, run.lineHeight);
}

void DrawInlineGraph(TextRenderRun& run, std::int32_t graph, std::int32_t w, std::int32_t h) {
  TextBlock& block = run.block;
  const std::int32_t m = block.sizeMultiplier;
  const std::int32_t k = run.baselineFactor;
  const double ox = block.originX;
  const double oy = block.originY;
  // Only unrotated graphs are tested against the screen, since the test compares upright edges.
  // Returning here leaves out just the drawing; InlineGraph still moves the pen, so the text after
  // it keeps its place.
  if (run.angle == 0.0) {
    const double left = ox + static_cast<std::int32_t>(block.penX * run.zoomX);
    const double top = oy + static_cast<std::int32_t>((block.penY + run.lineHeight - h) * run.zoomY);
    const std::int32_t margin = 2 * g_TileSize;
    if (!(left > -(static_cast<std::int32_t>(w * run.zoomX) + margin) * g_ScreenZoom &&
          left < run.screenWidth * g_ScreenZoom && top < run.screenHeight * g_ScreenZoom &&
          top > -(static_cast<std::int32_t>(h * run.zoomY) + margin) * g_ScreenZoom))
      return;
  }
  const std::int32_t alignOffset = AlignOffset(run);
  if (run.angle != 0.0) {
    const double lx = alignOffset + block.penX * run.zoomX;
    const double ly = run.textScalePercent == 200
                          ? (block.penY + (run.lineHeight - 2 * h / k) * k / 2) * run.zoomY
                          : (block.penY + run.lineHeight - h) * run.zoomY;
    // The graph's offset from the text's origin is turned by the run's angle, in radians, and the
    // graph itself gets the same angle, so it stays in line with the turned text.
    const double c = std::cos(run.angle);
    const double s = std::sin(run.angle);
    const RuZiv::GraphTransformedDraw params{static_cast<int>(ox + lx * c - ly * s),
                                             static_cast<int>(oy + lx * s + ly * c),
                                             0,
                                             0,
                                             run.zoomX * g_ScreenZoom * run.imageScalePercent / 100,
                                             run.zoomY * g_ScreenZoom * run.imageScalePercent / 100,
                                             run.angle,
                                             graph,
                                             1,
                                             0,
                                             0};
    RuZiv::Graphics_Graph_DrawFromParams(&params);
    return;
  }
  // Here the baseline factor scales the line height but not the graph's height: factor 2, line
  // height 40 and h 24 span penY + 16 to penY + 40, while factor 4 spans penY + 56 to penY + 80.
  if (run.textScalePercent == 200) {
    RuZiv::Graphics_Graph_DrawStretched(
        static_cast<int>(alignOffset + ox + block.penX * run.zoomX),
        static_cast<int>(oy + (block.penY + (run.lineHeight - 2 * h / k) * k / 2) * run.zoomY),
        static_cast<int>(alignOffset + ox + (block.penX + w * k / g_ScreenZoom) * run.zoomX),
        static_cast<int>(oy + (block.penY + run.lineHeight * k / 2) * run.zoomY), graph, 1);
    return;
  }
  // The multiplier doubles the graph through its far edges: at zoom 1 a 24 x 24 graph covers 24 x
  // 24 pixels with multiplier 2 and 48 x 48 with 4, where the bottom edge moves down by another h.
  RuZiv::Graphics_Graph_DrawStretched(
      static_cast<int>(alignOffset + ox + static_cast<std::int32_t>(block.penX * run.zoomX)),
      static_cast<int>(oy + static_cast<std::int32_t>((block.penY + run.lineHeight - h) * run.zoomY)),
      static_cast<int>(alignOffset + ox + static_cast<std::int32_t>((block.penX + w * m / 2) * run.zoomX)),
      static_cast<int>(oy + (block.penY + run.lineHeight + (m == 4 ? h : 0)) * run.zoomY), graph, 1);
}

// An icon (number) or an image (file name) placed inline like a character.
void InlineGraph(TextRenderRun& run, std::int32_t graph, std::int32_t width, std::int32_t height,
                 bool nearest) {
  TextBlock& block = run.block;
  std::int32_t w = width * run.imageScalePercent / 100;
  const std::int32_t h = height * run.imageScalePercent / 100;
  if (run.draw && nearest) RuZiv::Graphics_DrawState_SetFilter(0);
  // Must come before the drawing, which places the graph by the line height: a graph taller than
  // the line would otherwise start above the line's top.
  run.lineHeight = std::max(run.lineHeight, h);
  if (run.draw) DrawInlineGraph(run, graph, w, h);
  // Changed only after the drawing, which needs the plain width; from here on w does nothing but
  // move the pen.
  if (run.textScalePercent == 200) w = (2 / g_ScreenZoom) * w;
  const std::int32_t m = block.sizeMultiplier;
  block.penX += w * m / 2 - run.letterSpacing * m / 2;
  ++run.drawnCount;
  if (!run.draw) RecordLineMetrics(block, run.lineHeight);
  // Puts back the filter the rest of the text is drawn with; without this, everything drawn later
  // would stay on the nearest filter. The condition has to match the one that set it.
  if (run.draw && nearest)
    RuZiv::Graphics_DrawState_SetFilter(block.nearestFilter == 1 ? 0 : g_DataSmoothing);
}

void InlineIcon(TextRenderRun& run, std::int32_t number, bool nearest) {
  const TextResources& resources = g_TextResources;
  // A number outside the table, or an icon without a handle, places nothing and leaves the pen
  // alone. The width and height tables are read with the same number, so they must be as long as
  // iconHandles.
  if (number < 0 || number >= kIconLimit || number >= static_cast<std::int32_t>(resources.iconHandles.size()))
    return;
  const std::int32_t graph = resources.iconHandles[number];
  if (graph <= 0) return;
  InlineGraph(run, graph, resources.iconWidths[number], resources.iconHeights[number], nearest);
}

void InlineImage(TextRenderRun& run, bool nearest) {
  TextBlock& block = run.block;
  const std::string& text = block.text;
  std::string name;
  // readPos passes the name and its bracket even when no image is found, so the name never shows
  // up as text. A name without a bracket takes the rest of the text.
  while (block.readPos < static_cast<std::int32_t>(text.size())) {
    const std::string character = ReadCharacter(text, block.readPos);
    if (character == "]") break;
    name += character;
  }
  if (name.empty()) return;
  const std::int32_t graph = TextImageHandle(ControlCodesToText(name));
  if (graph <= 0) return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  RuZiv::Graphics_Graph_QuerySize(graph, &width, &height);
  InlineGraph(run, graph, width, height, nearest);
}

}  // namespace

void ApplyControlCode(TextRenderRun& run) {
  // Called with readPos one byte before the code byte. It steps over the code and its parameters
  // first and applies the effect afterwards, so the ruby and image codes find their text at
  // readPos, while digits are read from `at`. Layout changes apply when measuring and when drawing
  // alike; typing speed, waits and closing change only when drawing, so measuring leaves the
  // typing state alone.
  TextBlock& block = run.block;
  const std::string& text = block.text;
  const std::int32_t code = ControlByteAt(text, block.readPos + 1);
  block.readPos += 2;
  block.skippedBytes += 3;
  const std::int32_t at = block.readPos;
  const std::int32_t parameters = ControlParameterBytes(code);
  block.readPos += parameters;
  // An icon's digits are left out of the skipped bytes, so they take typing time as visible
  // characters do.
  if (code != 22 && code != 31) block.skippedBytes += parameters;

  switch (code) {
    case 1:
      RenderGlyph(run, "\\");
      break;
    case 2:
      // A colour beyond the table takes the last entry: with 20 entries, 25 gives 19.
      block.colourIndex =
          std::min(ControlDigits(text, at, 3), static_cast<std::int32_t>(block.colourTable.size()) - 1);
      break;
    case 3:
      block.fontSize = ClampFontSize(ControlDigits(text, at, 2));
      // A larger size raises the line at once, while a smaller one leaves it, as taller text may
      // already stand on it. Code 4 sets the height outright and can lower it.
      run.lineHeight = std::max(run.lineHeight, block.fontSize);
      break;
    case 4:
      run.lineHeight = ControlDigits(text, at, 2);
      break;
    case 5:
      block.edgeSize = 1;
      break;
    case 6:
      block.edgeSize = 0;
      break;
    case 7:
      // A byte of 118 gives -2. The spacing is subtracted from the pen's advance, so negative
      // values widen the text.
      run.letterSpacing = ControlByteAt(text, at) - kControlRawByteBias;
      break;
    case 9:
      RubyGroup(run);
      break;
    case 11:
      run.instantMode = false;
      break;
    case 12: {
      std::int32_t speed = ControlDigits(text, at, 3);
      // Both values ask for the default speed. The floor of 1 keeps the typing moving, because a
      // speed of 0 would add nothing to the progress.
      if (speed == 0 || speed == 65535) speed = g_SystemState.defaultTextSpeed;
      speed = std::max(speed, 1);
      if (run.draw) block.typingSpeed = speed;
      ++run.drawnCount;
      break;
    }
    case 14:
      // Drawing walks over the same code again in later frames; storing readPos + 1 keeps it from
      // starting the wait again. After a wait at 30, waitPos is 31 and the test fails there.
      if (run.draw && block.readPos > block.waitPos) {
        block.waitPos = block.readPos + 1;
        block.waitFrames = kShortWaitFrames;
      }
      break;
    case 15:
      // keyWaitPos remembers a wait already reached, so once the owner clears waitingForKey the
      // same code does not stop the text again.
      if (run.draw && block.choiceMode == 0 && block.readPos > block.keyWaitPos) {
        block.keyWaitPos = block.readPos;
        block.waitingForKey = 1;
      }
      break;
    case 16:
      if (run.draw) block.autoClose = 1;
      break;
    case 17:
      block.fontFace = FaceCode(ControlByteAt(text, at));
      break;
    case 18:
      // A stored 990 gives a gap of -10.
      run.lineGapOverride = ControlDigits(text, at, 2) - kLineGapBias;
      break;
    case 19:
    case 20:
    case 21:
      run.alignment = code - 19;
      break;
    case 22:
    case 31:
      InlineIcon(run, ControlDigits(text, at, 3), code == 31);
      break;
    case 23:
    case 34:
      InlineImage(run, code == 34);
      break;
    case 24:
      block.penX += Scaled(run, ControlDigits(text, at, 2));
      AfterPenMove(run);
      break;
    case 25:
      block.penY += Scaled(run, ControlDigits(text, at, 2));
      AfterPenMove(run);
      break;
    case 26:
      run.antiAlias = 1;
      break;
    case 27:
      run.antiAlias = 0;
      break;
    case 28:
    case 29:
      block.penX = Scaled(run, ControlDigits(text, at, 2));
      AfterPenMove(run);
      break;
    case 30:
      block.penY = Scaled(run, ControlDigits(text, at, 2));
      // Cleared before AfterPenMove, so the height recorded when measuring is already the cleared
      // one.
      if (run.compatibilityVersion >= kSetYClearsLineVersion) run.lineHeight = 0;
      AfterPenMove(run);
      break;
    case 32:
      run.instantMode = true;
      break;
    case 33:
      // A stored 0 becomes -1, which stands for black.
      block.edgeColourIndex = ControlDigits(text, at, 3) - 1;
      break;
    case 35:
      // Digits below their base (never written, but possible in a damaged
      // text) would make a width below 0, for which no font exists.
      block.edgeSize = std::clamp(ControlDigits(text, at, 2), 0, kMaxEdgeSize);
      break;
    case 36:
      block.shadowColourIndex = ControlDigits(text, at, 3) - 1;
      break;
    case 37:
      run.imageScalePercent = ControlDigits(text, at, 3);
      break;
    case 38:
      // Only the start for lines is set; the pen stays where it is.
      run.lineStartX = Scaled(run, ControlDigits(text, at, 2));
      break;
    case 39:
      // A change relative to the current size: a stored 5004 turns 24 into 28, within the limits
      // of ClampFontSize.
      block.fontSize = ClampFontSize(block.fontSize + ControlDigits(text, at, 2) - kPositionBias);
      run.lineHeight = std::max(run.lineHeight, block.fontSize);
      break;
    case 40:
      // At least 1, because an offset of 0 is how code 41 turns the shadow off.
      run.shadowOffset = std::max(1, g_SystemState.windowValues[1]);
      break;
    case 41:
      run.shadowOffset = 0;
      break;
    default:
      break;
  }
}
