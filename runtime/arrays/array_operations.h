// Operations that change an existing RtArray while keeping what it holds:
// re-dimensioning with contents kept, filling from a list, appending and
// removing strings, splitting a text into strings. Sorting a range of strings
// is sort_strings in runtime/arrays/string_sort.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace zbx {

namespace detail {

// Hand every element whose indices lie inside both shapes from `from` to `to`
// by copy(from_row, to_row, n), one run of the first dimension at a time. A further dimension whose smaller
// size is 0 or less takes only index 0; the first takes nothing then.
template <typename T, typename Copy>
void copy_common_elements(RtArray<T>& from, RtArray<T>& to, Copy copy) {
  if (from.data == nullptr || to.data == nullptr) return;
  std::int32_t n1 = std::min(from.size1, to.size1);
  if (n1 <= 0) return;
  auto common = [](std::int32_t a, std::int32_t b) { return std::max(std::min(a, b), 1); };
  std::int32_t n2 = common(from.size2, to.size2);
  std::int32_t n3 = common(from.size3, to.size3);
  std::int32_t n4 = common(from.size4, to.size4);
  for (std::int32_t l = 0; l < n4; ++l)
    for (std::int32_t k = 0; k < n3; ++k)
      for (std::int32_t j = 0; j < n2; ++j) {
        T* source = from.data + j * from.stride1 + k * from.stride2 + l * from.stride3;
        T* target = to.data + j * to.stride1 + k * to.stride2 + l * to.stride3;
        copy(source, target, n1);
      }
}

}  // namespace detail

// --- re-dimensioning with contents kept -------------------------------------------

// New shape a x b x c x d keeping every element whose indices lie inside both
// the old and the new shape; the rest are 0. a <= 0 only empties the shape
// (every size, stride, count and dims 0): storage and elements stay, and a
// later re-dimension gives zero elements, not the old ones. Otherwise new
// storage is built (as dimension builds it) and the old storage released.
//   3 x 2 -> 2 x 3 keeps (0..1, 0..1)     5 -> 5 x 2 keeps each i as (i, 0)
template <typename T>
void redimension_keep(RtArray<T>& array, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0,
                      std::int32_t d = 0) {
  if (a <= 0) {
    detail::set_shape(array, 0, 0, 0, 0, 0);
    return;
  }
  RtArray<T> fresh;
  detail::dimension_plain(fresh, a, b, c, d, false);
  if (fresh.data == nullptr) return;  // storage failed while an end was under way
  detail::copy_common_elements(array, fresh,
                               [](T* from, T* to, std::int32_t n) { std::copy(from, from + n, to); });
  array.swap(fresh);  // the old storage goes with fresh
}

// The string kind: new string storage (capacity rule of string storage) of
// empty texts, the kept texts moved over, the old storage destroyed.
void redimension_keep(RtArray<RtString>& array, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0,
                      std::int32_t d = 0);

// --- filling -----------------------------------------------------------------------

// One dimension of n elements with element i = values[i] (values must hold n).
template <typename T>
void fill_array(RtArray<T>& array, std::int32_t n, const T* values) {
  dimension(array, n);
  for (std::int32_t i = 0; i < n && i < array.size1; ++i) element(array, i) = values[i];
}

// --- one-dimensional string arrays ---------------------------------------------

// Append a copy of text as a new last element and return that element. While
// size1 + 1 is below the capacity the storage is reused; otherwise new string
// storage for size1 + 1 elements takes the texts over (so there is always a
// spare element: the 64th append moves to storage for 128). An array with
// more than one dimension raises error 8 and ends the runtime; storage that
// cannot be had raises error 7 and ends it. text may be an element of array.
RtString& append_string(RtArray<RtString>& array, const RtString& text);

// Remove element 0, moving the others down by one. An empty array fails the
// index rule (bounds report, error 9, the end of the runtime); an array with
// more than one dimension raises error 8 and ends the runtime.
void remove_first(RtArray<RtString>& array);

// Replace the array's contents by the pieces of text between delimiters (any
// byte of the C text delimiters; none when it is empty or null). With
// skip_empty clear every delimiter ends a piece, also an empty one; with it
// set, runs of delimiters are skipped and no piece is empty. A delimiter as
// the last byte adds no empty last piece. Storage is kept while it fits.
// Returns the number of elements. An array with more than one dimension
// raises error 8 and ends the runtime.
//   "a,,b" -> a, "", b (clear) or a, b (set)     "," -> "" (clear) or nothing (set)
std::int32_t split_text(const RtString& text, RtArray<RtString>& array, const char* delimiters,
                        bool skip_empty);

}  // namespace zbx
