#pragma once
// The integer arguments of an event command: a vector of 32-bit words that
// keeps up to kInlineWords of them inside the command itself. A command list
// is one array of commands, so its codes and most of its arguments lie in
// that one array, and running a list touches consecutive memory instead of
// a heap block per command. Longer argument lists go to the heap.
//
// It offers the part of std::vector's interface that the readers, writers
// and handlers use, and compares equal to a std::vector of the same words.
// Its count and capacity are 16-bit (the stored forms hold at most 255
// words), which leaves room behind them for a tag and a small field of the
// command.
//
// The tag is a number its owner keeps with the words that holds only while
// they stay as they are: every access that could change them (any non-const
// accessor) forgets it, and copies keep it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

class ArgumentWords {
 public:
  using value_type = std::int32_t;
  using size_type = std::size_t;
  using iterator = std::int32_t*;
  using const_iterator = const std::int32_t*;
  using reference = std::int32_t&;
  using const_reference = const std::int32_t&;

  // A code and its four operands fit: the variable operation, the commonest
  // command of all, needs no heap block.
  static constexpr std::size_t kInlineWords = 6;
  static constexpr std::size_t kMaxWords = std::numeric_limits<std::uint16_t>::max();

  ArgumentWords() = default;
  ArgumentWords(std::initializer_list<std::int32_t> words) { assign(words.begin(), words.end()); }
  ArgumentWords(std::size_t count, std::int32_t value) { assign(count, value); }
  ArgumentWords(const std::vector<std::int32_t>& words) { assign(words.begin(), words.end()); }  // NOLINT
  ArgumentWords(const ArgumentWords& other) {
    assign(other.begin(), other.end());
    tag_ = other.tag_;
  }
  ArgumentWords(ArgumentWords&& other) noexcept { TakeFrom(other); }
  ~ArgumentWords() { Release(); }

  ArgumentWords& operator=(const ArgumentWords& other) {
    if (this != &other) {
      assign(other.begin(), other.end());
      tag_ = other.tag_;
    }
    return *this;
  }
  ArgumentWords& operator=(ArgumentWords&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  ArgumentWords& operator=(std::initializer_list<std::int32_t> words) {
    assign(words.begin(), words.end());
    return *this;
  }
  ArgumentWords& operator=(const std::vector<std::int32_t>& words) {
    assign(words.begin(), words.end());
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::int32_t* data() {
    tag_ = 0;
    return OnHeap() ? heap_ : inline_;
  }
  const std::int32_t* data() const { return OnHeap() ? heap_ : inline_; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  std::int32_t& operator[](std::size_t index) { return data()[index]; }
  const std::int32_t& operator[](std::size_t index) const { return data()[index]; }
  std::int32_t& front() { return data()[0]; }
  const std::int32_t& front() const { return data()[0]; }
  std::int32_t& back() { return data()[size_ - 1]; }
  const std::int32_t& back() const { return data()[size_ - 1]; }

  void clear() {
    tag_ = 0;
    size_ = 0;
  }

  std::uint16_t tag() const { return tag_; }
  void SetTag(std::uint16_t tag) { tag_ = tag; }
  // New words take `value`.
  void resize(std::size_t count, std::int32_t value = 0) {
    tag_ = 0;
    Reserve(count);
    if (count > size_) std::fill(data() + size_, data() + count, value);
    size_ = static_cast<std::uint16_t>(count);
  }
  // The words stay as they were when the room cannot be had.
  void assign(std::size_t count, std::int32_t value) {
    Reserve(count);
    size_ = 0;
    resize(count, value);
  }
  template <std::input_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    size_ = 0;
    insert(end(), first, last);
  }
  void push_back(std::int32_t word) {
    Reserve(std::size_t{size_} + 1);
    data()[size_++] = word;
  }
  // Inserts [first, last), which must not lie in these words, before `at`.
  template <std::input_iterator Iterator>
  iterator insert(const_iterator at, Iterator first, Iterator last) {
    const auto offset = static_cast<std::size_t>(at - begin());
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    Reserve(std::size_t{size_} + count);
    std::int32_t* words = data();
    std::copy_backward(words + offset, words + size_, words + size_ + count);
    std::copy(first, last, words + offset);
    size_ = static_cast<std::uint16_t>(size_ + count);
    return words + offset;
  }

  friend bool operator==(const ArgumentWords& a, const ArgumentWords& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const ArgumentWords& a, const std::vector<std::int32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const { return capacity_ > kInlineWords; }

  // Room for `count` words, the words kept.
  void Reserve(std::size_t count) {
    if (count <= capacity_) return;
    if (count > kMaxWords) throw std::length_error("ArgumentWords");
    const std::size_t capacity = std::min(std::max(count, std::size_t{capacity_} * 2), kMaxWords);
    auto* words = new std::int32_t[capacity];
    std::copy(begin(), end(), words);
    Release();
    heap_ = words;
    capacity_ = static_cast<std::uint16_t>(capacity);
  }
  void Release() {
    if (OnHeap()) delete[] heap_;
    capacity_ = kInlineWords;
  }
  // Takes `other`'s words, leaving it empty; this holds none before.
  void TakeFrom(ArgumentWords& other) {
    if (other.OnHeap()) {
      heap_ = other.heap_;
      capacity_ = other.capacity_;
      other.capacity_ = kInlineWords;
    } else {
      std::copy(other.inline_, other.inline_ + other.size_, inline_);
    }
    size_ = other.size_;
    tag_ = other.tag_;
    other.size_ = 0;
    other.tag_ = 0;
  }

  union {
    std::int32_t inline_[kInlineWords] = {};
    std::int32_t* heap_;
  };
  std::uint16_t size_ = 0;
  std::uint16_t capacity_ = kInlineWords;
  std::uint16_t tag_ = 0;
};
