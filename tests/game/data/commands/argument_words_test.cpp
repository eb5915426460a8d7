// The argument words of a command against std::vector as the reference:
// random sequences of the operations the readers, writers and handlers use,
// across the edge between the words kept in the command and a heap block.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/data/commands/argument_words.h"

namespace {

using Words = std::vector<std::int32_t>;

// The length runs from 0 to most, both ends included, so empty lists turn up as well.
Words RandomWords(std::mt19937& random, std::size_t most) {
  Words words(std::uniform_int_distribution<std::size_t>(0, most)(random));
  for (std::int32_t& word : words) word = static_cast<std::int32_t>(random());
  return words;
}

// One random operation on both; the size stays below 40 words.
void ApplyRandomOperation(std::mt19937& random, ArgumentWords& words, Words& reference) {
  // The upper bound is included: pick(9) has ten outcomes, of which 9 falls to the default case
  // that clears.
  const auto pick = [&](std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(random); };
  const auto value = static_cast<std::int32_t>(random());
  // At most 30 words pass this check, and the largest growth from there is the insert of 8, which
  // makes 38.
  if (reference.size() > 30) {
    words.clear();
    reference.clear();
  }
  switch (pick(9)) {
    case 0:
      words.push_back(value);
      reference.push_back(value);
      break;
    case 1: {
      // A count from 0 to 12 shrinks a longer list and grows a shorter one; the words added by
      // growing must be 0, as in a vector.
      const std::size_t count = pick(12);
      words.resize(count);
      reference.resize(count);
      break;
    }
    case 2: {
      const std::size_t count = pick(12);
      words.resize(count, value);
      reference.resize(count, value);
      break;
    }
    case 3: {
      const std::size_t count = pick(12);
      words.assign(count, value);
      reference.assign(count, value);
      break;
    }
    case 4: {
      const Words source = RandomWords(random, 10);
      words.assign(source.begin(), source.end());
      reference = source;
      break;
    }
    case 5: {
      const Words source = RandomWords(random, 8);
      // The position may equal the size, so inserting at the end is covered too.
      const std::size_t at = pick(reference.size());
      words.insert(words.begin() + at, source.begin(), source.end());
      reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), source.begin(), source.end());
      break;
    }
    case 6: {
      // The reference stays untouched because the net effect must be nothing: the words are copied
      // away, overwritten with unrelated ones and copied back. A copy that shared its storage with
      // the original would come back wrong.
      ArgumentWords copy(words);
      words = ArgumentWords(RandomWords(random, 10));
      words = copy;
      break;
    }
    case 7: {
      // Moving out and back again must also change nothing, so the reference has no step here.
      ArgumentWords moved(std::move(words));
      words = std::move(moved);
      break;
    }
    case 8: {
      const Words source = RandomWords(random, 10);
      words = source;
      reference = source;
      break;
    }
    default:
      words.clear();
      reference.clear();
      break;
  }
}

TEST(ArgumentWords, RandomOperationsKeepTheSameWordsAsAVector) {
  // The fixed seed repeats the same sequence on each run, so the step number in a failure leads
  // back to the same operation.
  std::mt19937 random(54);
  ArgumentWords words;
  Words reference;
  for (int step = 0; step < 5000; ++step) {
    ApplyRandomOperation(random, words, reference);
    ASSERT_EQ(words.size(), reference.size()) << "step " << step;
    ASSERT_TRUE(words == reference) << "step " << step;
    // Calling back() on an empty vector is undefined, so the last word is compared only when there
    // is one.
    if (!reference.empty()) {
      ASSERT_EQ(words.back(), reference.back()) << "step " << step;
    }
  }
}

TEST(ArgumentWords, CopiesAndMovesLeaveTheOriginalsWordsIntact) {
  // No words, exactly as many as fit inside the object, one more than fits, and far more.
  for (const std::size_t count : {std::size_t{0}, ArgumentWords::kInlineWords, ArgumentWords::kInlineWords + 1,
                                  std::size_t{200}}) {
    Words reference(count);
    // The words are 1, 8, 15 and so on, all different, so a lost or shifted word shows in the
    // comparison.
    for (std::size_t i = 0; i < count; ++i) reference[i] = static_cast<std::int32_t>(i * 7 + 1);
    const ArgumentWords original(reference);
    ArgumentWords copy(original);
    // It starts with other words, so the assignment has to replace contents and not just fill an
    // empty list.
    ArgumentWords assigned{9, 9, 9};
    assigned = original;
    ArgumentWords moved(std::move(copy));
    copy = {1};  // a moved-from object takes new words
    EXPECT_TRUE(original == reference) << count;
    EXPECT_TRUE(assigned == reference) << count;
    EXPECT_TRUE(moved == reference) << count;
    EXPECT_TRUE(copy == Words{1}) << count;
    EXPECT_TRUE(original == moved) << count;
  }
}

// The tag holds only while the words stay as they are: every way to reach
// them for writing forgets it, reading keeps it, copies and moves carry it,
// and it takes no part in comparing words.
TEST(ArgumentWords, TheTagHoldsUntilTheWordsMayChange) {
  struct Access {
    const char* name;
    void (*apply)(ArgumentWords&);
  };
  // Static, since the lambdas become plain function pointers and so can't capture a local; begin
  // and end must also come from one and the same vector.
  static const Words kMore{4, 5};
  const Access forgetting[] = {
      {"word written", [](ArgumentWords& w) { w[0] = 9; }},
      {"word reached", [](ArgumentWords& w) { static_cast<void>(w[1]); }},
      {"data", [](ArgumentWords& w) { static_cast<void>(w.data()); }},
      {"begin", [](ArgumentWords& w) { static_cast<void>(w.begin()); }},
      {"front", [](ArgumentWords& w) { static_cast<void>(w.front()); }},
      {"push_back", [](ArgumentWords& w) { w.push_back(1); }},
      {"resize", [](ArgumentWords& w) { w.resize(2); }},
      {"assign", [](ArgumentWords& w) { w.assign(3, 1); }},
      {"insert", [](ArgumentWords& w) { w.insert(w.end(), kMore.begin(), kMore.end()); }},
      {"clear", [](ArgumentWords& w) { w.clear(); }},
      {"vector assigned",
       [](ArgumentWords& w) {
         w = Words{1, 2};
       }},
      {"list assigned",
       [](ArgumentWords& w) {
         w = {1, 2};
       }},
  };
  // The second count is two words past what the object keeps inside itself, so the tag is checked
  // with a heap block as well.
  for (const std::size_t count : {std::size_t{3}, ArgumentWords::kInlineWords + 2}) {
    for (const Access& access : forgetting) {
      ArgumentWords words(count, 7);
      words.SetTag(300);
      access.apply(words);
      // A tag of 0 stands for no tag.
      EXPECT_EQ(words.tag(), 0) << access.name << ", " << count << " words";
    }
    ArgumentWords words(count, 7);
    words.SetTag(300);
    // Reading goes through a const reference to pick the const overloads; the same calls on the
    // non-const object would forget the tag, as the table above shows.
    const ArgumentWords& reading = words;
    std::int32_t sum = reading[0] + reading.front() + reading.back() + *reading.data() + *reading.begin();
    for (const std::int32_t word : reading) sum += word;
    // Five single reads and one pass over the list, each word 7: for 3 words that is 35 + 21 = 56.
    EXPECT_EQ(sum, 7 * 5 + 7 * static_cast<std::int32_t>(count));
    EXPECT_EQ(words.tag(), 300) << "read, " << count << " words";

    const ArgumentWords copy(words);
    ArgumentWords assigned{1};
    assigned = words;
    ArgumentWords moved(std::move(assigned));
    ArgumentWords moveAssigned{1};
    moveAssigned = ArgumentWords(copy);
    EXPECT_EQ(copy.tag(), 300) << count;
    EXPECT_EQ(moved.tag(), 300) << count;
    EXPECT_EQ(moveAssigned.tag(), 300) << count;

    // Same words but tag 0 against 300, and still equal.
    ArgumentWords untagged(count, 7);
    EXPECT_TRUE(untagged == words) << count;
  }
}

// The count is 16-bit: a list that would outgrow it is refused whole, and
// keeps the words it has, instead of wrapping its count around.
TEST(ArgumentWords, MoreWordsThanTheCountHoldsAreRefused) {
  ArgumentWords words;
  // Filled to the limit with 7s, so that one more word is already too many.
  words.resize(ArgumentWords::kMaxWords, 7);
  ASSERT_EQ(words.size(), ArgumentWords::kMaxWords);
  EXPECT_THROW(words.push_back(1), std::length_error);
  EXPECT_THROW(words.resize(ArgumentWords::kMaxWords + 1), std::length_error);
  const Words more(2, 1);
  // Inserting at the front would have to move all the words, so a refusal that came only after the
  // move would show in the last comparison.
  EXPECT_THROW(words.insert(words.begin(), more.begin(), more.end()), std::length_error);
  EXPECT_THROW(words.assign(ArgumentWords::kMaxWords + 1, 2), std::length_error);
  // Checked once after the four refusals: size and words must be those from before the first of
  // them.
  EXPECT_EQ(words, Words(ArgumentWords::kMaxWords, 7));
}

}  // namespace
