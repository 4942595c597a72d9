#include "runtime/arrays/string_sort.h"

#include <cstddef>

namespace zbx {

namespace {

unsigned char fold_case(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The sort proper on positions first..last of items.
void sort_range(RtString* items, std::ptrdiff_t first, std::ptrdiff_t last, StringCompare compare) {
  auto before = [compare](const RtString& a, const RtString& b) { return compare(a, b) <= -1.0; };
  auto after = [compare](const RtString& a, const RtString& b) { return compare(a, b) >= 1.0; };
  while (first < last) {
    std::ptrdiff_t i = first;
    std::ptrdiff_t j = last;
    for (;;) {
      // The pivot is whatever text stands at last right now.
      while (before(items[i], items[last]) && i < last) ++i;
      while (after(items[j], items[last]) && j < last) ++j;
      if (i > j) break;
      items[i].swap(items[j]);
      --j;
      ++i;
      if (j < i) break;
    }
    // The two parts are disjoint, so sorting the smaller one first and the
    // larger one in this loop gives the same result with a stack depth of
    // log n, also for a folder that arrives already sorted.
    if (j - first < last - i) {
      if (first < j) sort_range(items, first, j, compare);
      first = i;
    } else {
      if (i < last) sort_range(items, i, last, compare);
      last = j;
    }
  }
}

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
  sort_range(first, 0, last - first, compare);
}

}  // namespace zbx
