/*
 * Moves a block's typing on by one step a frame and tells when its text has been typed out.
 * ResetTyping takes requestedText and clears the counters; from then on AdvanceTyping adds to
 * typingProgress, and both end tests add skippedBytes to it, because control bytes are part of the
 * text but not of the progress. The waits that AdvanceTyping obeys are set while the text is
 * drawn.
 */
#include "game/pictures/text/text_block.h"

#include <algorithm>

#include "game/shell/state/startup_globals.h"

namespace {

// The furthest typing ever goes.
constexpr auto kProgressLimit = static_cast<double>(kMaxTypedTextBytes);
// A typing reset of a text shown at once.
constexpr double kShownAtOnce = 1000000.0;
// The speed code as ResetTyping looks for it.
constexpr char kSpeedCode[] = "\x01\x06\x0C";

double StepSize(const TextBlock& block) { return g_FrameStep * block.typingSpeed / 30.0; }

}  // namespace

TextBlock::TextBlock(std::int32_t x, std::int32_t y)
    : originX(static_cast<float>(x)), originY(static_cast<float>(y)) {}

void AdvanceTyping(TextBlock& block) {
  block.previousProgress = block.typingProgress;
  // The wait is tested before it is counted down, so 16 wait frames at a g_FrameStep of 2 hold the
  // typing for 8 calls.
  if (block.waitingForKey == 0 && block.waitFrames <= 0)
    block.typingProgress = std::min(kProgressLimit, block.typingProgress + StepSize(block));
  if (block.waitFrames >= 1) block.waitFrames -= g_FrameStep;
}

bool IsTypingFinished(const TextBlock& block) {
  return static_cast<std::int64_t>(block.typingProgress) + block.skippedBytes >=
         static_cast<std::int64_t>(block.text.size());
}

bool IsTypingAtEnd(const TextBlock& block) {
  return static_cast<double>(block.text.size()) <=
         static_cast<double>(static_cast<std::int64_t>(block.typingProgress) + block.skippedBytes) -
             StepSize(block) + 1.0;
}

void ResetTyping(TextBlock& block) {
  block.startedText = block.requestedText;
  block.lineWidths.clear();
  block.lineTops.clear();
  block.lineHeights.clear();
  block.widestLine = 0;
  block.widestLinePixels = 0;
  if (block.showAtOnce != 0) {
    block.typingProgress = kShownAtOnce;
  } else {
    block.typingProgress = 0.0;
    block.previousProgress = 0.0;
  }
  block.text = block.requestedText;
  block.waitPos = 0;
  block.waitFrames = 0;
  block.keyWaitPos = 0;
  block.skippedBytes = 0;
  block.waitingForKey = 0;
  block.autoClose = 0;
  // The first typing step never runs past the first speed change.
  const std::size_t speedAt = block.text.find(kSpeedCode);
  // With the code at byte 3 and a g_FrameStep of 2 the limit is 4 * 30 / 2 = 60, which makes a
  // step of 4 bytes; a slower speed stays as it is.
  if (speedAt != std::string::npos && g_FrameStep > 0) {
    const double limit = static_cast<double>((static_cast<std::int64_t>(speedAt) + 1) * 30 / g_FrameStep);
    block.typingSpeed = std::max(1.0, std::min(block.typingSpeed, limit));
  }
}
