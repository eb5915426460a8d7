#include "game/pictures/picture_text.h"

#include "game/data/text/text_escapes.h"
#include "game/pictures/picture_list.h"

std::string GetPictureText(std::int32_t number) {
  const PictureList& list = g_PictureList;
  const std::size_t index = list.FindPictureIndex(number);
  if (index >= list.records.size() || list.records[index].number != number) return kPictureNotFoundText;
  const PictureRecord& picture = list.records[index];
  // The text its show command gave, which the renderer takes up next.
  return picture.isString ? picture.textBlock.requestedText : picture.fileName;
}
