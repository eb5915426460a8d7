#pragma once
// Map-chip numbers between the old numbering and the current one. Old data
// counted the chips 8-15 as -11 down to -18 and the rest from 8 on; now the
// chips 8-15 have those numbers and the rest starts at 16.

#include <cstdint>

// 0-7 unchanged, 8 and above + 8, -18 to -11 become 15 down to 8. Any other
// number is reported as an error and gives 0.
std::int32_t ConvertChipNumber(std::int32_t oldNumber);
// Whether ConvertChipNumber takes the number without a report.
bool IsOldChipNumber(std::int32_t oldNumber);

// The way back: 0-7 unchanged, 16 and above - 8, 8-15 become -11 down to
// -18. Any other number is reported as an error and gives 0.
std::int32_t RevertChipNumber(std::int32_t number);
