/*
 * Carries a search result between its wide and narrow records: the name goes through the code-page
 * conversion, the other fields are copied as they are.
 */
#include "library/file/files/RzFileFindInfo.h"

#include "library/core/text/RzChar.h"

namespace RuZiv {

void FindInfo_FromNarrow(FileFindInfo* wide, const FileFindInfoNarrow* narrow) {
  CharCode_InitDefaults();
  // The room is given in bytes, not characters: 260 UTF-16 units make 520 here, 260 in the narrow
  // record.
  CharCode_ConvertString(narrow->name, -1, g_NarrowCodePage, wide->name, sizeof(wide->name), g_WideCodePage);
  wide->isDirectory = narrow->isDirectory;
  wide->size = narrow->size;
  wide->creationTime = narrow->creationTime;
  wide->lastWriteTime = narrow->lastWriteTime;
}

void FindInfo_ToNarrow(FileFindInfoNarrow* narrow, const FileFindInfo* wide) {
  CharCode_InitDefaults();
  CharCode_ConvertString(wide->name, -1, g_WideCodePage, narrow->name, sizeof(narrow->name),
                         g_NarrowCodePage);
  narrow->isDirectory = wide->isDirectory;
  narrow->size = wide->size;
  narrow->creationTime = wide->creationTime;
  narrow->lastWriteTime = wide->lastWriteTime;
}

}  // namespace RuZiv
