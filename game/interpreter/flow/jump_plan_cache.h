#pragma once
// The plans of the plain jumps an interpreter has run in its current list.
// A plain jump finds its label by scanning the list from its start each time
// it runs; a jump in a loop runs the same scan over and over with the same
// result, as long as neither its text nor a label text it compares holds an
// escape (whose value is known only when the jump runs). Such a plan is kept
// here and used again until the interpreter starts a list (a start always
// clears it) or runs another one. A loop end whose walk back to its loop
// start is long keeps the line it reached here too, as a plan of no loop
// operations: a line holds either a jump or a loop end, never both.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/commands/event_command.h"

// Where a jump to a label goes, and what it does to the loop stacks on the
// way: each operation is kLeaveLoop, or a loop's marker, indent x 10 + 1 for
// an endless loop entered and indent x 10 for a counted one. Target -1 when
// no label matches.
inline constexpr std::int32_t kLeaveLoop = -1;
struct JumpPlan {
  std::int32_t target = -1;
  std::vector<std::int32_t> operations;
};

class JumpPlanCache {
 public:
  // The plan kept for the jump at `line` of `list`; null when none is.
  const JumpPlan* Find(const CommandList& list, std::int32_t line) const {
    if (!Holds(list)) return nullptr;
    for (const Entry& entry : entries_) {
      if (entry.line == line) return &entry.plan;
    }
    return nullptr;
  }

  // Keeps the plan of the jump at `line` of `list`, forgetting those of any
  // other list.
  void Keep(const CommandList& list, std::int32_t line, JumpPlan plan) {
    if (!Holds(list) || entries_.size() >= kMaxEntries) {
      entries_.clear();
      list_ = &list;
      commands_ = list.data();
      size_ = list.size();
    }
    entries_.push_back({line, std::move(plan)});
  }

  void Clear() {
    entries_.clear();
    list_ = nullptr;
    commands_ = nullptr;
    size_ = 0;
  }

 private:
  // A list with more jumps than this keeps the plans of its latest ones.
  static constexpr std::size_t kMaxEntries = 64;

  struct Entry {
    std::int32_t line;
    JumpPlan plan;
  };

  bool Holds(const CommandList& list) const {
    return &list == list_ && list.data() == commands_ && list.size() == size_;
  }

  const CommandList* list_ = nullptr;
  const EventCommand* commands_ = nullptr;
  std::size_t size_ = 0;
  std::vector<Entry> entries_;
};
