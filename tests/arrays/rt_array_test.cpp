/*
 * Pins down the array value itself: how sizes turn into strides, count and capacity, which indices
 * element() accepts, what a refused access reports, and who owns the storage after a copy, move or
 * release. The index rule tests go through index_of, which runs one access inside EndUnderWay and
 * turns the outcome into a storage index or -1. The first index runs fastest: (i, j, k, l) lies at
 * i + j * stride1 + k * stride2 + l * stride3. Numbers are shaped with dimension() and strings
 * with replace_string_storage(); both raise error 7 when the storage cannot be had.
 */
#include "runtime/arrays/rt_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/arrays/array_test_support.h"

namespace zbx {
namespace {

using test::EndUnderWay;
using test::Reported;

// The storage index element() answered with, or -1 when it failed.
template <typename T, typename... Index>
std::ptrdiff_t index_of(RtArray<T>& array, Index... index) {
  // Do not call index_of from inside another run(): run() captures standard error, and gtest
  // allows only one such capture at a time.
  EndUnderWay end;
  T* at = nullptr;
  Reported reported = end.run([&] { at = &element(array, index...); });
  // A refused access still yields a reference, but to a dummy outside the storage, so the error
  // code decides; subtracting data from that address would mean nothing.
  if (reported.error_code != 0) return -1;
  return at - array.data;
}

// --- layout ----------------------------------------------------------------------

TEST(RtArrayLayout, FieldsInTheirOrder) {
  EXPECT_EQ(offsetof(NumberArray, data), 0u);
  // The pointer comes first and the 4-byte fields follow without gaps, so the expected offsets
  // hold for any pointer size; with 8-byte pointers capacity lies at 8 + 36 = 44.
  std::size_t base = sizeof(void*);
  EXPECT_EQ(offsetof(NumberArray, stride1), base + 0);
  EXPECT_EQ(offsetof(NumberArray, stride2), base + 4);
  EXPECT_EQ(offsetof(NumberArray, stride3), base + 8);
  EXPECT_EQ(offsetof(NumberArray, size1), base + 12);
  EXPECT_EQ(offsetof(NumberArray, size2), base + 16);
  EXPECT_EQ(offsetof(NumberArray, size3), base + 20);
  EXPECT_EQ(offsetof(NumberArray, size4), base + 24);
  EXPECT_EQ(offsetof(NumberArray, count), base + 28);
  EXPECT_EQ(offsetof(NumberArray, dims), base + 32);
  EXPECT_EQ(offsetof(NumberArray, capacity), base + 36);
}

TEST(RtArrayLayout, StartsWithoutStorage) {
  NumberArray a;
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.dims, 0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
}

// --- dimensioning ----------------------------------------------------------------

struct ShapeCase {
  // The four sizes passed to dimension(), followed by the fields expected from them.
  std::int32_t a, b, c, d;
  std::int32_t count, capacity, dims, stride1, stride2, stride3;
};

// dims is the position of the last size that is not 0, so 0 x 5 has two dimensions and no
// elements. Each stride is the product of the sizes so far, with later sizes below 1 taken as 1,
// and strides beyond dims stay 0. For 2 x 3 x 4 that makes 2, 6 and 24, and a capacity of (24 / 8
// + 1) * 8 = 32.
TEST(Dimension, ShapesAndCapacities) {
  const ShapeCase cases[] = {
      {10, 0, 0, 0, 10, 16, 1, 10, 0, 0},
      {3, 4, 0, 0, 12, 16, 2, 3, 12, 0},
      {0, 5, 0, 0, 0, 8, 2, 0, 0, 0},
      {8, 0, 0, 0, 8, 16, 1, 8, 0, 0},
      {7, 0, 0, 0, 7, 8, 1, 7, 0, 0},
      {0, 0, 0, 0, 0, 8, 0, 0, 0, 0},
      {-3, 0, 0, 0, 0, 8, 0, 0, 0, 0},
      {2, 3, 4, 0, 24, 32, 3, 2, 6, 24},
      {2, 3, 4, 5, 120, 128, 4, 2, 6, 24},
      {3, -2, 0, 0, 3, 8, 2, 3, 3, 0},    // a negative size counts as 1 for the storage
      {3, 0, 5, 0, 15, 16, 3, 3, 3, 15},  // an unused middle size does not fold the third onto itself
      {0, 0, 0, 2, 0, 8, 4, 0, 0, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " x " << c.b << " x " << c.c << " x " << c.d);
    NumberArray a;
    EXPECT_EQ(dimension(a, c.a, c.b, c.c, c.d), c.count);
    EXPECT_NE(a.data, nullptr);
    EXPECT_EQ(a.count, c.count);
    EXPECT_EQ(a.capacity, c.capacity);
    EXPECT_EQ(a.dims, c.dims);
    // Only the first size is raised to 0 when negative; the other three are stored as given, which
    // the index rule relies on to refuse them.
    EXPECT_EQ(a.size1, c.a > 0 ? c.a : 0);
    EXPECT_EQ(a.size2, c.b);
    EXPECT_EQ(a.size3, c.c);
    EXPECT_EQ(a.size4, c.d);
    EXPECT_EQ(a.stride1, c.stride1);
    EXPECT_EQ(a.stride2, c.stride2);
    EXPECT_EQ(a.stride3, c.stride3);
  }
}

TEST(Dimension, ReusesStorageThatFitsAndZeroesIt) {
  NumberArray a;
  dimension(a, 100);
  EXPECT_EQ(a.capacity, 104);
  for (int i = 0; i < 100; ++i) element(a, i) = i + 1;
  double* storage = a.data;

  // Shrinking keeps the block but not the values: the 50 elements must read 0, not the 1 to 50
  // written above.
  EXPECT_EQ(dimension(a, 50), 50);
  EXPECT_EQ(a.data, storage);
  EXPECT_EQ(a.capacity, 104);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(element(a, i), 0.0) << i;

  // 13 * 8 = 104 fills the block completely. The spare step is added only for new storage, where
  // 104 elements would get 112.
  EXPECT_EQ(dimension(a, 13, 8), 104);  // exactly the capacity still fits
  EXPECT_EQ(a.data, storage);

  dimension(a, 105);
  EXPECT_EQ(a.capacity, 112);  // (105 / 8 + 1) * 8

  dimension(a, 0);  // a first size of 0 always makes new storage for 8
  EXPECT_EQ(a.capacity, 8);
  EXPECT_EQ(a.count, 0);
}

TEST(Dimension, IntegersFollowTheSameRule) {
  IntArray a;
  EXPECT_EQ(dimension(a, 10, 2), 20);
  EXPECT_EQ(a.capacity, 24);
  // The first dimension has 10 elements, so (9, 1) lies at 9 + 1 * 10 = 19, the last of the 20.
  element(a, 9, 1) = -7;
  EXPECT_EQ(a.data[19], -7);
}

TEST(Dimension, ExactRoutinesAllocateTheCount) {
  RtArray<std::int64_t> wide;
  // Here the capacity is the count itself, without rounding up to a multiple of 8, so one element
  // more than 10 already needs a new block.
  EXPECT_EQ(dimension_exact(wide, 10), 10);
  EXPECT_EQ(wide.capacity, 10);
  std::int64_t* storage = wide.data;
  dimension_exact(wide, 5, 2);  // fits: reused
  EXPECT_EQ(wide.data, storage);
  EXPECT_EQ(wide.capacity, 10);
  dimension_exact(wide, 11);
  EXPECT_EQ(wide.capacity, 11);

  RtArray<float> narrow;
  EXPECT_EQ(dimension_exact(narrow, 3, 3), 9);
  EXPECT_EQ(narrow.capacity, 9);
  EXPECT_EQ(element(narrow, 2, 2), 0.0f);
}

TEST(Dimension, StorageBeyondTheLimitIsError7) {
  struct Case {
    std::int32_t a, b, c, d;
  };
  // The first case needs 266338312 * 8 = 2130706496 bytes, still below 2^31, so the refusal comes
  // before a signed 32-bit byte count would overflow. The other two are refused only if the
  // product is formed in more than 32 bits.
  const Case cases[] = {
      {266338304, 0, 0, 0},         // capacity 266 338 312 8-byte elements
      {100000, 100000, 100000, 0},  // the product does not wrap into a small count
      {65536, 65536, 0, 0},         // 2^32: exactly a wrap to 0 in 32 bits
  };
  for (const Case& c : cases) {
    NumberArray a;
    // Gives the array storage first, so the null data pointer checked below shows that a failed
    // dimension() also gives up the old block.
    dimension(a, 4);
    EndUnderWay end;
    std::int32_t count = -1;
    Reported reported = end.run([&] { count = dimension(a, c.a, c.b, c.c, c.d); });
    EXPECT_EQ(reported.error_code, 7);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(a.data, nullptr);  // left without storage: every access fails
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);
    // index_of clears the error state on its way out, which is harmless here because reported
    // already holds its own copy of the code.
    EXPECT_EQ(index_of(a, 0), -1);
  }
  IntArray ints;
  EndUnderWay end;
  EXPECT_EQ(end.run([&] { dimension(ints, 532676608); }).error_code, 7);  // capacity 532 676 616
}

// --- the index rule ----------------------------------------------------------------

TEST(IndexRule, OneDimensionOfTen) {
  NumberArray a;
  dimension(a, 10);
  struct Case {
    std::int32_t i;
    std::ptrdiff_t index;
  };
  // A negative index has the size added once: -1 becomes 9 and -10 becomes 0, while -11 becomes -1
  // and is refused. The two extreme values check that this arithmetic does not wrap into the valid
  // range.
  const Case cases[] = {{0, 0},   {9, 9},    {-1, 9},         {-10, 0},
                        {10, -1}, {-11, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
  for (const Case& c : cases) EXPECT_EQ(index_of(a, c.i), c.index) << c.i;
}

TEST(IndexRule, ThreeByFour) {
  NumberArray a;
  dimension(a, 3, 4);
  struct Case {
    std::int32_t i, j;
    std::ptrdiff_t index;
  };
  // Only the first index may count from the end: (-3, 1) becomes (0, 1) and lies at 0 + 1 * 3 = 3,
  // but (0, -1) is refused.
  const Case cases[] = {{2, 3, 11}, {0, 0, 0},  {-1, 0, 2},  {-3, 1, 3},
                        {0, 4, -1}, {3, 0, -1}, {0, -1, -1}, {-4, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(index_of(a, c.i, c.j), c.index) << c.i << ", " << c.j;
  EXPECT_EQ(index_of(a, 2, 3, 0), 11);  // unused trailing dimensions take index 0
  EXPECT_EQ(index_of(a, 2, 3, 0, 0), 11);
  EXPECT_EQ(index_of(a, 2, 3, 1), -1);
  EXPECT_EQ(index_of(a, 2), 2);  // one index reaches the first dimension only
  EXPECT_EQ(index_of(a, 3), -1);
  // Storage index 11 exists, yet a single index is checked against size1, which is 3, and not
  // against the count of 12.
  EXPECT_EQ(index_of(a, 11), -1);
}

TEST(IndexRule, ZeroByFiveHasNoValidIndex) {
  NumberArray a;
  // There is storage for 8 elements here, so the refusals come from the zero size and not from a
  // missing block; -1 + 0 stays negative.
  dimension(a, 0, 5);
  EXPECT_EQ(index_of(a, 0), -1);
  EXPECT_EQ(index_of(a, -1), -1);
  EXPECT_EQ(index_of(a, 0, 0), -1);
  EXPECT_EQ(index_of(a, 0, 4), -1);
}

TEST(IndexRule, OneDimensionAccessedWithMoreIndices) {
  IntArray a;
  dimension(a, 4);
  // Dimensions the array does not have accept index 0 and nothing else, so extra zeros do not
  // change the result.
  EXPECT_EQ(index_of(a, 3, 0), 3);
  EXPECT_EQ(index_of(a, -1, 0), 3);
  EXPECT_EQ(index_of(a, 3, 1), -1);
  EXPECT_EQ(index_of(a, 1, 0, 0), 1);
  EXPECT_EQ(index_of(a, 1, 0, 0, 0), 1);
  EXPECT_EQ(index_of(a, 1, 0, 0, 1), -1);
}

TEST(IndexRule, NegativeSizesMakeTheirDimensionInvalid) {
  NumberArray a;
  dimension(a, 3, -2);
  EXPECT_EQ(index_of(a, 2), 2);  // one index does not look at size2
  EXPECT_EQ(index_of(a, 0, 0), -1);
  // -2 equals the stored size2, but a second index is never counted from the end, and a negative
  // size has no valid index.
  EXPECT_EQ(index_of(a, 0, -2), -1);

  dimension(a, 3, 4, -1);
  EXPECT_EQ(index_of(a, 2), 2);
  EXPECT_EQ(index_of(a, 0, 0), -1);  // two indices fail on a negative size3 ...
  EXPECT_EQ(index_of(a, 0, 0, 0), -1);

  dimension(a, 3, 4, 0, -1);
  EXPECT_EQ(index_of(a, 0, 0), -1);  // ... or size4
  EXPECT_EQ(index_of(a, 0, 0, 0, 0), -1);
}

TEST(IndexRule, ThreeAndFourIndicesFirstIndexFastest) {
  NumberArray a;
  dimension(a, 2, 3, 4, 5);
  EXPECT_EQ(index_of(a, 1, 2, 3, 4), 1 + 2 * 2 + 3 * 6 + 4 * 24);
  // The last element of 120: -1 becomes 1, and 1 + 4 + 18 + 96 = 119.
  EXPECT_EQ(index_of(a, -1, 2, 3, 4), 119);
  EXPECT_EQ(index_of(a, 1, 2, 3, 5), -1);
  EXPECT_EQ(index_of(a, 1, 2, 4, 0), -1);
  EXPECT_EQ(index_of(a, 1, 2, 3), 1 + 4 + 18);

  dimension(a, 3, 0, 5);  // the third dimension has its own elements
  // The unused second size leaves stride2 at 3, so the index is 1 + 0 * 3 + 4 * 3 = 13. The middle
  // index may only be 0, which is why (1, 1, 4) is refused.
  EXPECT_EQ(index_of(a, 1, 0, 4), 13);
  EXPECT_EQ(index_of(a, 1, 1, 4), -1);
}

TEST(IndexRule, NoStorageFailsEveryAccess) {
  NumberArray a;
  // Without storage size1 is 0, so the index check refuses the access before the null data pointer
  // is used.
  EXPECT_EQ(index_of(a, 0), -1);
  StringArray s;
  EXPECT_EQ(index_of(s, 0), -1);
}

// --- the bounds report ---------------------------------------------------------------

TEST(BoundsReport, TextOnStandardErrorAndDebugger) {
  NumberArray a;
  dimension(a, 10);
  EndUnderWay end;
  Reported r = end.run([&] { element(a, 12); });
  EXPECT_EQ(r.error_code, 9);
  EXPECT_EQ(r.err, "bounds: [  10]\naccess: [  12]\n");
  // The debugger gets each line as a separate message with TX in front; standard error carries the
  // same text without it.
  ASSERT_EQ(r.debugger.size(), 2u);
  EXPECT_EQ(r.debugger[0], "TXbounds: [  10]\n");
  EXPECT_EQ(r.debugger[1], "TXaccess: [  12]\n");

  // The report shows the index after the size was added: -11 + 10 = -1.
  r = end.run([&] { element(a, -11); });
  EXPECT_EQ(r.err, "bounds: [  10]\naccess: [  -1]\n");
}

TEST(BoundsReport, ShapesAndTimes) {
  NumberArray numbers;
  IntArray ints;
  EndUnderWay end;
  const std::string two = "bounds: [   3][   4]\naccess: [   0][   4]\n";

  dimension(numbers, 3, 4);
  EXPECT_EQ(end.run([&] { element(numbers, 0, 4); }).err, two + two + two);  // two indices: three times
  dimension(ints, 3, 4);
  EXPECT_EQ(end.run([&] { element(ints, 0, 4); }).err, two + two + two);
  // The access line has as many brackets as the shape line, whatever the call passed: one index is
  // filled up with 0, and the third index of the next call is left out.
  EXPECT_EQ(end.run([&] { element(ints, 12); }).err, "bounds: [   3][   4]\naccess: [  12][   0]\n");
  EXPECT_EQ(end.run([&] { element(ints, 0, 4, 0); }).err, two);

  dimension(numbers, 2, 3, 4, 5);
  EXPECT_EQ(end.run([&] { element(numbers, 1, 2, 3, 5); }).err,
            "bounds: [   2][   3][   4][   5]\naccess: [   1][   2][   3][   5]\n");
  dimension(numbers, 123456, 2);
  const std::string wide =
      "bounds: [123456][   2]\naccess: [   0][70000]\n";  // wider numbers take their room
  EXPECT_EQ(end.run([&] { element(numbers, 0, 70000); }).err, wide + wide + wide);

  dimension(numbers, 3, -2, 5);  // a size that is not > 0 ends the shape text
  EXPECT_EQ(end.run([&] { element(numbers, 0, 0, 0); }).err, "bounds: [   3]\naccess: [   0]\n");
}

TEST(BoundsReport, StringArraysShowTheFirstDimensionOnly) {
  StringArray s;
  replace_string_storage(s, 3, 2, 0, 0);
  EndUnderWay end;
  // The second index is the one out of range here, but the report shows only the first, and once
  // instead of three times.
  EXPECT_EQ(end.run([&] { element(s, 0, 2); }).err, "bounds: [   3]\naccess: [   0]\n");  // once
  EXPECT_EQ(end.run([&] { element(s, 5); }).err, "bounds: [   3]\naccess: [   5]\n");
}

TEST(BoundsReport, CanBeCalledDirectly) {
  NumberArray a;
  dimension(a, 5, 6);
  ::testing::internal::CaptureStderr();
  // Runs without EndUnderWay, so it counts on report_bounds only writing the text and not ending
  // the program. The indices are printed as passed.
  report_bounds(a, 7, 8);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "bounds: [   5][   6]\naccess: [   7][   8]\n");
}

// --- the dummy elements ----------------------------------------------------------------

TEST(DummyElement, ABadAccessDuringTheEndTouchesNothing) {
  NumberArray a;
  dimension(a, 2);
  StringArray s;
  replace_string_storage(s, 2, 0, 0, 0);
  EndUnderWay end;
  // The references taken inside lead to dummy elements, which each refused access clears again.
  // The checks after run() confirm that neither 42 nor "junk" reached the real arrays.
  end.run([&] {
    double& x = element(a, 5);
    EXPECT_EQ(x, 0.0);
    x = 42;                         // written by the operation that goes on
    EXPECT_EQ(element(a, 6), 0.0);  // the next one reads 0 again
    RtString& text = element(s, 9);
    EXPECT_TRUE(text.empty());
    text.assign_text("junk");
    EXPECT_TRUE(element(s, -3).empty());
  });
  EXPECT_EQ(element(a, 0), 0.0);
  EXPECT_EQ(element(a, 1), 0.0);
  EXPECT_TRUE(element(s, 0).empty());
}

// --- copying and releasing -----------------------------------------------------------

TEST(CopyArray, TakesShapeAndElements) {
  NumberArray source;
  dimension(source, 3, 4);
  for (int n = 0; n < 12; ++n) source.data[n] = n * 0.5;
  NumberArray target;
  dimension(target, 100);
  // The target keeps its block of 104, since 12 elements fit; only the shape and the values come
  // from the source.
  copy_array(target, source);
  EXPECT_EQ(target.size1, 3);
  EXPECT_EQ(target.size2, 4);
  EXPECT_EQ(target.dims, 2);
  EXPECT_EQ(target.count, 12);
  EXPECT_EQ(target.capacity, 104);  // dimension reused the larger storage
  EXPECT_NE(target.data, source.data);
  for (int n = 0; n < 12; ++n) EXPECT_EQ(target.data[n], n * 0.5);

  NumberArray copy(source);  // the value's own copy goes the same way
  EXPECT_EQ(copy.count, 12);
  EXPECT_EQ(element(copy, 2, 3), 5.5);
  const NumberArray& same = copy;
  // Assigning an array to itself must keep the elements; releasing the target first would destroy
  // the source as well.
  copy = same;
  EXPECT_EQ(element(copy, 2, 3), 5.5);
}

TEST(CopyArray, KeepsNegativeSizes) {
  IntArray source;
  dimension(source, 4, -1);
  element(source, 3) = 9;
  IntArray target;
  // The size -1 is copied as it stands. Were it raised to 0, the copy would accept two-index
  // accesses that the source refuses.
  copy_array(target, source);
  EXPECT_EQ(target.size2, -1);
  EXPECT_EQ(target.count, 4);
  EXPECT_EQ(element(target, 3), 9);
}

TEST(CopyArray, StringsAreDuplicatedWithTheShape) {
  StringArray source;
  replace_string_storage(source, 2, 2, 0, 0);
  element(source, 1, 1).assign_text("last");
  element(source, 0).assign_text("first");
  StringArray target(source);
  EXPECT_EQ(target.dims, 2);
  EXPECT_EQ(target.capacity, 64);
  EXPECT_STREQ(element(target, 0).c_str(), "first");
  EXPECT_STREQ(element(target, 1, 1).c_str(), "last");
  // Different addresses mean that changing or releasing one array's text leaves the other's alone.
  EXPECT_NE(element(target, 0).c_str(), element(source, 0).c_str());  // own copies
}

TEST(ReleaseArray, LeavesEveryFieldZero) {
  NumberArray a;
  dimension(a, 3, 4, 5, 6);
  release_array(a);
  EXPECT_EQ(a.data, nullptr);
  // Or-ing the fields gives 0 only if all of them are 0, so one check covers the whole shape.
  EXPECT_EQ(a.stride1 | a.stride2 | a.stride3 | a.size1 | a.size2 | a.size3 | a.size4, 0);
  EXPECT_EQ(a.count | a.dims | a.capacity, 0);

  StringArray s;
  replace_string_storage(s, 70, 0, 0, 0);
  EXPECT_EQ(s.capacity, 128);
  element(s, 69).assign_text("a text that needs its own block");
  release_array(s);
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.capacity, 0);
}

TEST(RtArrayValue, MovingTakesTheStorage) {
  NumberArray a;
  dimension(a, 5);
  double* storage = a.data;
  NumberArray b(std::move(a));
  EXPECT_EQ(b.data, storage);
  EXPECT_EQ(b.count, 5);
  // The source must let go of the block, or both destructors would free the same storage.
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 0);
}

// --- string storage ------------------------------------------------------------------

TEST(StringStorage, MultiplesOf64WithASpareElement) {
  // The capacity is always larger than the count, so 64 elements take 128 and not 64; at least one
  // element stays spare.
  const std::int64_t cases[][2] = {{0, 64}, {1, 64}, {63, 64}, {64, 128}, {127, 128}, {128, 192}};
  for (const auto& c : cases) EXPECT_EQ(string_capacity(c[0]), c[1]) << c[0];
  StringArray s;
  ASSERT_TRUE(replace_string_storage(s, 63, 0, 0, 0));
  EXPECT_EQ(s.capacity, 64);
  EXPECT_EQ(s.count, 63);
  ASSERT_TRUE(replace_string_storage(s, 8, 8, 0, 0));
  EXPECT_EQ(s.capacity, 128);
  // Runs to the capacity and not to the count: the spare elements behind the 64 used ones must be
  // empty texts as well.
  for (std::int32_t n = 0; n < s.capacity; ++n) EXPECT_TRUE(s.data[n].empty());
}

TEST(StringStorage, StorageThatCannotBeHadIsError7) {
  StringArray s;
  replace_string_storage(s, 3, 0, 0, 0);
  EndUnderWay end;
  bool made = true;
  // 100000 * 100000 is 10^10 elements. The call returns false, and the storage for 3 texts that
  // was there before is gone too.
  Reported r = end.run([&] { made = replace_string_storage(s, 100000, 100000, 0, 0); });
  EXPECT_FALSE(made);
  EXPECT_EQ(r.error_code, 7);
  EXPECT_EQ(s.data, nullptr);
}

// The spare room behind a string block: what growth asks for, never less than
// the block, and near the element limit capped at the limit instead of
// dropped (which made every 64th append move the whole array there).
TEST(StringStorage, SpareRoomIsCappedAtTheLimitNotDropped) {
  const std::int64_t limit = detail::kMaxStringElements;
  const struct {
    std::int64_t size, wanted, room;
  } cases[] = {
      {128, 1024, 1024},
      {128, 64, 128},
      {128, 0, 128},
      {limit - 64, limit + 4096, limit},
      {limit - 64, limit, limit},
      {limit, limit + 1, limit},
  };
  // The result is the larger of size and wanted, cut at the limit: (128, 64) gives 128, and (limit
  // - 64, limit + 4096) gives limit.
  for (const auto& c : cases) {
    EXPECT_EQ(detail::string_room(c.size, c.wanted), c.room) << c.size << " " << c.wanted;
  }
}

}  // namespace
}  // namespace zbx
