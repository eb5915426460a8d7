#include "library/font/draw/RzFontSoftwarePath.h"

namespace RuZiv {

std::uint32_t Font_ChooseKeyColour(std::uint32_t current, std::uint32_t colour, std::uint32_t edgeColour) {
  // At most two values are taken, so this ends within three steps.
  while (current == colour || current == edgeColour) ++current;
  return current;
}

}  // namespace RuZiv
