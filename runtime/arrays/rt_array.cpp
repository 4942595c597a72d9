#include "runtime/arrays/rt_array.h"

#include <new>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_lifecycle.h"

namespace zbx {

namespace detail {

void storage_failure() {
  raise_error(7);
  runtime_end();
}

RtString* new_string_storage(std::int64_t n, std::int32_t& capacity) {
  std::int64_t size = string_capacity(n > 0 ? n : 0);
  RtString* block = size <= kMaxStringElements ? new (std::nothrow) RtString[static_cast<std::size_t>(size)]
                                               : nullptr;
  if (block == nullptr) {
    storage_failure();
    return nullptr;
  }
  capacity = static_cast<std::int32_t>(size);
  return block;
}

}  // namespace detail

void release_array(RtArray<RtString>& array) noexcept {
  delete[] array.data;  // all capacity texts were constructed with the block
  array.data = nullptr;
  detail::set_shape(array, 0, 0, 0, 0, 0);
  array.capacity = 0;
}

bool replace_string_storage(RtArray<RtString>& array, std::int32_t a, std::int32_t b, std::int32_t c,
                            std::int32_t d) {
  std::int64_t count = detail::element_count(a, b, c, d);
  std::int32_t capacity = 0;
  RtString* block = detail::new_string_storage(count, capacity);
  if (block == nullptr) {
    release_array(array);
    return false;
  }
  delete[] array.data;
  array.data = block;
  array.capacity = capacity;
  detail::set_shape(array, a > 0 ? a : 0, b, c, d, static_cast<std::int32_t>(count));
  return true;
}

void copy_array(RtArray<RtString>& target, const RtArray<RtString>& source) {
  if (&target == &source) return;
  RtArray<RtString> copy;
  if (!replace_string_storage(copy, source.size1, source.size2, source.size3, source.size4)) {
    release_array(target);
    return;
  }
  if (source.data != nullptr) {
    for (std::int32_t n = 0; n < copy.count; ++n) copy.data[n].assign(source.data[n]);
  }
  target.swap(copy);  // the old storage goes with copy
}

}  // namespace zbx
