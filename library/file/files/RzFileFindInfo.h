#pragma once
// The result record of a folder search, in the wide (UTF-16 name) and the
// 8-bit (narrow code-page name) form.

#include <cstdint>

#include "library/core/system/RzSystem.h"

namespace RuZiv {

inline constexpr int kFindNameUnits = 260;

struct FileFindInfo {
  char16_t name[kFindNameUnits];
  std::int32_t isDirectory;
  std::uint64_t size;
  CalendarTime creationTime;
  CalendarTime lastWriteTime;
};

struct FileFindInfoNarrow {
  char name[kFindNameUnits];
  std::int32_t isDirectory;
  std::uint64_t size;
  CalendarTime creationTime;
  CalendarTime lastWriteTime;
};

void FindInfo_FromNarrow(FileFindInfo* wide, const FileFindInfoNarrow* narrow);
void FindInfo_ToNarrow(FileFindInfoNarrow* narrow, const FileFindInfo* wide);

}  // namespace RuZiv
