// remove_first in constant time: the texts, shape and capacity a program can
// see are the same as when every removal moved all the texts down, whatever
// comes before and after it (appends, re-dimensioning, splitting, copies).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/arrays/array_operations.h"
#include "runtime/arrays/string_sort.h"

namespace zbx {
namespace {

// A one-dimensional string array as the moving remove_first left it.
struct ReferenceStrings {
  std::vector<std::string> texts;
  std::int64_t capacity = 0;

  void grow_to(std::int64_t n) {
    if (!(n < capacity)) capacity = string_capacity(n);
  }
  void append(const std::string& text) {
    grow_to(static_cast<std::int64_t>(texts.size()) + 1);
    texts.push_back(text);
  }
  void remove_first() { texts.erase(texts.begin()); }
  void redimension(std::int32_t a) {
    texts.resize(static_cast<std::size_t>(a));
    capacity = string_capacity(a);
  }
  void split(const std::string& text) {  // delimiter ',', empty pieces kept
    texts.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find(',', pos);
      if (end == std::string::npos) end = text.size();
      grow_to(static_cast<std::int64_t>(texts.size()) + 1);
      texts.push_back(text.substr(pos, end - pos));
      pos = end + 1;
    }
  }
};

::testing::AssertionResult same(const StringArray& s, const ReferenceStrings& ref) {
  const std::int32_t n = static_cast<std::int32_t>(ref.texts.size());
  if (s.size1 != n || s.count != n || s.stride1 != n || s.dims != (n > 0 ? 1 : 0) ||
      s.capacity != ref.capacity)
    return ::testing::AssertionFailure()
           << "shape " << s.size1 << "/" << s.capacity << " want " << n << "/" << ref.capacity;
  for (std::int32_t i = 0; i < n; ++i) {
    if (ref.texts[static_cast<std::size_t>(i)] != s.data[i].c_str())
      return ::testing::AssertionFailure() << "text " << i;
  }
  return ::testing::AssertionSuccess();
}

TEST(RemoveFirstInPlace, RandomOperationsAgreeWithMovingEveryText) {
  std::mt19937 random(2027);
  for (int run = 0; run < 300; ++run) {
    StringArray s;
    ReferenceStrings ref;
    for (int step = 0; step < 400; ++step) {
      unsigned op = random() % 16;
      if (op < 7) {
        std::string text = "t" + std::to_string(random() % 1000);
        if (op == 0 && !ref.texts.empty()) {  // a text of the array itself
          std::int32_t i = static_cast<std::int32_t>(random() % ref.texts.size());
          text = ref.texts[static_cast<std::size_t>(i)];
          append_string(s, element(s, i));
        } else {
          append_string(s, RtString(text.c_str()));
        }
        ref.append(text);
      } else if (op < 13) {
        if (ref.texts.empty()) continue;
        remove_first(s);
        ref.remove_first();
      } else if (op == 13) {
        std::int32_t a = 1 + static_cast<std::int32_t>(random() % 150);
        redimension_keep(s, a);
        ref.redimension(a);
      } else if (op == 14) {
        std::string text;
        for (unsigned k = random() % 90; k > 0; --k) text += random() % 3 == 0 ? "," : "x";
        split_text(RtString(text.c_str()), s, ",", false);
        ref.split(text);
      } else {
        StringArray copy(s);
        ReferenceStrings copied{
            ref.texts, s.data == nullptr ? 0 : string_capacity(static_cast<std::int64_t>(ref.texts.size()))};
        ASSERT_TRUE(same(copy, copied)) << "copy, run " << run << " step " << step;
      }
      ASSERT_TRUE(same(s, ref)) << "run " << run << " step " << step << " op " << op;
    }
  }
}

// Draining a big array: the capacity never changes, every text comes out in
// order, and the emptied array takes appends again from its first element.
TEST(RemoveFirstInPlace, DrainingKeepsTheCapacityAndTheOrder) {
  StringArray s;
  for (int n = 0; n < 20000; ++n) append_string(s, RtString(std::to_string(n).c_str()));
  const std::int32_t capacity = s.capacity;
  for (int n = 0; n < 20000; ++n) {
    ASSERT_EQ(s.data[0].c_str(), std::to_string(n)) << n;
    remove_first(s);
    ASSERT_EQ(s.size1, 19999 - n);
    ASSERT_EQ(s.capacity, capacity);
  }
  EXPECT_EQ(s.dims, 0);
  for (int n = 0; n < 100; ++n) append_string(s, RtString("again"));
  EXPECT_EQ(s.capacity, capacity);
  EXPECT_STREQ(element(s, 99).c_str(), "again");
}

// A queue: one removed from the front, one appended at the end, many times
// over. The capacity stays, the order holds, and the texts the removals left
// unmade are made again as the appends reach them.
TEST(RemoveFirstInPlace, AQueueOfRemovalsAndAppendsKeepsItsCapacity) {
  StringArray s;
  for (int n = 0; n < 100; ++n) append_string(s, RtString(std::to_string(n).c_str()));
  const std::int32_t capacity = s.capacity;
  for (int n = 100; n < 30000; ++n) {
    ASSERT_EQ(s.data[0].c_str(), std::to_string(n - 100));
    remove_first(s);
    append_string(s, RtString(std::to_string(n).c_str()));
    ASSERT_EQ(s.size1, 100);
    ASSERT_EQ(s.capacity, capacity);
  }
  EXPECT_STREQ(element(s, -1).c_str(), "29999");
  for (int n = 0; n < 27; ++n) append_string(s, RtString("tail"));  // up to the spare element
  EXPECT_EQ(s.size1, 127);
  EXPECT_EQ(s.capacity, capacity);
  append_string(s, RtString("grows"));
  EXPECT_EQ(s.capacity, 192);
  EXPECT_STREQ(element(s, 0).c_str(), "29900");
  EXPECT_STREQ(element(s, 127).c_str(), "grows");
}

// After removals the storage still grows, sorts and re-dimensions as before.
TEST(RemoveFirstInPlace, StorageAfterRemovalsGrowsSortsAndReshapes) {
  StringArray s;
  for (const char* t : {"delta", "alpha", "charlie", "bravo"}) append_string(s, RtString(t));
  remove_first(s);  // alpha charlie bravo
  for (int n = 0; n < 61; ++n) append_string(s, RtString("z"));
  EXPECT_EQ(s.size1, 64);
  EXPECT_EQ(s.capacity, 128);  // the 64th text needs storage for 128, as before
  sort_strings(&element(s, 0), &element(s, 2), compare_names_no_case);
  EXPECT_STREQ(element(s, 0).c_str(), "alpha");
  EXPECT_STREQ(element(s, 1).c_str(), "bravo");
  EXPECT_STREQ(element(s, 2).c_str(), "charlie");
  redimension_keep(s, 2, 2);
  EXPECT_STREQ(element(s, 1, 0).c_str(), "bravo");
  EXPECT_STREQ(element(s, 0, 1).c_str(), "");
}

}  // namespace
}  // namespace zbx
