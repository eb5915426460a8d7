#pragma once
// One piece of text on the game screen (a string picture, the message or the
// choice window) with its typing state and the layout tables of its last
// measurement. Owners hold it by value; copies are member-wise.
//
// Units: font sizes and line heights are text units (font-size units); pen
// positions are pixels, already multiplied by the size multiplier.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest text typing can reach the end of: a longer one would never be
// typed out, and the renderer's positions are 32-bit. Owners cut longer texts.
inline constexpr std::size_t kMaxTypedTextBytes = 50000000;

struct TextBlock {
  // At the origin (x, y). The layer's default font that texts expect (8 x 8
  // anti-aliased, thickness 5) is set once by SelectFonts, not here: picture
  // records hold text blocks, and each construction would change the
  // default font under whatever screen is being drawn.
  TextBlock(std::int32_t x = 0, std::int32_t y = 0);

  // The text being typed and drawn, control codes expanded.
  std::string text;
  // The text the owner wants shown; a change starts a new typing run.
  std::string requestedText;
  // The requestedText that the last typing reset took.
  std::string startedText;
  float originX = 0.0F;
  float originY = 0.0F;
  // Pen position in pixels from the origin.
  std::int32_t penX = 0;
  std::int32_t penY = 0;
  std::int32_t lineIndex = 0;
  // Byte position of the renderer in `text`.
  std::int32_t readPos = 0;
  // Fill colour: an entry of colourTable.
  std::int32_t colourIndex = 0;
  std::int32_t fontSize = 24;
  // Outline size 0-9.
  std::int32_t edgeSize = 0;
  // One typing step adds g_FrameStep x speed / 30 to the progress.
  double typingSpeed = 240.0;
  // Bytes of visible text reached by typing (control bytes not counted).
  double typingProgress = 0.0;
  double previousProgress = 0.0;
  // A typing reset starts the progress at 1,000,000 instead of 0.
  std::uint8_t showAtOnce = 0;
  // Per line: widest pen x in text units, pen y in text units, line height
  // (in choice mode non-zero marks a selectable line), widest pen x in
  // pixels (for alignment).
  std::vector<std::int32_t> lineWidths;
  std::vector<std::int32_t> lineTops;
  std::vector<std::int32_t> lineHeights;
  std::vector<std::int32_t> linePixelWidths;
  // Face slot 0-3.
  std::int32_t fontFace = 0;
  // The choice window's text: its own line gap, key waits ignored.
  std::uint8_t choiceMode = 0;
  // A key wait was reached; drawing stops after it until the owner clears it.
  std::uint8_t waitingForKey = 0;
  // The close code was reached.
  std::uint8_t autoClose = 0;
  // Read position after the last short wait, plus 1, and its frames left.
  std::int32_t waitPos = 0;
  std::int32_t waitFrames = 0;
  // Read position of the last key wait.
  std::int32_t keyWaitPos = 0;
  std::int32_t widestLine = 0;
  std::int32_t widestLinePixels = 0;
  // Control bytes passed in the current drawing pass; they do not count
  // toward the typing progress.
  std::int32_t skippedBytes = 0;
  // 2 x the screen zoom (halved at text scale 200).
  std::int32_t sizeMultiplier = 1;
  // The colour table is rebuilt by the next drawing call.
  std::uint8_t coloursStale = 1;
  // Outline and shadow colour indexes; -1 black.
  std::int32_t edgeColourIndex = -1;
  std::int32_t shadowColourIndex = -1;
  // Screen colours of the text colours of the system database.
  std::vector<std::int32_t> colourTable;
  // 1 when the owner draws this text with nearest filtering; the filter that
  // nearest-filtered inline images restore.
  std::int32_t nearestFilter = 0;
};

// One typing step (once per frame).
void AdvanceTyping(TextBlock& block);
// Typing has reached the end of the text.
bool IsTypingFinished(const TextBlock& block);
// Starts a new typing run of requestedText.
void ResetTyping(TextBlock& block);
// The whole text was reached before the latest typing step.
bool IsTypingAtEnd(const TextBlock& block);
