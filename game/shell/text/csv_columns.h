#pragma once
// Splitting a CSV text into columns.

#include <string>
#include <string_view>
#include <vector>

// The cells of `text` by column: every cell found in column i is appended to
// column i, so columns of a ragged text have different lengths. Cells are
// separated by "," and rows by line feeds; carriage returns are dropped. A
// quoted cell may hold commas and line feeds, and "" stands for one quote;
// bytes between a closing quote and the next separator are dropped. A row
// that ends before its current column got a cell gives that column an empty
// one. A last row without a line feed is kept as if one followed it (an
// unclosed quote closed there). Cells have no length limit.
std::vector<std::vector<std::string>> SplitCsvColumns(std::string_view text);
