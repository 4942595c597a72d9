#include "runtime/arrays/string_sort.h"

#include <cstddef>

namespace zbx {

namespace {

unsigned char fold_case(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// The sort is an introsort: quicksort on the median of three, insertion sort
// for short ranges, and heapsort for a range that has split badly too often,
// so it takes n log n comparisons whatever the input and a stack of log n.
// Every index is checked against its range, so a comparison that contradicts
// itself (a user's) yields some order but never reads outside the range.

struct Sorter {
  StringCompare compare;

  bool before(const RtString& a, const RtString& b) const { return compare(a, b) <= -1.0; }

  void insertion(RtString* items, std::ptrdiff_t n) const {
    for (std::ptrdiff_t i = 1; i < n; ++i)
      for (std::ptrdiff_t j = i; j > 0 && before(items[j], items[j - 1]); --j) items[j].swap(items[j - 1]);
  }

  void sift_down(RtString* items, std::ptrdiff_t root, std::ptrdiff_t n) const {
    for (;;) {
      std::ptrdiff_t child = 2 * root + 1;
      if (child >= n) return;
      if (child + 1 < n && before(items[child], items[child + 1])) ++child;
      if (!before(items[root], items[child])) return;
      items[root].swap(items[child]);
      root = child;
    }
  }

  void heapsort(RtString* items, std::ptrdiff_t n) const {
    for (std::ptrdiff_t root = n / 2; root-- > 0;) sift_down(items, root, n);
    for (std::ptrdiff_t end = n - 1; end > 0; --end) {
      items[0].swap(items[end]);
      sift_down(items, 0, end);
    }
  }

  // The median of the first, middle and last text moves to the front, where
  // it serves as the pivot; returns the pivot's final place. Texts before it
  // do not come after it, texts behind it do not come before it.
  std::ptrdiff_t partition(RtString* items, std::ptrdiff_t n) const {
    RtString& a = items[0];
    RtString& b = items[n / 2];
    RtString& c = items[n - 1];
    if (before(b, a)) a.swap(b);
    if (before(c, b)) {
      b.swap(c);
      if (before(b, a)) a.swap(b);
    }
    a.swap(b);  // the median to the front
    std::ptrdiff_t i = 0;
    std::ptrdiff_t j = n;
    for (;;) {
      do ++i;
      while (i < n && before(items[i], items[0]));
      do --j;
      while (j > 0 && before(items[0], items[j]));
      if (i >= j) break;
      items[i].swap(items[j]);
    }
    items[0].swap(items[j]);
    return j;
  }

  void sort(RtString* items, std::ptrdiff_t n, int depth) const {
    while (n > 16) {
      if (depth-- == 0) {
        heapsort(items, n);
        return;
      }
      const std::ptrdiff_t p = partition(items, n);
      // The smaller part first, the larger one in this loop: a stack of log n.
      if (p < n - p - 1) {
        sort(items, p, depth);
        items += p + 1;
        n -= p + 1;
      } else {
        sort(items + p + 1, n - p - 1, depth);
        n = p;
      }
    }
    insertion(items, n);
  }
};

}  // namespace

double compare_names_no_case(const RtString& a, const RtString& b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
  for (;; ++p, ++q) {
    int difference = fold_case(*p) - fold_case(*q);
    if (difference != 0 || *p == 0) return difference;
  }
}

void sort_strings(RtString* first, RtString* last, StringCompare compare) {
  if (first == nullptr || last == nullptr || last <= first) return;
  const std::ptrdiff_t n = last - first + 1;
  int depth = 0;
  for (std::ptrdiff_t m = n; m > 1; m /= 2) depth += 2;  // 2 log n splits before heapsort takes over
  Sorter{compare}.sort(first, n, depth);
}

}  // namespace zbx
