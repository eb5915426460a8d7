#pragma once
// Keeping the data-name index in step with the data operations of a
// database (Database::DbInsertData, DbRemoveData).

#include <cstdint>

// Moves the numbers of type t's data-name index of database `databaseIndex`
// (name_index.h: 0 variable, 1 system, 2 user) after data were inserted
// (step = +count) or removed (step = -count) at data `at`: inserted, numbers
// from `at` on grow by step; removed, the names of the removed data map to
// -1 and the numbers above them shrink. A database or type without an index
// is left alone.
void ShiftDataNameIndex(std::int32_t databaseIndex, std::int32_t t, std::int32_t at, std::int32_t step);
