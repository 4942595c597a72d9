/*
 * Manages the storage behind string arrays as raw blocks whose texts are constructed and destroyed
 * by hand. A header in front of the first text records the block's room, while the array's
 * capacity counts the texts constructed so far; memory between the two stays raw until growth
 * builds texts there. Copying and reshaping obtain the new block before the array's old one is
 * freed.
 */
#include "runtime/arrays/rt_array.h"

#include <new>

#include "runtime/core/error_state.h"

namespace zbx {

namespace detail {

void storage_failure() { raise_fatal(kErrorOutOfMemory); }

namespace {

// Room for this many elements is kept just before the texts of every block.
struct StringBlockHeader {
  std::int64_t room;
  std::int64_t unused;  // keeps the texts 16-byte aligned
};

// Valid only for a non-null pointer from allocate_string_block, since it steps back over the
// header placed there; callers test for null first.
StringBlockHeader* header_of(RtString* data) noexcept {
  return reinterpret_cast<StringBlockHeader*>(data) - 1;
}

}  // namespace

namespace {

// An unconstructed block with room for `room` texts (at least string_capacity(n));
// null after error 7. size receives string_capacity(n).
RtString* allocate_string_block(std::int64_t n, std::int64_t& room, std::int64_t& size) {
  size = string_capacity(n > 0 ? n : 0);
  room = string_room(size, room);
  void* block = nullptr;
  // A size over the limit leaves block null and so takes the same path as a failed allocation. The
  // limit also keeps every capacity within 32 bits.
  if (size <= kMaxStringElements)
    block = ::operator new(sizeof(StringBlockHeader) + static_cast<std::size_t>(room) * sizeof(RtString),
                           std::nothrow);
  if (block == nullptr) {
    storage_failure();
    return nullptr;
  }
  StringBlockHeader* header = static_cast<StringBlockHeader*>(block);
  header->room = room;
  return reinterpret_cast<RtString*>(header + 1);
}

}  // namespace

RtString* new_string_storage(std::int64_t n, std::int32_t& capacity, std::int64_t room) {
  std::int64_t size = 0;
  RtString* data = allocate_string_block(n, room, size);
  if (data == nullptr) return nullptr;
  for (std::int64_t k = 0; k < size; ++k) new (data + k) RtString();
  capacity = static_cast<std::int32_t>(size);
  return data;
}

// Needs keep to be no more than the old capacity. Asked for n = 512 with room 640, it constructs
// 576 texts and leaves space for 64 more, so the append that reaches 576 elements can extend in
// place.
bool move_to_new_string_storage(RtString* ZBX_ARRAY_OWN& data, std::int32_t& capacity, std::int32_t keep,
                                std::int64_t n, std::int64_t room) {
  std::int64_t size = 0;
  RtString* fresh = allocate_string_block(n, room, size);
  if (fresh == nullptr) return false;
  for (std::int32_t k = 0; k < keep; ++k) new (fresh + k) RtString(std::move(data[k]));
  for (std::int64_t k = keep; k < size; ++k) new (fresh + k) RtString();
  if (data != nullptr) {
    // The moved-from texts hold nothing, so only the rest need their destructors.
    for (std::int32_t k = keep; k < capacity; ++k) data[k].~RtString();
    ::operator delete(header_of(data));
  }
  data = fresh;
  capacity = static_cast<std::int32_t>(size);
  return true;
}

bool extend_string_storage(RtString* data, std::int32_t& capacity, std::int64_t new_capacity) noexcept {
  if (data == nullptr || new_capacity > header_of(data)->room) return false;
  // Starts at the old capacity because the texts below it are already alive. new_capacity must not
  // be lower than capacity, or the texts above it would never be destroyed.
  for (std::int64_t k = capacity; k < new_capacity; ++k) new (data + k) RtString();
  capacity = static_cast<std::int32_t>(new_capacity);
  return true;
}

void free_string_storage(RtString* data, std::int32_t capacity) noexcept {
  if (data == nullptr) return;
  for (std::int32_t k = 0; k < capacity; ++k) data[k].~RtString();  // every text of the capacity was made
  ::operator delete(header_of(data));
}

}  // namespace detail

void release_array(RtArray<RtString>& array) noexcept {
  // Must run before the fields are cleared, as it needs the old capacity to know how many texts to
  // destroy.
  detail::free_string_storage(array.data, array.capacity);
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
  detail::free_string_storage(array.data, array.capacity);
  array.data = block;
  array.capacity = capacity;
  // The count fits 32 bits here, because a larger one has already failed in new_string_storage.
  detail::set_shape(array, a > 0 ? a : 0, b, c, d, static_cast<std::int32_t>(count));
  return true;
}

// Builds the copy in a temporary, so target keeps its old texts until the swap. A source without
// storage has an all-zero shape and gives target 64 empty spare texts and a count of 0.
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
