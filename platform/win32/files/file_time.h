#pragma once
// File times (100-nanosecond steps since 1601-01-01 UTC) into local and
// calendar time (kernel32). Like Windows, the local conversion applies the
// time zone's current offset from UTC, whatever the date converted.

#include "platform/win32/types.h"

namespace win32 {

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
// FALSE with ERROR_INVALID_PARAMETER for times past the year 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

}  // namespace win32
