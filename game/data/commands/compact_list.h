#pragma once
// A list of trivially copyable values held through one pointer: the size and
// capacity lie in the heap block in front of the values, and an empty list
// holds no block at all.
//
// Event commands carry two such lists that only pre-compiled common-event
// commands fill (the cache and the pointers): as two std::vectors they would
// make every command, and so every command list the interpreter walks, six
// words longer. It offers the part of std::vector's interface that the
// pre-compiler, the handlers and the tests use, and compares equal to a
// std::vector of the same values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <vector>

template <typename T>
class CompactList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  CompactList() = default;
  CompactList(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
  CompactList(const std::vector<T>& values) { Assign(values.data(), values.size()); }  // NOLINT
  CompactList(const CompactList& other) { Assign(other.data(), other.size()); }
  CompactList(CompactList&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ~CompactList() { std::free(block_); }

  CompactList& operator=(const CompactList& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  CompactList& operator=(CompactList&& other) noexcept {
    if (this != &other) {
      std::free(block_);
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  CompactList& operator=(std::initializer_list<T> values) {
    Assign(values.begin(), values.size());
    return *this;
  }
  CompactList& operator=(const std::vector<T>& values) {
    Assign(values.data(), values.size());
    return *this;
  }

  std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  bool empty() const { return size() == 0; }
  T* data() { return block_ == nullptr ? nullptr : ValuesOf(block_); }
  const T* data() const { return block_ == nullptr ? nullptr : ValuesOf(block_); }
  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }

  // Keeps the block for the next values.
  void clear() {
    if (block_ != nullptr) block_->size = 0;
  }

  friend bool operator==(const CompactList& a, const CompactList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const CompactList& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  struct alignas(std::max_align_t) Header {
    std::uint32_t size;
    std::uint32_t capacity;
  };

  // Blocks start on a cache line and fill whole lines, so that a block of up
  // to a line (a pre-compiled condition's cache) lies in one line wherever
  // the heap puts it: a run reads the block's size and an entry or two.
  static constexpr std::size_t kLineSize = 64;

  static T* ValuesOf(Header* block) { return reinterpret_cast<T*>(block + 1); }
  static const T* ValuesOf(const Header* block) { return reinterpret_cast<const T*>(block + 1); }

  // The values [values, values + count), which must not lie in this list.
  void Assign(const T* values, std::size_t count) {
    if (count == 0) {
      clear();
      return;
    }
    if (block_ == nullptr || block_->capacity < count) {
      std::free(block_);
      const std::size_t bytes = (sizeof(Header) + count * sizeof(T) + kLineSize - 1) / kLineSize * kLineSize;
      block_ = static_cast<Header*>(std::aligned_alloc(kLineSize, bytes));
      if (block_ == nullptr) throw std::bad_alloc();
      block_->capacity = static_cast<std::uint32_t>(count);
    }
    block_->size = static_cast<std::uint32_t>(count);
    std::memcpy(static_cast<void*>(ValuesOf(block_)), values, count * sizeof(T));
  }

  Header* block_ = nullptr;
};
