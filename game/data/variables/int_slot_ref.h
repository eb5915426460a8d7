#pragma once
// A lasting reference to one integer slot of the variable store or of a
// database, for code that keeps the addresses of hot slots across frames
// (the common-event fast forms).
//
// A plain pointer into those lists would dangle as soon as the list holding
// the slot is reallocated: a variable-database type grows on a read beyond its
// data count, the title start and every load replace the whole store. So the
// reference keeps the owner and the slot's indexes, and finds the slot again
// on each use: a few bounds checks instead of decoding the ID again. The
// owner (a global store or database, living for the whole run) must outlive
// the reference.

#include <cstdint>
#include <vector>

struct Database;
struct SystemState;
struct VariableStore;

class IntSlotRef {
 public:
  // Refers to nothing.
  IntSlotRef() = default;

  // Entry `index` of integer set `set`.
  static IntSlotRef IntVarSlot(VariableStore& store, std::int32_t set, std::int32_t index);
  // Integer self variable `slot` of common event `commonEvent`.
  static IntSlotRef CommonSelfIntSlot(VariableStore& store, std::int32_t commonEvent, std::int32_t slot);
  // The cell of type `type`, data `data`, item `item`; it must be numeric.
  static IntSlotRef DbCellSlot(Database& database, std::int32_t type, std::int32_t data, std::int32_t item);
  // The 32-bit field `byteOffset` bytes into the system state the store
  // points to, or (`live`) into the live system state while the store points
  // to any; nothing when the offset lies outside a system state. For reads
  // only: a system variable's write clamps and may act on the engine
  // (VariableStore::SystemVariableReadSlot makes these).
  static IntSlotRef SystemStateFieldForRead(VariableStore& store, std::int32_t byteOffset, bool live);

  // False for a reference to nothing.
  explicit operator bool() const { return kind_ != Kind::None; }
  // Whether it refers to a database cell.
  bool IsDatabaseCell() const { return kind_ == Kind::DbCell; }

  // The slot's address now: valid until the owner's lists next change. Null
  // for a reference to nothing and when the slot no longer exists (its data
  // removed, its set shrunk by a load, its item no longer numeric, the store
  // pointing to no system state).
  //
  // The variable store's slots, which loops of arithmetic read and write on
  // every pass, are found inline; database cells and system state fields out
  // of line.
  [[gnu::always_inline]] std::int32_t* get() const {
    if (kind_ != Kind::VariableList) return OtherAddress();
    return ListRun(1);
  }

  // get() but for a database cell, which reads as null here: the slots of
  // the variable store and the system state fields are found inline, so
  // that code which hands cells to a fuller routine makes no call.
  [[gnu::always_inline]] std::int32_t* GetUnlessCell() const {
    // The variables come first in the code laid out, as in get().
    if (kind_ == Kind::VariableList) [[likely]] return ListRun(1);
    return kind_ == Kind::SystemStateField ? FieldAddress() : nullptr;
  }

  // The slot's address when it and the `count - 1` slots after it in its
  // list all exist now (count at least 1), for code that walks a run of
  // slots side by side; valid as get()'s. Null otherwise, and for a
  // database cell, whose neighbours are no run.
  [[gnu::always_inline]] std::int32_t* GetRun(std::uint32_t count) const {
    return kind_ == Kind::VariableList ? ListRun(count) : nullptr;
  }

  bool operator==(const IntSlotRef&) const = default;

 private:
  enum class Kind : std::uint8_t { None, VariableList, DbCell, SystemStateField };

  IntSlotRef(Kind kind, std::vector<std::vector<std::int32_t>>* lists, void* owner, std::int64_t a,
             std::int64_t b, std::int32_t c)
      : kind_(kind), c_(c), lists_(lists), owner_(owner), a_(a), b_(b) {}

  // A database cell's or a system state field's address: out of line, so
  // that the store's slots are found with the least code.
  std::int32_t* OtherAddress() const;

  // A system state field: in the state the store points to, or in the live
  // state (its address kept in b_) while the store points to any.
  [[gnu::always_inline]] std::int32_t* FieldAddress() const {
    SystemState* const state = *static_cast<SystemState* const*>(owner_);
    if (state == nullptr) return nullptr;
    char* const base =
        b_ != 0 ? reinterpret_cast<char*>(static_cast<std::uintptr_t>(b_)) : reinterpret_cast<char*>(state);
    return reinterpret_cast<std::int32_t*>(base + a_);
  }

  [[gnu::always_inline]] std::int32_t* ListRun(std::uint32_t count) const {
    // Byte offsets added to each list's start and held against its end: one
    // compare per level, no scaling of an index and no division of a length.
    // The offsets stay far below the address space's end (at most 2^32 times
    // an element's size), so the sums can't wrap, and an offset of an index
    // that was negative lies beyond any list.
    const std::vector<std::int32_t>* const lists = lists_->data();
    const std::uintptr_t list = reinterpret_cast<std::uintptr_t>(lists) + static_cast<std::uintptr_t>(a_);
    if (list >= reinterpret_cast<std::uintptr_t>(lists + lists_->size())) return nullptr;
    const auto& slots = *reinterpret_cast<const std::vector<std::int32_t>*>(list);
    const auto first = reinterpret_cast<std::uintptr_t>(slots.data()) + static_cast<std::uintptr_t>(b_);
    const auto end = reinterpret_cast<std::uintptr_t>(slots.data() + slots.size());
    // Written so that a count of 1 compiles to get()'s one compare.
    return first + std::uintptr_t{count - 1} * sizeof(std::int32_t) < end ? reinterpret_cast<std::int32_t*>(first)
                                                                          : nullptr;
  }

  Kind kind_ = Kind::None;
  // A cell's item.
  std::int32_t c_ = 0;
  // The store's list of integer lists that holds the slot (its integer sets
  // or its common events' self variables).
  std::vector<std::vector<std::int32_t>>* lists_ = nullptr;
  // The database of a cell; the store's pointer to its system state.
  void* owner_ = nullptr;
  // Where the slot is: the byte offsets of its list among the lists and of
  // the slot in its list; a cell's type and data; the field's byte offset
  // and, for a field of the live state, that state's address (else 0).
  std::int64_t a_ = 0;
  std::int64_t b_ = 0;
};

// The pre-compiled forms ran measurably slower when a command's pointer
// (which holds one of these) shrank from 64 bytes to 56 with a smaller
// reference.
static_assert(sizeof(IntSlotRef) == 40);
