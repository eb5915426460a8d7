/*
 * Splits CSV text in one pass, character by character, with a state that tells where in a cell the
 * walk stands. Finished cells go straight into their column's list, and no row is ever stored.
 * Separators therefore have to know whether the current column already received its cell, which
 * the state and a flag tell them.
 */
#include "game/shell/text/csv_columns.h"

#include <cstddef>

namespace {

enum class CellState {
  kCellStart,
  kQuoted,
  kUnquoted,
  kAfterClosingQuote,
};

class CsvSplitter {
 public:
  void Take(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\r') continue;
      // A text ending in a line feed leaves this false, so no extra row is added after it.
      if (c != '\n') rowStarted_ = true;
      // A quote inside an unquoted cell matches no branch below and is dropped: a"b gives ab.
      if (c == '"') {
        if (state_ == CellState::kCellStart) {
          state_ = CellState::kQuoted;
        } else if (state_ == CellState::kQuoted && at + 1 < text.size() && text[at + 1] == '"') {
          cell_ += '"';
          ++at;
        } else if (state_ == CellState::kQuoted) {
          // The cell is stored at its closing quote, so the next separator must not store it
          // again.
          AppendCell();
          state_ = CellState::kAfterClosingQuote;
        }
      } else if (c == ',') {
        Comma();
      } else if (c == '\n') {
        LineFeed();
      } else if (state_ == CellState::kCellStart) {
        cell_ = c;
        state_ = CellState::kUnquoted;
      } else if (state_ != CellState::kAfterClosingQuote) {
        cell_ += c;
      }
    }
    if (rowStarted_) {
      // Closed first, because a line feed in the quoted state would only be added to the cell.
      if (state_ == CellState::kQuoted) {
        AppendCell();
        state_ = CellState::kAfterClosingQuote;
      }
      LineFeed();
    }
  }

  std::vector<std::vector<std::string>> TakeColumns() { return std::move(columns_); }

 private:
  void AppendCell() {
    // A column first reached in a later row starts there, without empty cells for the rows before.
    if (columns_.size() <= column_) columns_.resize(column_ + 1);
    columns_[column_].push_back(std::move(cell_));
    cell_.clear();
    columnHasCell_ = true;
  }

  void NextColumn() {
    ++column_;
    columnHasCell_ = false;
    state_ = CellState::kCellStart;
  }

  void Comma() {
    switch (state_) {
      case CellState::kCellStart:
        AppendCell();
        NextColumn();
        break;
      case CellState::kQuoted:
        cell_ += ',';
        break;
      case CellState::kUnquoted:
        AppendCell();
        NextColumn();
        break;
      case CellState::kAfterClosingQuote:
        NextColumn();
        break;
    }
  }

  void LineFeed() {
    if (state_ == CellState::kQuoted) {
      cell_ += '\n';
      return;
    }
    if (state_ == CellState::kUnquoted) AppendCell();
    // Covers an empty line and a row ending in a comma: "a," gives column 1 an empty cell.
    if (!columnHasCell_) AppendCell();
    column_ = 0;
    columnHasCell_ = false;
    rowStarted_ = false;
    state_ = CellState::kCellStart;
  }

  std::vector<std::vector<std::string>> columns_;
  std::string cell_;
  std::size_t column_ = 0;
  bool columnHasCell_ = false;
  // Something of the current row has been read.
  bool rowStarted_ = false;
  CellState state_ = CellState::kCellStart;
};

}  // namespace

std::vector<std::vector<std::string>> SplitCsvColumns(std::string_view text) {
  CsvSplitter splitter;
  splitter.Take(text);
  return splitter.TakeColumns();
}
