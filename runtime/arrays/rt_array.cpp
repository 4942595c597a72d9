#include "runtime/arrays/rt_array.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "runtime/core/error_state.h"

namespace zbx {

namespace detail {

void storage_failure() { raise_fatal(kErrorOutOfMemory); }

namespace {

// The 12 bytes just before the first text of every block: the room of the
// block (in slots, from its first one), how many slots lie before the first
// text, and how many of the capacity texts at the end are not made yet. At
// first they are the end of the block's header; once drop_first_string has
// moved the first text on, they are the end of the slot the last dropped
// text left. So a block holds capacity - missing made texts from data on.
struct Lead {
  std::int32_t room;
  std::int32_t skipped;
  std::int32_t missing;
};
static_assert(sizeof(RtString) >= sizeof(Lead), "a dropped slot holds the lead");
static_assert(kMaxStringElements * 2 + 64 <= INT32_MAX, "room fits the lead");

struct StringBlockHeader {
  std::int32_t unused;  // keeps the texts 16-byte aligned
  Lead lead;
};
static_assert(sizeof(StringBlockHeader) == 16, "the texts stay 16-byte aligned");

Lead lead_of(const RtString* data) noexcept {
  Lead lead;
  std::memcpy(&lead, reinterpret_cast<const char*>(data) - sizeof lead, sizeof lead);
  return lead;
}

void set_lead(RtString* data, Lead lead) noexcept {
  std::memcpy(reinterpret_cast<char*>(data) - sizeof lead, &lead, sizeof lead);
}

// What operator new gave for the block data lies in.
void* block_of(RtString* data) noexcept {
  return reinterpret_cast<StringBlockHeader*>(data - lead_of(data).skipped) - 1;
}

// An unconstructed block for room texts, or null.
RtString* raw_string_block(std::int64_t room) noexcept {
  void* block = ::operator new(sizeof(StringBlockHeader) + static_cast<std::size_t>(room) * sizeof(RtString),
                               std::nothrow);
  if (block == nullptr) return nullptr;
  StringBlockHeader* header = static_cast<StringBlockHeader*>(block);
  header->unused = 0;
  header->lead = Lead{static_cast<std::int32_t>(room), 0, 0};
  return reinterpret_cast<RtString*>(header + 1);
}

// Make the texts a block is missing: in place while its room allows, else in
// a block with room for twice the capacity, the made texts moved over. False
// after error 7 when that block cannot be had (nothing changed).
bool make_missing_strings(RtString*& data, std::int32_t capacity) {
  Lead lead = lead_of(data);
  if (lead.missing == 0) return true;
  const std::int32_t made = capacity - lead.missing;
  if (lead.skipped + std::int64_t{capacity} <= lead.room) {
    for (std::int32_t k = made; k < capacity; ++k) new (data + k) RtString();
    set_lead(data, Lead{lead.room, lead.skipped, 0});
    return true;
  }
  RtString* fresh = raw_string_block(std::int64_t{capacity} * 2 + 64);
  if (fresh == nullptr) {
    storage_failure();
    return false;
  }
  for (std::int32_t k = 0; k < made; ++k) {
    new (fresh + k) RtString(std::move(data[k]));
    data[k].~RtString();
  }
  for (std::int32_t k = made; k < capacity; ++k) new (fresh + k) RtString();
  ::operator delete(block_of(data));
  data = fresh;
  return true;
}

}  // namespace

namespace {

// An unconstructed block with room for `room` texts (at least string_capacity(n));
// null after error 7. size receives string_capacity(n).
RtString* allocate_string_block(std::int64_t n, std::int64_t& room, std::int64_t& size) {
  size = string_capacity(n > 0 ? n : 0);
  room = string_room(size, room);
  RtString* data = size <= kMaxStringElements ? raw_string_block(room) : nullptr;
  if (data == nullptr) storage_failure();
  return data;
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

bool move_to_new_string_storage(RtString* ZBX_ARRAY_OWN& data, std::int32_t& capacity, std::int32_t keep,
                                std::int64_t n, std::int64_t room) {
  std::int64_t size = 0;
  RtString* fresh = allocate_string_block(n, room, size);
  if (fresh == nullptr) return false;
  for (std::int32_t k = 0; k < keep; ++k) new (fresh + k) RtString(std::move(data[k]));
  for (std::int64_t k = keep; k < size; ++k) new (fresh + k) RtString();
  if (data != nullptr) {
    // The moved-from texts hold nothing, so only the rest need their destructors.
    const std::int32_t made = capacity - lead_of(data).missing;
    for (std::int32_t k = keep; k < made; ++k) data[k].~RtString();
    ::operator delete(block_of(data));
  }
  data = fresh;
  capacity = static_cast<std::int32_t>(size);
  return true;
}

bool extend_string_storage(RtString* data, std::int32_t& capacity, std::int64_t new_capacity) noexcept {
  if (data == nullptr) return false;
  Lead lead = lead_of(data);
  if (lead.skipped + new_capacity > lead.room) return false;
  for (std::int64_t k = capacity - lead.missing; k < new_capacity; ++k) new (data + k) RtString();
  set_lead(data, Lead{lead.room, lead.skipped, 0});
  capacity = static_cast<std::int32_t>(new_capacity);
  return true;
}

void free_string_storage(RtString* data, std::int32_t capacity) noexcept {
  if (data == nullptr) return;
  const std::int32_t made = capacity - lead_of(data).missing;
  for (std::int32_t k = 0; k < made; ++k) data[k].~RtString();
  ::operator delete(block_of(data));
}

bool drop_first_string(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity) noexcept {
  if (data == nullptr || capacity < 1) return false;
  Lead lead = lead_of(data);
  if (lead.missing >= capacity) return false;  // no made text to drop
  data[0].~RtString();
  set_lead(data + 1, Lead{lead.room, lead.skipped + 1, lead.missing + 1});  // in the slot it left
  data = data + 1;
  return true;
}

bool make_string_slot(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity, std::int32_t index) {
  if (data == nullptr || index >= capacity - lead_of(data).missing) {
    RtString* moved = data;
    if (moved == nullptr || !make_missing_strings(moved, capacity)) return false;
    data = moved;
  }
  return true;
}

bool make_every_string(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity) {
  if (data == nullptr) return true;
  RtString* moved = data;
  if (!make_missing_strings(moved, capacity)) return false;
  data = moved;
  return true;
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
