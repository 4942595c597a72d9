#include "runtime/text/rt_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace zbx {
namespace {

TEST(RtString, EmptyValuesShareTheEmptyBuffer) {
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    RtString s(text);
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.c_str(), detail::empty_buffer);
    RtString copy(s);
    EXPECT_EQ(copy.c_str(), detail::empty_buffer);
    s.release();
    EXPECT_EQ(s.c_str(), detail::empty_buffer);
  }
}

// The shared buffer is behind every empty value in the process (and on
// every thread): the writable accessors must hand out a block of their own.
TEST(RtString, WritesThroughDataAndWritableBufferNeverReachTheSharedEmptyBuffer) {
  RtString first;
  char* bytes = first.data();
  EXPECT_NE(bytes, detail::empty_buffer);
  EXPECT_EQ(first.capacity(), 16u);
  EXPECT_EQ(first.length(), 0);
  std::memcpy(bytes, "dirty", 6);
  RtString second;
  char* buffer = second.writable_buffer(0);
  EXPECT_NE(buffer, detail::empty_buffer);
  EXPECT_EQ(second.capacity(), 16u);
  std::memcpy(buffer, "worse", 6);
  second.update_length();
  EXPECT_STREQ(second.c_str(), "worse");
  const RtString fresh;
  EXPECT_EQ(fresh.c_str(), detail::empty_buffer);
  EXPECT_EQ(fresh.length(), 0);
  EXPECT_EQ(std::string(fresh.c_str(), 16), std::string(16, '\0'));  // every byte still zero
  EXPECT_STREQ(RtString("").c_str(), "");
}

// The wide buffer is one per thread: two threads converting at once each
// read back their own text.
TEST(RtString, EachThreadConvertsIntoItsOwnWideBuffer) {
  auto convert = [](const char* text, bool* all_same) {
    const RtString value(text);
    const std::wstring expected(text, text + std::strlen(text));
    for (int i = 0; i < 2000; ++i) {
      if (expected != value.to_wide()) *all_same = false;
    }
  };
  bool first_same = true, second_same = true;
  std::thread first(convert, "the first thread's text", &first_same);
  std::thread second(convert, "another, longer text of the second thread", &second_same);
  first.join();
  second.join();
  EXPECT_TRUE(first_same);
  EXPECT_TRUE(second_same);
}

// ((n + 1) & ~15) + 16. For n = 63 that is 80: the block always has spare room
// past the terminator once n + 1 reaches a multiple of 16.
TEST(RtString, ReserveFollowsTheSixteenByteRule) {
  const struct {
    std::uint32_t n, capacity;
  } cases[] = {{0, 16}, {14, 16}, {15, 32}, {47, 64}, {63, 80}, {1024, 1040}};
  for (auto c : cases) {
    RtString s;
    s.reserve(c.n, false);
    EXPECT_EQ(s.capacity(), c.capacity) << "n = " << c.n;
  }
}

TEST(RtString, ConstructionCapacities) {
  const struct {
    const char* text;
    std::uint32_t capacity;
  } cases[] = {{"abc", 16}, {"123456789012345", 32}, {"1234567890123456", 32}};
  for (auto c : cases) {
    RtString s(c.text);
    EXPECT_EQ(s.capacity(), c.capacity) << c.text;
    EXPECT_EQ(s.length(), static_cast<std::int32_t>(std::strlen(c.text)));
    EXPECT_STREQ(s.data(), c.text);
  }
}

TEST(RtString, AppendCharMovesEverySixteenBytes) {
  RtString s;
  for (int i = 0; i < 100; ++i) {
    s.append_char('x');
    std::uint32_t expected = 16u * (static_cast<std::uint32_t>(i + 1) / 16u + 1u);
    ASSERT_EQ(s.capacity(), expected) << "after " << i + 1 << " bytes";
    ASSERT_EQ(s.length(), i + 1);
    ASSERT_EQ(s.data()[s.length()], 0);
  }
}

// Long texts grow in spare room behind the rule's capacity; what a program
// sees stays the rule's value at every step, and the whole capacity is usable.
TEST(RtString, LongTextsKeepTheCapacityRuleWhileGrowing) {
  RtString s;
  std::string expect;
  for (int i = 0; i < 70000; ++i) {
    const char c = static_cast<char>('a' + i % 23);
    if (i % 1000 == 999) {
      s.append_bytes("-+", 2);  // other appends share the same room
      expect += "-+";
    } else {
      s.append_char(c);
      expect += c;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(s.length());
    ASSERT_EQ(s.capacity(), (n & ~15u) + 16u) << "at " << n << " bytes";
  }
  ASSERT_EQ(std::string(s.data(), static_cast<std::size_t>(s.length())), expect);
  // An outside writer may fill the block up to its last byte.
  const std::int32_t full = static_cast<std::int32_t>(s.capacity()) - 1;
  char* block = s.writable_buffer(full);
  std::memset(block, 'z', static_cast<std::size_t>(s.capacity()));
  s.update_length();
  EXPECT_EQ(s.length(), full);
  EXPECT_EQ(s.data()[full], 0);
}

TEST(RtString, AssignEmptyKeepsTheBlock) {
  RtString big;
  big.reserve(47, false);
  big.append_text("some text");
  big.assign(RtString());
  EXPECT_EQ(big.capacity(), 64u);
  EXPECT_EQ(big.length(), 0);
  EXPECT_EQ(big.data()[0], 0);
}

TEST(RtString, SelfAssignAndSelfAppend) {
  RtString s("abcdefghij");
  const char* before = s.data();
  s.assign(s);
  EXPECT_EQ(s.data(), before);
  EXPECT_STREQ(s.data(), "abcdefghij");
  s.append(s);
  EXPECT_STREQ(s.data(), "abcdefghijabcdefghij");
  s.append_text(s.data() + 10);  // a C text inside the own block, which must grow
  EXPECT_STREQ(s.data(), "abcdefghijabcdefghijabcdefghij");
  s.assign_text(s.data() + 20);
  EXPECT_STREQ(s.data(), "abcdefghij");
}

TEST(RtString, ZeroBytesSurviveCopyAssignAppend) {
  const char bytes[] = {'a', 0, 'b'};
  RtString s(bytes, 3);
  RtString copy(s);
  RtString assigned;
  assigned.assign(s);
  RtString appended("x");
  appended.append(s);
  for (const RtString* v : {&s, &copy, &assigned}) {
    EXPECT_EQ(v->length(), 3);
    EXPECT_EQ(v->c_length(), 1);
    EXPECT_EQ(std::string(v->data(), 3), std::string(bytes, 3));
  }
  EXPECT_EQ(appended.length(), 4);
  EXPECT_EQ(std::string(appended.data(), 4), std::string("xa\0b", 4));
  appended.append_char(0);
  EXPECT_EQ(appended.length(), 5);
  EXPECT_EQ(appended.c_length(), 2);
}

TEST(RtString, TruncateOnlyEverShortens) {
  RtString s("hello");
  s.truncate(-1);
  s.truncate(5);
  EXPECT_STREQ(s.data(), "hello");
  s.truncate(2);
  EXPECT_STREQ(s.data(), "he");
  s.truncate(0);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.capacity(), 16u);
}

// A size whose block would pass 2 GiB (a negative count, say) is refused like
// an allocation that fails: the capacity must not wrap round to a tiny block.
TEST(RtString, SizesBeyondTwoGibibytesAreRefusedAndTheTextKept) {
  for (std::int32_t n : {-2, -1, INT32_MIN}) {
    RtString s("kept");
    const std::uint32_t capacity = s.capacity();
    EXPECT_THROW(s.writable_buffer(n), std::bad_alloc) << n;
    EXPECT_STREQ(s.c_str(), "kept");
    EXPECT_EQ(s.capacity(), capacity);
    RtString empty;
    EXPECT_THROW(empty.reserve(0xFFFFFFF5u, false), std::bad_alloc);
    EXPECT_EQ(empty.c_str(), detail::empty_buffer);
    EXPECT_EQ(empty.capacity(), 0u);
  }
}

TEST(RtString, UpdateLengthTerminatesAFullBlock) {
  RtString s;
  char* buffer = s.writable_buffer(14);
  ASSERT_EQ(s.capacity(), 16u);
  std::memset(buffer, 'z', 16);
  s.update_length();
  EXPECT_EQ(s.length(), 15);
  EXPECT_EQ(s.data()[15], 0);
  std::strcpy(buffer, "abc");
  s.update_length();
  EXPECT_EQ(s.length(), 3);
  buffer[0] = 0;
  s.update_length();
  EXPECT_EQ(s.length(), 0);
}

TEST(RtString, AssignTextExactTrimsToTheByte) {
  RtString s("something long enough to need a bigger block");
  s.assign_text_exact("key");
  EXPECT_EQ(s.capacity(), 4u);
  EXPECT_STREQ(s.data(), "key");
  s.assign_text_exact(s.data() + 1);
  EXPECT_STREQ(s.data(), "ey");
  s.assign_text_exact("");
  EXPECT_EQ(s.capacity(), 0u);
}

TEST(RtString, WideTextsBecomeBytesAndBack) {
  RtString s(L"abc");
  EXPECT_EQ(s.length(), 3);
  EXPECT_STREQ(s.data(), "abc");
  s.reserve(100, true);
  s.assign_wide(L"\u00e9x\u4e2d");
  EXPECT_EQ(s.capacity(), 112u);  // the large block is reused
  EXPECT_EQ(std::string(s.data()), "\xe9x?");
  const wchar_t* wide = RtString("\xe9z").to_wide();
  EXPECT_EQ(wide[0], 0xe9);
  EXPECT_EQ(wide[1], L'z');
  EXPECT_EQ(wide[2], 0);
}

// A character beyond the 16-bit range is one wchar_t on Linux and a surrogate
// pair on Windows; either way it becomes one '?'.
TEST(RtString, WideCharacterBeyondSixteenBitsIsOneQuestionMark) {
  RtString s(L"a\U0001F600b");
  EXPECT_EQ(std::string(s.data(), static_cast<std::size_t>(s.length())), "a?b");
  const wchar_t pair[] = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), L'b', 0};
  s.assign_wide(pair);
  EXPECT_EQ(std::string(s.data(), static_cast<std::size_t>(s.length())), "a?b");
  const wchar_t lone[] = {static_cast<wchar_t>(0xD83D), L'x', static_cast<wchar_t>(0xDE00), 0};
  s.assign_wide(lone);  // unpaired halves stay one '?' each
  EXPECT_EQ(std::string(s.data(), static_cast<std::size_t>(s.length())), "?x?");
}

// At the largest length (2^31 - 1) every append fails like an allocation,
// before its length could pass the limit, and leaves the text as it was.
TEST(RtString, AppendingPastTheLongestTextIsRefusedAndTheTextKept) {
  const std::int32_t longest = 0x7FFFFFFF;
  RtString text;
  text.writable_buffer(longest);  // 2 GiB reserved; only the last page is touched
  text.set_length(longest);
  const char* block = text.data();
  RtString one("x");
  EXPECT_THROW(text.append_char('x'), std::bad_alloc);
  EXPECT_THROW(text.append_bytes("xy", 2), std::bad_alloc);
  EXPECT_THROW(text.append_text("x"), std::bad_alloc);
  EXPECT_THROW(text.append(one), std::bad_alloc);
  EXPECT_THROW(text.append(text), std::bad_alloc);
  EXPECT_EQ(text.length(), longest);
  EXPECT_EQ(text.data(), block);
  text.truncate(longest - 1);  // one short of the limit: one byte more still fits
  text.append_char('z');
  EXPECT_EQ(text.length(), longest);
  EXPECT_EQ(text.data()[longest - 1], 'z');
}

}  // namespace
}  // namespace zbx
