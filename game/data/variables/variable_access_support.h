#pragma once
// What the integer and the string accessors of the variable store share.

#include <cstdint>
#include <string>

#include "game/data/variables/variable_id.h"

struct Database;
struct VariableStore;

// What a string read gives for an ID that names no string slot.
inline constexpr char kNoStringValue[] = "<<ERROR>>";

// The map whose self variables an access addresses: the store's one-shot map
// number when one is pending, else the current map's id (-1 when no map is
// loaded). Consumes the one-shot number either way.
std::int32_t TakeMapNumber(VariableStore& store);

// Reports a refused access: `message`, the processing point, `detail`.
void ReportVariableError(std::string message, std::string detail = {});
// "格納先 %d" with the ID, in the message language.
std::string StorageDetail(std::int32_t id);

// The database of a database-cell range; `given`, when not null, takes the
// variable database's place.
Database& DatabaseOfRange(VariableIdRange range, Database* given);
// Grows the cell's type until it holds the cell's data. A type that does not
// exist is reported by the database.
void GrowToHoldData(Database& database, const DbCellAddress& cell);
// The refusal messages (untranslated) of writing an integer into a text item
// and a text into a numeric item of the range's database.
const char* IntegerIntoTextItemMessage(VariableIdRange range);
const char* TextIntoNumericItemMessage(VariableIdRange range);
