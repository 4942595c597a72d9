// RtArray: the runtime's array value.
//
// Up to four dimensions sized at run time, one element kind per array: numbers
// (double), integers (std::int32_t) or strings (RtString). The first index
// varies fastest: element (i, j, k, l) is data[i + j*stride1 + k*stride2 +
// l*stride3]. Every access is tested against the current shape; a bad index
// writes the bounds report, raises error 9 and ends the runtime.
//
//   NumberArray grid;
//   dimension(grid, 3, 4);          // 3 x 4, all 0; capacity 16
//   element(grid, 2, 3) = 1.5;      // storage index 11
//   element(grid, -1, 0);           // the first index counts from the end: (2, 0)
//   element(grid, 0, 4);            // out of bounds: report, error 9, the end
//
// Numeric storage is plain zero-filled memory; string storage holds `capacity`
// constructed RtString values, all owned by the array and destroyed with it.
// Element references stay valid only until the next operation that changes
// the shape. Operations that keep contents while reshaping are in
// runtime/arrays/array_operations.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/text/rt_string.h"

// The bounds test is expected to pass; the failure path is kept out of the
// loop so that an access costs no more than the test (GCC and Clang).
//   ZBX_ARRAY_COLD          a failure path of its own, out of line
//   ZBX_ARRAY_COLD_INLINE   a failure path always inlined where it is taken (a call the
//                           compiler cannot see into would make it read the shape again
//                           after every element), placed apart
//   ZBX_ARRAY_READS_ONLY    see detail::plain_bounds_failure
//   ZBX_ARRAY_KEEP(x)       x counts as used, so a call giving it is never dropped
//   ZBX_ARRAY_OWN           the storage is reached through this pointer only (never
//                           the array's own fields): a store of an element does not
//                           make the compiler read the shape again
#if defined(__GNUC__) || defined(__clang__)
#define ZBX_ARRAY_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZBX_ARRAY_COLD __attribute__((noinline, cold))
#define ZBX_ARRAY_COLD_INLINE __attribute__((cold, always_inline))
#define ZBX_ARRAY_READS_ONLY __attribute__((pure, cold))
#define ZBX_ARRAY_KEEP(x) __asm__ volatile("" : : "r"(x))
#define ZBX_ARRAY_OWN __restrict
#else
#define ZBX_ARRAY_LIKELY(x) (x)
#define ZBX_ARRAY_COLD
#define ZBX_ARRAY_COLD_INLINE
#define ZBX_ARRAY_READS_ONLY
#define ZBX_ARRAY_KEEP(x) static_cast<void>(x)
#define ZBX_ARRAY_OWN
#endif

namespace zbx {

template <typename T>
struct RtArray;

template <typename T>
void copy_array(RtArray<T>& target, const RtArray<T>& source);
template <typename T>
void release_array(RtArray<T>& array) noexcept;
// The string kind: its elements are constructed values (see below).
void copy_array(RtArray<RtString>& target, const RtArray<RtString>& source);
// Destroys the strings, then frees the storage: the array is left without one.
void release_array(RtArray<RtString>& array) noexcept;

// --- the value -----------------------------------------------------------------

// The fields keep this order (code that applies the index rule inline reads them).
template <typename T>
struct RtArray {
  T* ZBX_ARRAY_OWN data = nullptr;  // element storage; null until first dimensioned; each array owns its own
  std::int32_t stride1 = 0;         // multiplier of the second index: size1
  std::int32_t stride2 = 0;         // of the third index: size1 x size2 with two or more dimensions, else 0
  std::int32_t stride3 = 0;         // of the fourth index: size1 x size2 x size3 with three or more, else 0
                                    // (in both, a size2 or size3 that is 0 or negative counts as 1)
  std::int32_t size1 = 0;           // elements along the first dimension; never negative
  std::int32_t size2 = 0;           // further sizes as given: 0 = unused, negative = no index valid
  std::int32_t size3 = 0;
  std::int32_t size4 = 0;
  std::int32_t count = 0;     // size1 x max(size2,1) x max(size3,1) x max(size4,1) <= capacity
  std::int32_t dims = 0;      // 0 to 4: the last non-zero size decides
  std::int32_t capacity = 0;  // elements the storage holds

  constexpr RtArray() noexcept = default;
  // A copy has the same shape and its own copy of the elements.
  RtArray(const RtArray& other) {
    if (other.data != nullptr) copy_array(*this, other);
  }
  // Takes the storage; other is left without storage.
  RtArray(RtArray&& other) noexcept { swap(other); }
  // Copies other's dimensions and elements (the string kind: copies of the values).
  RtArray& operator=(const RtArray& other) {
    if (this == &other) return *this;
    if (other.data == nullptr) {
      release_array(*this);
    } else {
      copy_array(*this, other);
    }
    return *this;
  }
  // Takes other's storage, releasing this one's; other is left without storage.
  RtArray& operator=(RtArray&& other) noexcept {
    if (this != &other) {
      release_array(*this);
      swap(other);
    }
    return *this;
  }
  ~RtArray() { release_array(*this); }

  // Exchanges the two arrays' storage and dimensions.
  void swap(RtArray& other) noexcept {
    std::swap(data, other.data);
    std::swap(stride1, other.stride1);
    std::swap(stride2, other.stride2);
    std::swap(stride3, other.stride3);
    std::swap(size1, other.size1);
    std::swap(size2, other.size2);
    std::swap(size3, other.size3);
    std::swap(size4, other.size4);
    std::swap(count, other.count);
    std::swap(dims, other.dims);
    std::swap(capacity, other.capacity);
  }
};

using NumberArray = RtArray<double>;     // 8-byte floating point
using IntArray = RtArray<std::int32_t>;  // 32-bit signed integers
using StringArray = RtArray<RtString>;   // texts

// --- the shape -------------------------------------------------------------------

// The size along dimension `which`, 1 to 4, as dimensioned: 0 for an unused
// dimension or any other `which` (a further size may be negative, see dimension).
//   dimension(grid, 3, 4);   dimension_size(grid, 1) -> 3, dimension_size(grid, 2) -> 4
template <typename T>
std::int32_t dimension_size(const RtArray<T>& array, int which) noexcept {
  switch (which) {
    case 1: return array.size1;
    case 2: return array.size2;
    case 3: return array.size3;
    case 4: return array.size4;
    default: return 0;
  }
}
// The number of dimensions, 0 to 4 (the last non-zero size decides).
template <typename T>
std::int32_t dimension_count(const RtArray<T>& array) noexcept {
  return array.dims;
}
// The number of elements the shape holds (3 x 4 -> 12).
template <typename T>
std::int32_t element_count(const RtArray<T>& array) noexcept {
  return array.count;
}

namespace detail {

// Kinds with plain zero-filled storage: the number and integer kinds, and the
// other 4- and 8-byte kinds that dimension_exact serves.
template <typename T>
constexpr bool is_plain_element = std::is_trivially_copyable<T>::value && (sizeof(T) == 4 || sizeof(T) == 8);

// The largest storage, in elements, for 8-byte and for 4-byte kinds.
constexpr std::int64_t kMaxElements8 = 266338304;
constexpr std::int64_t kMaxElements4 = 532676608;
// The largest string storage, in elements (the same byte budget as the numeric kinds).
constexpr std::int64_t kMaxStringElements = kMaxElements8 * 8 / static_cast<std::int64_t>(sizeof(RtString));

// A further size as it counts for the storage: unused or negative count as 1.
constexpr std::int64_t storage_extent(std::int32_t size) noexcept { return size > 0 ? size : 1; }

// Indices below this are valid along a further dimension: 1 for an unused
// dimension (only index 0), none for a negative size.
// Without a branch, so that a loop's tests of the indices it does not step
// are one condition, taken out of the loop as a whole.
constexpr std::uint32_t index_limit(std::int32_t size) noexcept {
  return (static_cast<std::uint32_t>(size) & (static_cast<std::uint32_t>(size < 0) - 1u)) |
         static_cast<std::uint32_t>(size == 0);
}

// Storage for n elements could not be had: error 7 and the end of the runtime.
// Comes back only when an end is already under way.
void storage_failure();

// The shape fields for sizes (size1, b, c, d) and count; storage untouched.
template <typename T>
void set_shape(RtArray<T>& array, std::int32_t size1, std::int32_t b, std::int32_t c, std::int32_t d,
               std::int32_t count) noexcept {
  array.size1 = size1;
  array.size2 = b;
  array.size3 = c;
  array.size4 = d;
  array.count = count;
  array.dims = d != 0 ? 4 : c != 0 ? 3 : b != 0 ? 2 : size1 > 0 ? 1 : 0;
  // Unused and negative sizes count as 1 here as they do for the storage, so
  // (3, 0, 5) does not fold its third dimension onto itself.
  array.stride1 = size1;
  array.stride2 = array.dims >= 2 ? static_cast<std::int32_t>(size1 * storage_extent(b)) : 0;
  array.stride3 =
      array.dims >= 3 ? static_cast<std::int32_t>(size1 * storage_extent(b) * storage_extent(c)) : 0;
}

// Shape (size1, ..., size4) and count of sizes (a, b, c, d); count as 64 bits,
// since the product of four 32-bit sizes can overflow.
inline std::int64_t element_count(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) noexcept {
  std::int64_t size1 = a > 0 ? a : 0;
  if (size1 == 0) return 0;
  std::int64_t limit = INT64_C(1) << 40;  // well above any storage limit; stops the product overflowing
  std::int64_t n = size1 * storage_extent(b);
  if (n > limit) return limit;
  n *= storage_extent(c);
  if (n > limit) return limit;
  n *= storage_extent(d);
  return n > limit ? limit : n;
}

template <typename T>
std::int32_t dimension_plain(RtArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c,
                             std::int32_t d, bool exact) {
  static_assert(is_plain_element<T>, "numeric storage holds 4- or 8-byte plain elements");
  std::int32_t size1 = a > 0 ? a : 0;
  std::int64_t count = element_count(a, b, c, d);
  if (count > array.capacity || a <= 0) {
    std::int64_t capacity = exact ? count : (count / 8 + 1) * 8;
    std::int64_t limit = sizeof(T) == 8 ? kMaxElements8 : kMaxElements4;
    std::free(array.data);
    array.data = nullptr;
    array.capacity = 0;
    void* block = capacity <= limit
                      ? std::calloc(static_cast<std::size_t>(capacity > 0 ? capacity : 1), sizeof(T))
                      : nullptr;
    if (block == nullptr) {
      set_shape(array, 0, 0, 0, 0, 0);
      storage_failure();
      return 0;  // an end was already under way: the array stays without storage
    }
    array.data = static_cast<T*>(block);
    array.capacity = static_cast<std::int32_t>(capacity);
  } else {
    std::memset(static_cast<void*>(array.data), 0, static_cast<std::size_t>(count) * sizeof(T));
  }
  set_shape(array, size1, b, c, d, static_cast<std::int32_t>(count));
  return array.count;
}

// Write the bounds report for a shape and an access; first_only keeps
// both texts to the first dimension (the form used for string arrays).
void report_shape_bounds(std::int32_t size1, std::int32_t size2, std::int32_t size3, std::int32_t size4,
                         std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, bool first_only);

// The bad-index path: the report `times` times, error 9, the end of the runtime.
// noexcept: a loop the failure can leave by an exception cannot be split at
// the array's end (see element); an exception here ends the process either way.
void fail_bounds(std::int32_t size1, std::int32_t size2, std::int32_t size3, std::int32_t size4,
                 std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l, bool first_only,
                 int times) noexcept;

// fail_bounds for the plain kinds; returns 0. Declared to the compiler as
// only reading memory, which holds wherever the program can go on from it:
// without an end under way it does not come back, and with one it changes
// only the error state (read through calls) and the trace and report output.
// So an access in a loop does not make the compiler read the array's fields
// again after every element: they stay in registers, and the test of an index
// that does not change in the loop leaves the loop. What it writes before the
// end still reaches memory first (it reads memory). ZBX_ARRAY_KEEP keeps the
// call even where the element read is unused.
ZBX_ARRAY_READS_ONLY int plain_bounds_failure(std::int32_t size1, std::int32_t size2, std::int32_t size3,
                                              std::int32_t size4, std::int32_t i, std::int32_t j,
                                              std::int32_t k, std::int32_t l, int times) noexcept;

// The element a bad access yields when the end is already under way: one
// shared value per kind, reset on every use so it always reads 0 or empty.
template <typename T>
T& dummy_element() {
  static T dummy{};
  dummy = T{};
  return dummy;
}

template <typename T>
ZBX_ARRAY_COLD T& string_bounds_failure(const RtArray<T>& a, std::int32_t i) noexcept {
  fail_bounds(a.size1, a.size2, a.size3, a.size4, i, 0, 0, 0, true, 1);
  return dummy_element<T>();
}

template <typename T>
inline ZBX_ARRAY_COLD_INLINE T& bounds_failure(const RtArray<T>& a, int indices, std::int32_t i,
                                               std::int32_t j, std::int32_t k, std::int32_t l) {
  if constexpr (is_plain_element<T>) {
    // The two-index access of the plain kinds writes its report three times.
    ZBX_ARRAY_KEEP(
        plain_bounds_failure(a.size1, a.size2, a.size3, a.size4, i, j, k, l, indices == 2 ? 3 : 1));
    return dummy_element<T>();  // a store the compiler sees: to the dummy, not the array
  } else {
    return string_bounds_failure(a, i);  // texts report the first dimension only, once
  }
}

}  // namespace detail

// --- dimensioning ----------------------------------------------------------------

// Give a number or integer array the shape a x b x c x d (unused trailing sizes
// 0) with every element 0; returns count. A first size <= 0 gives count 0.
// Storage is reused (only zeroed) when count fits the capacity and a > 0;
// otherwise it is replaced by storage for (count / 8 + 1) * 8 elements.
// Negative b, c or d are stored as given: they count as 1 for the storage and
// no index along that dimension is valid. Storage that cannot be had (also
// more than 266 338 304 8-byte or 532 676 608 4-byte elements) raises error 7
// and ends the runtime.
//   dimension(a, 10) -> 10, capacity 16      dimension(a, 0, 5) -> 0, dims 2
template <typename T>
std::int32_t dimension(RtArray<T>& array, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0,
                       std::int32_t d = 0) {
  static_assert(!std::is_same<T, RtString>::value,
                "string arrays take their storage from array_operations.h");
  return detail::dimension_plain(array, a, b, c, d, false);
}

// As dimension, for any 4- or 8-byte plain kind, but new storage holds exactly
// count elements (capacity = count).
template <typename T>
std::int32_t dimension_exact(RtArray<T>& array, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0,
                             std::int32_t d = 0) {
  return detail::dimension_plain(array, a, b, c, d, true);
}

// --- element access ----------------------------------------------------------------
//
// The index rule: a negative first index counts from the end (i + size1); no
// other index is adjusted. Valid when storage exists, 0 <= i < size1, and each
// further index given is >= 0 and below its size (only 0 when the size is 0).
// A two-index access to an array whose size3 or size4 is negative is invalid.
// A bad access reports, raises error 9 and ends the runtime; when an end is
// already under way it yields a shared element reading 0 or empty instead.

// The tests of the further indices are joined with & rather than &&: one
// branch, computed once before a loop that does not step them. The first
// index, the one a loop over storage steps, is tested on its own as a plain
// signed comparison: a loop over it whose end is known only at run time is
// then split at the array's end and vectorised like a loop over raw storage.
// Offsets are computed in ptrdiff_t, so a loop steps a pointer.

namespace detail {
// The storage offset of valid indices.
constexpr std::ptrdiff_t offset(std::int32_t i, std::int32_t j, std::int32_t stride) noexcept {
  return static_cast<std::ptrdiff_t>(i) + static_cast<std::ptrdiff_t>(j) * stride;
}
}  // namespace detail

template <typename T>
inline T& element(RtArray<T>& a, std::int32_t i) {
  if (i < 0) i += a.size1;
  if (ZBX_ARRAY_LIKELY(a.data != nullptr))
    if (ZBX_ARRAY_LIKELY(i >= 0 && i < a.size1)) return a.data[i];
  return detail::bounds_failure(a, 1, i, 0, 0, 0);
}

template <typename T>
inline T& element(RtArray<T>& a, std::int32_t i, std::int32_t j) {
  if (i < 0) i += a.size1;
  if (ZBX_ARRAY_LIKELY((a.data != nullptr) & (static_cast<std::uint32_t>(j) < detail::index_limit(a.size2)) &
                       ((a.size3 | a.size4) >= 0)))
    if (ZBX_ARRAY_LIKELY(i >= 0 && i < a.size1)) return a.data[detail::offset(i, j, a.stride1)];
  return detail::bounds_failure(a, 2, i, j, 0, 0);
}

template <typename T>
inline T& element(RtArray<T>& a, std::int32_t i, std::int32_t j, std::int32_t k) {
  if (i < 0) i += a.size1;
  if (ZBX_ARRAY_LIKELY((a.data != nullptr) & (static_cast<std::uint32_t>(j) < detail::index_limit(a.size2)) &
                       (static_cast<std::uint32_t>(k) < detail::index_limit(a.size3))))
    if (ZBX_ARRAY_LIKELY(i >= 0 && i < a.size1))
      return a.data[detail::offset(i, j, a.stride1) + static_cast<std::ptrdiff_t>(k) * a.stride2];
  return detail::bounds_failure(a, 3, i, j, k, 0);
}

template <typename T>
inline T& element(RtArray<T>& a, std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l) {
  if (i < 0) i += a.size1;
  if (ZBX_ARRAY_LIKELY((a.data != nullptr) & (static_cast<std::uint32_t>(j) < detail::index_limit(a.size2)) &
                       (static_cast<std::uint32_t>(k) < detail::index_limit(a.size3)) &
                       (static_cast<std::uint32_t>(l) < detail::index_limit(a.size4))))
    if (ZBX_ARRAY_LIKELY(i >= 0 && i < a.size1))
      return a.data[detail::offset(i, j, a.stride1) + static_cast<std::ptrdiff_t>(k) * a.stride2 +
                    static_cast<std::ptrdiff_t>(l) * a.stride3];
  return detail::bounds_failure(a, 4, i, j, k, l);
}

// --- the bounds report -------------------------------------------------------------

// Write two lines, "bounds: " + shape and "access: " + indices, to the debugger
// output and then to standard error. Each size and index is "[%4d]"; a further
// size appears only when it and every size before it are > 0, and its index
// with it. String arrays show only the first dimension.
//   size 10, index 12  ->  "bounds: [  10]\naccess: [  12]\n"
template <typename T>
void report_bounds(const RtArray<T>& array, std::int32_t i, std::int32_t j = 0, std::int32_t k = 0,
                   std::int32_t l = 0) {
  detail::report_shape_bounds(array.size1, array.size2, array.size3, array.size4, i, j, k, l,
                              std::is_same<T, RtString>::value);
}

// --- copying and releasing -------------------------------------------------------

// The target takes the source's shape (through dimension: all four sizes as
// they are) and a copy of its count elements in storage order. String arrays
// get string storage for count elements and copies of the texts.
template <typename T>
void copy_array(RtArray<T>& target, const RtArray<T>& source);

// Destroy the elements, free the storage, and leave every field 0.
template <typename T>
void release_array(RtArray<T>& array) noexcept {
  std::free(array.data);
  array.data = nullptr;
  detail::set_shape(array, 0, 0, 0, 0, 0);
  array.capacity = 0;
}

template <typename T>
void copy_array(RtArray<T>& target, const RtArray<T>& source) {
  if (&target == &source) return;
  detail::dimension_plain(target, source.size1, source.size2, source.size3, source.size4, false);
  if (target.data != nullptr && source.data != nullptr && target.count > 0)
    std::memcpy(static_cast<void*>(target.data), source.data,
                static_cast<std::size_t>(target.count) * sizeof(T));
}

// --- string storage ----------------------------------------------------------------

// Capacity of string storage for n elements: n rounded down to a multiple of
// 64, plus 64, so there is always a spare element (63 -> 64, 64 -> 128).
constexpr std::int64_t string_capacity(std::int64_t n) noexcept { return (n / 64) * 64 + 64; }

// Replace the array's storage by new string storage for the count of the shape
// (a, b, c, d), all texts empty, and give it that shape as dimension would.
// The old elements are destroyed. Storage that cannot be had: error 7 and the end of the runtime;
// the array is then left without storage and false comes back.
bool replace_string_storage(RtArray<RtString>& array, std::int32_t a, std::int32_t b, std::int32_t c,
                            std::int32_t d);

namespace detail {
// The room a string block of size texts keeps for wanted texts: at least
// size, and near the element limit capped there rather than dropped, so the
// last appends before the limit still grow in place.
constexpr std::int64_t string_room(std::int64_t size, std::int64_t wanted) noexcept {
  if (wanted > kMaxStringElements) wanted = kMaxStringElements;
  return wanted < size ? size : wanted;
}

// New string storage for string_capacity(n) empty texts, or null after error 7
// (and the end of the runtime, when it comes back). capacity receives its
// size. The block may reserve room for up to `room` elements (at least the
// capacity) behind the constructed ones, so that later growth by appending
// can construct more texts in place instead of moving every text.
RtString* new_string_storage(std::int64_t n, std::int32_t& capacity, std::int64_t room = 0);

// Replace a block by one for string_capacity(n) texts (room as above) whose
// first keep texts are moved over from the old block, which is freed.
// False, after error 7, with everything unchanged when it cannot be had.
bool move_to_new_string_storage(RtString* ZBX_ARRAY_OWN& data, std::int32_t& capacity, std::int32_t keep,
                                std::int64_t n, std::int64_t room);

// Construct texts in place up to new_capacity when the block has the room;
// false (nothing changed) otherwise.
bool extend_string_storage(RtString* data, std::int32_t& capacity, std::int64_t new_capacity) noexcept;

// Destroy the capacity texts of a block from new_string_storage and free it.
void free_string_storage(RtString* data, std::int32_t capacity) noexcept;

// Destroy data[0] and let data point at the next text, so that the texts
// move down by one without being moved, in constant time: the block then
// has one made text less at its end (texts beyond the array's count, which
// make_string_slot and make_every_string make again when they are needed).
// False (nothing changed) when there is no made text to drop.
bool drop_first_string(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity) noexcept;

// Make sure data[index] (index below capacity) is a made text, making the
// ones drop_first_string left unmade; when the block has no room behind for
// them, the texts move to a block with room for twice the capacity. False
// after error 7 when that block cannot be had.
bool make_string_slot(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity, std::int32_t index);
// The same for all capacity texts (before code that writes any of them).
bool make_every_string(RtString* ZBX_ARRAY_OWN& data, std::int32_t capacity);
}  // namespace detail

}  // namespace zbx
