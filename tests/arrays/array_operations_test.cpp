/*
 * Checks the operations that reshape, fill, grow, shrink and split arrays. Shape, capacity and
 * storage address follow separate rules, so the tests compare the bookkeeping fields as well as
 * the elements. Where whole lists of texts are compared, texts_of first copies the array into
 * plain strings. Calls that must fail run inside EndUnderWay::run, which lets them return and
 * hands back the error code and the standard error text. Expected capacities follow from the
 * count: (count / 8 + 1) * 8 for numbers and (count / 64 + 1) * 64 for strings.
 */
#include "runtime/arrays/array_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/arrays/array_test_support.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::EndUnderWay;
using test::Reported;

// Walks size1 with a single index, so it lists the first dimension only. Building each string from
// data and length keeps zero bytes inside a text, where a copy from c_str() would stop at the
// first one.
std::vector<std::string> texts_of(StringArray& array) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < array.size1; ++i) {
    const RtString& text = element(array, i);
    texts.emplace_back(text.data(), static_cast<std::size_t>(text.length()));
  }
  return texts;
}

// --- redimension_keep ----------------------------------------------------------------

TEST(RedimensionKeep, ThreeByTwoToTwoByThree) {
  NumberArray a;
  dimension(a, 3, 2);
  // The value encodes the position: element (2, 1) holds 10 * 2 + 1 + 1 = 22, so a misplaced value
  // tells where it came from.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) element(a, i, j) = 10 * i + j + 1;
  // Only cells inside both shapes survive: 21 and 22 of row 2 are dropped and the new column 2
  // reads 0. A flat copy of the storage would not do, because element (0, 1) moves from index 3 to
  // index 2.
  redimension_keep(a, 2, 3);
  EXPECT_EQ(a.size1, 2);
  EXPECT_EQ(a.size2, 3);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a.capacity, 8);
  const double expected[2][3] = {{1, 2, 0}, {11, 12, 0}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(element(a, i, j), expected[i][j]) << i << ", " << j;
}

TEST(RedimensionKeep, OneDimensionToTwoAndBack) {
  IntArray a;
  dimension(a, 5);
  for (int i = 0; i < 5; ++i) element(a, i) = i + 1;
  redimension_keep(a, 5, 2);
  EXPECT_EQ(a.dims, 2);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(element(a, i, 0), i + 1);
    EXPECT_EQ(element(a, i, 1), 0);
    // Marks the second column, so the step back to one dimension would show a -1 if it took
    // anything but column 0.
    element(a, i, 1) = -1;
  }
  redimension_keep(a, 5);
  EXPECT_EQ(a.dims, 1);
  EXPECT_EQ(a.count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(element(a, i), i + 1);
}

TEST(RedimensionKeep, GrowingEveryDimensionKeepsPositions) {
  NumberArray a;
  dimension(a, 2, 2, 2, 2);
  // Fills the storage directly. With strides 2, 4 and 8, element (i, j, k, l) sits at i + 2j + 4k
  // + 8l, the formula behind old_value below. The added 1 keeps every old value apart from the 0
  // of new cells.
  for (int n = 0; n < 16; ++n) a.data[n] = n + 1;
  redimension_keep(a, 3, 3, 3, 3);
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          bool kept = i < 2 && j < 2 && k < 2 && l < 2;
          double old_value = 1 + i + 2 * j + 4 * k + 8 * l;
          EXPECT_EQ(element(a, i, j, k, l), kept ? old_value : 0.0);
        }
}

TEST(RedimensionKeep, StringsKeepEveryTextInPlace) {
  StringArray s;
  // Shaping an array that has no storage yet is allowed; its 8 texts get a first block of 64.
  redimension_keep(s, 2, 2, 2);
  EXPECT_EQ(s.capacity, 64);
  EXPECT_EQ(s.dims, 3);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        element(s, i, j, k).assign_text(std::to_string(100 * i + 10 * j + k).c_str());
  // Growing the first dimension changes the strides, so the text at (0, 1, 0) moves from index 2
  // to index 3 even though 12 texts still fit a capacity of 64.
  redimension_keep(s, 3, 2, 2);
  EXPECT_EQ(s.count, 12);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(element(s, i, j, k).c_str(), std::to_string(100 * i + 10 * j + k));
      EXPECT_TRUE(element(s, 2, j, k).empty());
    }
}

TEST(RedimensionKeep, ToZeroEmptiesTheShapeOnly) {
  NumberArray a;
  dimension(a, 4, 3);
  for (int n = 0; n < 12; ++n) a.data[n] = 7;
  double* storage = a.data;
  redimension_keep(a, 0, 3);
  EXPECT_EQ(a.data, storage);  // nothing freed
  EXPECT_EQ(a.capacity, 16);
  // The fields are or-ed together, so the result is 0 only if each of them is 0.
  EXPECT_EQ(a.size1 | a.size2 | a.size3 | a.size4 | a.stride1 | a.stride2 | a.stride3 | a.count | a.dims, 0);
  redimension_keep(a, 4, 3);
  for (int n = 0; n < 12; ++n) EXPECT_EQ(a.data[n], 0.0);  // not the old sevens

  StringArray s;
  redimension_keep(s, 2);
  element(s, 1).assign_text("kept in storage");
  RtString* texts = s.data;
  // A negative first size empties the shape just as 0 does. The old text must not reappear when
  // the shape grows again over the same storage.
  redimension_keep(s, -1);
  EXPECT_EQ(s.data, texts);
  EXPECT_EQ(s.count, 0);
  redimension_keep(s, 2);
  EXPECT_TRUE(element(s, 1).empty());
}

TEST(RedimensionKeep, BuildsNewStorageEvenWhenItWouldFit) {
  NumberArray a;
  dimension(a, 100);
  element(a, 3) = 3;
  double* storage = a.data;
  // The capacity of 104 is ample for 10 elements, yet the kept ones go to a new block of (10 / 8 +
  // 1) * 8 = 16. Pointers into the array therefore do not outlive this call, whereas dimension()
  // reuses storage that fits.
  redimension_keep(a, 10);
  EXPECT_NE(a.data, storage);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(element(a, 3), 3.0);
}

// --- fill_array -----------------------------------------------------------------------

TEST(FillArray, OneDimensionFromValues) {
  const double numbers[] = {1.5, -2, 3};
  NumberArray a;
  dimension(a, 2, 2);
  // The 2 x 2 shape set before is replaced, not filled: three values make one dimension of three.
  fill_array(a, 3, numbers);
  EXPECT_EQ(a.dims, 1);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(element(a, 0), 1.5);
  EXPECT_EQ(element(a, 2), 3.0);

  const std::int32_t ints[] = {4, 5};
  IntArray b;
  fill_array(b, 2, ints);
  EXPECT_EQ(element(b, -1), 5);
  // A count of 0 clears dims too, so the array looks as if it had never been shaped.
  fill_array(b, 0, ints);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.dims, 0);
}

// --- append_string ---------------------------------------------------------------------

TEST(AppendString, CapacityStepsOf64WithASpare) {
  StringArray s;
  RtString text;
  RtString* first_storage = nullptr;
  for (int n = 1; n <= 129; ++n) {
    text.assign_text(("item " + std::to_string(n)).c_str());
    RtString& added = append_string(s, text);
    // The returned reference must point into the storage as it is after the append, also in the
    // rounds where the block has just moved.
    EXPECT_EQ(&added, &s.data[n - 1]);
    EXPECT_EQ(s.size1, n);
    EXPECT_EQ(s.count, n);
    EXPECT_EQ(s.dims, 1);
    if (n == 1) first_storage = s.data;
    // Capacity stays above the count: 63 texts fit into 64, the 64th asks for 128 and the 128th
    // for 192. Running to 129 crosses both steps.
    std::int32_t expected_capacity = n < 64 ? 64 : n < 128 ? 128 : 192;
    ASSERT_EQ(s.capacity, expected_capacity) << n;
    if (n == 63) {
      EXPECT_EQ(s.data, first_storage);  // 63 appends fit the first storage
    }
    if (n == 64) {
      EXPECT_NE(s.data, first_storage);  // the 64th moves
    }
  }
  std::vector<std::string> texts = texts_of(s);
  for (int n = 1; n <= 129; ++n) EXPECT_EQ(texts[n - 1], "item " + std::to_string(n));
}

TEST(AppendString, LongRunsKeepTheRuleAndTheTexts) {
  StringArray s;
  for (int n = 1; n <= 20000; ++n) {
    append_string(s, RtString(std::to_string(n).c_str()));
    // The rule depends on the count alone, however the storage grew; the last append ends at
    // (20000 / 64 + 1) * 64 = 20032.
    ASSERT_EQ(s.capacity, string_capacity(n)) << n;  // also where the storage grows in place
  }
  for (int n = 1; n <= 20000; ++n) ASSERT_EQ(element(s, n - 1).c_str(), std::to_string(n));
  remove_first(s);
  EXPECT_STREQ(element(s, 0).c_str(), "2");
  StringArray copy(s);
  EXPECT_EQ(copy.size1, 19999);
  EXPECT_STREQ(element(copy, -1).c_str(), "20000");
}

TEST(AppendString, AnElementOfTheSameArray) {
  StringArray s;
  append_string(s, RtString("zero"));
  // Leaves 63 texts in a capacity of 64, so the next append is the one that needs a larger block.
  for (int n = 1; n < 63; ++n) append_string(s, RtString("x"));
  EXPECT_EQ(s.capacity, 64);
  append_string(s, element(s, 0));  // the 64th append moves the storage under its own text
  EXPECT_EQ(s.capacity, 128);
  EXPECT_STREQ(element(s, 63).c_str(), "zero");
  EXPECT_STREQ(element(s, 0).c_str(), "zero");
}

TEST(AppendString, AfterAnEmptiedShapeUsesTheStorageAgain) {
  StringArray s;
  append_string(s, RtString("a"));
  append_string(s, RtString("b"));
  RtString* storage = s.data;
  redimension_keep(s, 0);
  EXPECT_EQ(s.dims, 0);
  // The emptied shape has dims and stride1 at 0, so this append has to set both again, and neither
  // "a" nor "b" may come back with it.
  append_string(s, RtString("c"));
  EXPECT_EQ(s.data, storage);
  EXPECT_EQ(s.dims, 1);
  EXPECT_EQ(s.stride1, 1);
  EXPECT_EQ(texts_of(s), std::vector<std::string>{"c"});
}

TEST(AppendString, SecondDimensionIsError8) {
  StringArray s;
  redimension_keep(s, 2, 2);
  EndUnderWay end;
  // Because the end handler comes back, append_string still has to return a reference after the
  // error; it refers to an empty text.
  Reported r = end.run([&] {
    RtString& got = append_string(s, RtString("no"));
    EXPECT_TRUE(got.empty());
  });
  EXPECT_EQ(r.error_code, 8);
  EXPECT_EQ(s.count, 4);  // untouched
  EXPECT_EQ(s.size1, 2);
  EXPECT_EQ(r.err, "");  // no bounds report for this one

  StringArray third;
  // Here dims is 3 while size2 is 0, so a check of size2 alone would let the append through.
  redimension_keep(third, 2, 0, 3);  // more than one dimension without a size2
  EXPECT_EQ(end.run([&] { append_string(third, RtString("no")); }).error_code, 8);
}

// --- remove_first ------------------------------------------------------------------------

TEST(RemoveFirst, MovesTheRestDown) {
  StringArray s;
  for (const char* t : {"tool.exe", "-O2", "-o", "page.html"}) append_string(s, RtString(t));
  remove_first(s);
  EXPECT_EQ(texts_of(s), (std::vector<std::string>{"-O2", "-o", "page.html"}));
  EXPECT_EQ(s.count, 3);
  // In a one-dimensional array stride1 equals size1, so it has to shrink with every removal.
  EXPECT_EQ(s.stride1, 3);
  remove_first(s);
  remove_first(s);
  // Takes the last text; dims falls to 0 with the size, and the append below starts a new
  // one-dimensional shape.
  remove_first(s);
  EXPECT_EQ(s.size1, 0);
  EXPECT_EQ(s.dims, 0);
  append_string(s, RtString("again"));
  EXPECT_EQ(texts_of(s), std::vector<std::string>{"again"});
}

TEST(RemoveFirst, EmptyArrayFailsTheIndexRule) {
  StringArray s;
  EndUnderWay end;
  // An empty array is refused as a bad access to element 0, with a bounds report, unlike the error
  // 8 for a second dimension.
  Reported r = end.run([&] { remove_first(s); });
  EXPECT_EQ(r.error_code, 9);
  EXPECT_EQ(r.err, "bounds: [   0]\naccess: [   0]\n");
}

TEST(RemoveFirst, SecondDimensionIsError8) {
  StringArray s;
  redimension_keep(s, 2, 2);
  EndUnderWay end;
  EXPECT_EQ(end.run([&] { remove_first(s); }).error_code, 8);
  EXPECT_EQ(s.size1, 2);
}

// --- split_text --------------------------------------------------------------------------

TEST(SplitText, PiecesWithAndWithoutSkipEmpty) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> clear;  // skip_empty clear
    std::vector<std::string> set;    // skip_empty set
  };
  // With skip_empty clear, a delimiter closes a piece, and the end of the text closes one only if
  // bytes are left over. So "a,," gives "a" and "" but no third piece, and "," gives a single
  // empty piece.
  const Case cases[] = {
      {"a,,b", ",", {"a", "", "b"}, {"a", "b"}},
      {",a", ",", {"", "a"}, {"a"}},
      {"a,", ",", {"a"}, {"a"}},
      {",", ",", {""}, {}},
      {",,", ",", {"", ""}, {}},
      {"a,,", ",", {"a", ""}, {"a"}},
      {"", ",", {}, {}},
      {"abc", ",", {"abc"}, {"abc"}},
      {"a,b", "", {"a,b"}, {"a,b"}},  // no delimiters: the whole text
      {"a b\tc", " \t", {"a", "b", "c"}, {"a", "b", "c"}},
      {"  -O2   -o x ", " ", {"", "", "-O2", "", "", "-o", "x"}, {"-O2", "-o", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" delimiters \"" + c.delimiters + "\"");
    StringArray s;
    EXPECT_EQ(split_text(RtString(c.text), s, c.delimiters, false),
              static_cast<std::int32_t>(c.clear.size()));
    EXPECT_EQ(texts_of(s), c.clear);
    // Splits into the same array again, so pieces left over from the first split would show in the
    // comparison.
    EXPECT_EQ(split_text(RtString(c.text), s, c.delimiters, true), static_cast<std::int32_t>(c.set.size()));
    EXPECT_EQ(texts_of(s), c.set);
  }
}

TEST(SplitText, ZeroBytesAndHighBytes) {
  StringArray s;
  // The length 5 covers x, the zero byte, y, the semicolon and the high byte; read as a C string,
  // the text would end after x.
  RtString text("x\0y;\xe9", 5);
  EXPECT_EQ(split_text(text, s, ";", false), 2);
  EXPECT_EQ(texts_of(s), (std::vector<std::string>{std::string("x\0y", 3), "\xe9"}));
  // The byte \xe9 is negative where char is signed and still has to match as a delimiter. It is
  // the last byte, so it closes the one piece and adds no empty one. A null delimiter set, as in
  // the next call, leaves the text whole.
  EXPECT_EQ(split_text(text, s, "\xe9", false), 1);
  EXPECT_EQ(split_text(RtString("a,b"), s, nullptr, false), 1);
}

TEST(SplitText, ReplacesTheContentsAndKeepsStorage) {
  StringArray s;
  for (int n = 0; n < 10; ++n) append_string(s, RtString("old"));
  RtString* storage = s.data;
  // Ten texts already have a block of 64, so two pieces need no new one; the eight surplus "old"
  // entries must drop out of the count.
  EXPECT_EQ(split_text(RtString("p q"), s, " ", true), 2);
  EXPECT_EQ(s.data, storage);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(texts_of(s), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(split_text(RtString(""), s, " ", true), 0);
  EXPECT_EQ(s.dims, 0);
}

TEST(SplitText, GrowsPastTheFirstStorage) {
  std::string text;
  for (int n = 0; n < 200; ++n) text += std::to_string(n) + ",";
  StringArray s;
  // The comma after 199 adds no empty piece, so there are 200, with a capacity of (200 / 64 + 1) *
  // 64 = 256.
  EXPECT_EQ(split_text(RtString(text.c_str()), s, ",", false), 200);
  EXPECT_EQ(s.capacity, 256);
  EXPECT_STREQ(element(s, 199).c_str(), "199");
}

TEST(SplitText, AnElementOfTheSameArray) {
  StringArray s;
  append_string(s, RtString("one two three"));
  // The source text lives in the array whose contents are being replaced, so it has to stay
  // readable until the last piece is taken.
  EXPECT_EQ(split_text(element(s, 0), s, " ", true), 3);
  EXPECT_EQ(texts_of(s), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(SplitText, SecondDimensionIsError8) {
  StringArray s;
  redimension_keep(s, 2, 2);
  EndUnderWay end;
  // The refusal has to come before the old contents are dropped: all four elements are still
  // counted afterwards.
  EXPECT_EQ(end.run([&] { split_text(RtString("a b"), s, " ", true); }).error_code, 8);
  EXPECT_EQ(s.count, 4);
}

// A piece that ends with the largest text (2^31 - 1 bytes): the scan stops there.
TEST(SplitText, LongestTextEndingInAPiece) {
  // Stands before the text is built, since GTEST_SKIP returns from the test and the memory is then
  // not asked for.
  if (test::longest_text_too_costly()) GTEST_SKIP() << "a 2 GiB text under the thread sanitizer";
  RtString text = test::longest_text(",", "xy");
  StringArray s;
  EXPECT_EQ(split_text(text, s, ",", true), 1);
  EXPECT_EQ(texts_of(s), std::vector<std::string>{"xy"});
}

}  // namespace
}  // namespace zbx
