#include "runtime/arrays/array_operations.h"

#include <cstring>

#include "runtime/core/error_state.h"

namespace zbx {

namespace {

// Error 8: the operation needs a one-dimensional array.
bool refuse_more_dimensions(const RtArray<RtString>& array) {
  if (array.dims <= 1) return false;  // size2, size3 and size4 are all 0
  raise_fatal(kErrorNotOneDimension);
  return true;
}

// Make room for one more element at the end of a one-dimensional string
// array and return it; null when storage failed while an end was under way.
RtString* grow_by_one(RtArray<RtString>& array) {
  std::int64_t n = static_cast<std::int64_t>(array.size1) + 1;
  if (n < array.capacity) {  // strictly less: one element always stays spare
    if (!detail::make_string_slot(array.data, array.capacity, static_cast<std::int32_t>(n - 1)))
      return nullptr;
    detail::set_shape(array, static_cast<std::int32_t>(n), 0, 0, 0, static_cast<std::int32_t>(n));
    return &array.data[n - 1];
  }
  // The capacity follows the 64-element rule exactly. Behind it the block
  // keeps room for an eighth more (in whole 64-element steps), so a long run
  // of appends constructs new texts in place most of the time instead of
  // moving every text every 64 appends.
  std::int64_t capacity_needed = string_capacity(n);
  if (!detail::extend_string_storage(array.data, array.capacity, capacity_needed)) {
    std::int64_t room = capacity_needed + capacity_needed / 8 / 64 * 64;
    if (!detail::move_to_new_string_storage(array.data, array.capacity, array.size1, n, room)) return nullptr;
  }
  detail::set_shape(array, static_cast<std::int32_t>(n), 0, 0, 0, static_cast<std::int32_t>(n));
  return &array.data[n - 1];
}

// True when text is one of the array's elements (it could move or be overwritten).
bool is_element_of(const RtString& text, const RtArray<RtString>& array) {
  return array.data != nullptr && &text >= array.data && &text < array.data + array.capacity;
}

}  // namespace

void redimension_keep(RtArray<RtString>& array, std::int32_t a, std::int32_t b, std::int32_t c,
                      std::int32_t d) {
  if (a <= 0) {
    detail::set_shape(array, 0, 0, 0, 0, 0);
    return;
  }
  RtArray<RtString> fresh;
  if (!replace_string_storage(fresh, a, b, c, d)) return;  // an end was already under way
  // The old storage is released below, so its texts are moved rather than copied.
  detail::copy_common_elements(array, fresh, [](RtString* from, RtString* to, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) to[i].swap(from[i]);
  });
  array.swap(fresh);
}

RtString& append_string(RtArray<RtString>& array, const RtString& text) {
  if (refuse_more_dimensions(array)) return detail::dummy_element<RtString>();
  if (is_element_of(text, array)) {
    RtString copy(text);  // growth moves the elements
    return append_string(array, copy);
  }
  RtString* slot = grow_by_one(array);
  if (slot == nullptr) return detail::dummy_element<RtString>();
  slot->assign(text);
  return *slot;
}

void remove_first(RtArray<RtString>& array) {
  if (refuse_more_dimensions(array)) return;
  if (array.size1 < 1) {
    detail::bounds_failure(array, 1, 0, 0, 0, 0);
    return;
  }
  // In constant time (so draining an array costs time in proportion to its
  // texts); the exchanging below only if there is no made text to drop.
  if (!detail::drop_first_string(array.data, array.capacity)) {
    for (std::int32_t k = 1; k < array.size1; ++k) array.data[k - 1].swap(array.data[k]);
  }
  std::int32_t n = array.size1 - 1;
  detail::set_shape(array, n, 0, 0, 0, n);
}

std::int32_t split_text(const RtString& text, RtArray<RtString>& array, const char* delimiters,
                        bool skip_empty) {
  if (refuse_more_dimensions(array)) return 0;
  if (is_element_of(text, array)) {
    RtString copy(text);  // the pieces overwrite the elements
    return split_text(copy, array, delimiters, skip_empty);
  }
  detail::set_shape(array, 0, 0, 0, 0, 0);
  bool is_delimiter[256] = {};
  if (delimiters != nullptr)
    for (const char* p = delimiters; *p != 0; ++p) is_delimiter[static_cast<unsigned char>(*p)] = true;

  const char* bytes = text.data();
  // 64-bit positions: stepping past the last byte of a text of 2^31 - 1 bytes
  // must not wrap round.
  const std::int64_t length = text.length();
  std::int64_t pos = 0;
  while (pos < length) {
    if (skip_empty) {
      while (pos < length && is_delimiter[static_cast<unsigned char>(bytes[pos])]) ++pos;
      if (pos == length) break;
    }
    std::int64_t end = pos;
    while (end < length && !is_delimiter[static_cast<unsigned char>(bytes[end])]) ++end;
    RtString* slot = grow_by_one(array);
    if (slot == nullptr) break;
    slot->assign_bytes(bytes + pos, static_cast<std::int32_t>(end - pos));
    pos = end + 1;  // past the delimiter; a delimiter as the last byte ends the scan here
  }
  return array.size1;
}

}  // namespace zbx
