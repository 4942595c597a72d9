// The sort as it was before it became an introsort: a quicksort whose pivot
// is the element at last, compared by position, with j moving upward from
// last (so each pass splits off little and every input takes n^2 / 2
// comparisons). Kept so that tests can show the current sort puts every pair
// of names that compare unequal in the same order.
#pragma once

#include <cstddef>

#include "runtime/arrays/string_sort.h"

namespace zbx::reference {

inline void sort_range(RtString* items, std::ptrdiff_t first, std::ptrdiff_t last, StringCompare compare) {
  auto before = [compare](const RtString& a, const RtString& b) { return compare(a, b) <= -1.0; };
  auto after = [compare](const RtString& a, const RtString& b) { return compare(a, b) >= 1.0; };
  while (first < last) {
    std::ptrdiff_t i = first;
    std::ptrdiff_t j = last;
    for (;;) {
      while (before(items[i], items[last]) && i < last) ++i;
      while (after(items[j], items[last]) && j < last) ++j;
      if (i > j) break;
      items[i].swap(items[j]);
      --j;
      ++i;
      if (j < i) break;
    }
    if (j - first < last - i) {
      if (first < j) sort_range(items, first, j, compare);
      first = i;
    } else {
      if (i < last) sort_range(items, i, last, compare);
      last = j;
    }
  }
}

inline void sort_strings(RtString* first, RtString* last, StringCompare compare) {
  if (first == nullptr || last == nullptr || last <= first) return;
  sort_range(first, 0, last - first, compare);
}

}  // namespace zbx::reference
