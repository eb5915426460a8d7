#pragma once
// The string arguments of an event command, held through one pointer: most
// commands have none, and an empty list holds no block at all.
//
// As a std::vector they would make every command, and so every command list
// the interpreter walks, two words longer. It offers the part of
// std::vector's interface that the readers, writers, handlers and tests use;
// copies copy the strings, and it compares equal to a std::vector of the
// same strings.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CommandStrings {
 public:
  using value_type = std::string;
  using size_type = std::size_t;
  using iterator = std::string*;
  using const_iterator = const std::string*;
  using reference = std::string&;
  using const_reference = const std::string&;

  CommandStrings() = default;
  CommandStrings(std::initializer_list<std::string> texts) { Take(std::vector<std::string>(texts)); }
  CommandStrings(std::vector<std::string> texts) { Take(std::move(texts)); }  // NOLINT
  CommandStrings(const CommandStrings& other) { Take(other.ToVector()); }
  CommandStrings(CommandStrings&&) noexcept = default;
  ~CommandStrings() = default;

  CommandStrings& operator=(const CommandStrings& other) {
    if (this != &other) Take(other.ToVector());
    return *this;
  }
  CommandStrings& operator=(CommandStrings&&) noexcept = default;
  CommandStrings& operator=(std::initializer_list<std::string> texts) {
    Take(std::vector<std::string>(texts));
    return *this;
  }
  CommandStrings& operator=(std::vector<std::string> texts) {
    Take(std::move(texts));
    return *this;
  }

  std::size_t size() const { return texts_ == nullptr ? 0 : texts_->size(); }
  bool empty() const { return size() == 0; }
  iterator begin() { return texts_ == nullptr ? nullptr : texts_->data(); }
  iterator end() { return begin() + size(); }
  const_iterator begin() const { return texts_ == nullptr ? nullptr : texts_->data(); }
  const_iterator end() const { return begin() + size(); }
  std::string& operator[](std::size_t index) { return (*texts_)[index]; }
  const std::string& operator[](std::size_t index) const { return (*texts_)[index]; }

  // Emptied, a list gives its block back: most commands have no strings,
  // and the readers size every command's list, to 0 for those.
  void clear() { texts_.reset(); }
  void resize(std::size_t count) {
    if (count == 0) {
      texts_.reset();
    } else {
      Texts().resize(count);
    }
  }
  void assign(std::size_t count, const std::string& text) { Take(std::vector<std::string>(count, text)); }
  void push_back(std::string text) { Texts().push_back(std::move(text)); }

  friend bool operator==(const CommandStrings& a, const CommandStrings& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const CommandStrings& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<std::string> ToVector() const { return std::vector<std::string>(begin(), end()); }
  // Holds `texts`; an empty list holds no block.
  void Take(std::vector<std::string> texts) {
    if (texts.empty()) {
      texts_.reset();
    } else {
      texts_ = std::make_unique<std::vector<std::string>>(std::move(texts));
    }
  }
  std::vector<std::string>& Texts() {
    if (texts_ == nullptr) texts_ = std::make_unique<std::vector<std::string>>();
    return *texts_;
  }

  std::unique_ptr<std::vector<std::string>> texts_;
};
