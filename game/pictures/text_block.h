#pragma once
// One piece of text on the game screen (a string picture, the message or the
// choice window) with its typing state. So far only the texts themselves.

#include <string>

struct TextBlock {
  // The text being typed and drawn.
  std::string text;
  // The text the owner wants shown; a change starts a new typing run.
  std::string requestedText;
};
