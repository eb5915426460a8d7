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

struct Database;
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

  // False for a reference to nothing.
  explicit operator bool() const { return owner_ != nullptr; }

  // The slot's address now: valid until the owner's lists next change. Null
  // for a reference to nothing and when the slot no longer exists (its data
  // removed, its set shrunk by a load, its item no longer numeric).
  std::int32_t* get() const;

  bool operator==(const IntSlotRef&) const = default;

 private:
  enum class Kind : std::uint8_t { None, IntVar, CommonSelfInt, DbCell };

  IntSlotRef(Kind kind, void* owner, std::int32_t a, std::int32_t b, std::int32_t c)
      : kind_(kind), owner_(owner), a_(a), b_(b), c_(c) {}

  Kind kind_ = Kind::None;
  void* owner_ = nullptr;  // the VariableStore or the Database
  // The slot's indexes: set and index; common event and slot; type, data and item.
  std::int32_t a_ = 0;
  std::int32_t b_ = 0;
  std::int32_t c_ = 0;
};
