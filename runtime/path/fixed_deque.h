// FixedDeque<T>: a fixed-capacity ring of elements, the planner's open list.
//
// Positions count from the front (head); the element at position i lives at
// ring slot (head + i) mod capacity, and tail is one past the last element.
// Because head equals tail both when the ring is empty and when it is full,
// an empty flag tells the two apart. Inserting and erasing move only the
// shorter side of the ring by one slot, so the cost is at most half the
// elements, and nothing is allocated after reset().
//
//   FixedDeque<Node*> open;
//   open.reset(4);
//   open.insert_at(0, a);     // [a]
//   open.insert_at(1, b);     // [a b]    appended at the back
//   open.insert_at(0, c);     // [c a b]  prepended: head moves back one slot
//   open.move(2, 0);          // [b c a]  only the elements between move
//   open.erase_at(1);         // [b a]
//   open.pop_back(&out);      // out == a, [b]
//
// T must be trivially copyable (elements are moved by memmove).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace zbx {

template <typename T>
class FixedDeque {
  static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

 public:
  FixedDeque() = default;
  virtual ~FixedDeque() = default;
  FixedDeque(const FixedDeque&) = delete;
  FixedDeque& operator=(const FixedDeque&) = delete;

  // --- storage -------------------------------------------------------------------

  // New storage for capacity elements, empty (head = tail = 0). Throws
  // std::bad_alloc when it cannot be had; the deque is then empty with capacity 0.
  void reset(std::uint32_t capacity) {
    items_.reset();
    capacity_ = 0;
    clear();
    if (capacity > 0) items_.reset(new T[capacity]);
    capacity_ = capacity;
  }

  // Empty the deque (head = tail = 0); the storage stays.
  void clear() noexcept {
    head_ = 0;
    tail_ = 0;
    empty_ = true;
  }

  // --- state ---------------------------------------------------------------------

  std::uint32_t capacity() const noexcept { return capacity_; }
  std::uint32_t head() const noexcept { return head_; }  // ring slot of the front element
  std::uint32_t tail() const noexcept { return tail_; }  // ring slot one past the back element
  bool empty() const noexcept { return empty_; }
  bool full() const noexcept { return !empty_ && head_ == tail_; }
  std::uint32_t size() const noexcept {
    if (empty_) return 0;
    return tail_ > head_ ? tail_ - head_ : capacity_ - head_ + tail_;
  }

  // The element at position i (0 = front); i must be below size().
  T& at(std::uint32_t i) noexcept { return items_[slot(i)]; }
  const T& at(std::uint32_t i) const noexcept { return items_[slot(i)]; }
  T& back() noexcept { return items_[(tail_ == 0 ? capacity_ : tail_) - 1]; }

  // --- changes -------------------------------------------------------------------

  // Put value at position i: i == size() appends at the back, 0 prepends at
  // the front (head moves back one slot); elsewhere the shorter side moves
  // one slot outwards. False, with nothing changed, when the deque is full
  // or i is beyond size().
  bool insert_at(std::uint32_t i, const T& value) noexcept {
    std::uint32_t n = size();
    if (i > n || n == capacity_) return false;
    if (i < n - i) {  // the front part is shorter: it moves one slot towards the front
      shift_front(i);
      head_ = head_ == 0 ? capacity_ - 1 : head_ - 1;
    } else {
      shift_back(i, n - i);
      tail_ = tail_ + 1 == capacity_ ? 0 : tail_ + 1;
    }
    items_[slot(i)] = value;
    empty_ = false;
    return true;
  }

  // Remove the element at position i: the shorter side moves one slot
  // inwards. False, with nothing changed, when i is not below size().
  bool erase_at(std::uint32_t i) noexcept {
    std::uint32_t n = size();
    if (i >= n) return false;
    if (i < n - 1 - i) {  // the front part is shorter: it moves one slot towards the back
      shift_back(0, i);
      head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    } else {
      shift_front_from(i + 1, n - 1 - i);
      tail_ = tail_ == 0 ? capacity_ - 1 : tail_ - 1;
    }
    empty_ = head_ == tail_;
    return true;
  }

  // Move the element at position from to position to, as erase_at(from) and
  // then insert_at(to, it) would, but only the elements between the two
  // places move, by one slot; head and tail stay. False, with nothing
  // changed, unless both positions are below size().
  bool move(std::uint32_t from, std::uint32_t to) noexcept {
    std::uint32_t n = size();
    if (from >= n || to >= n) return false;
    T value = items_[slot(from)];
    if (to > from) {
      shift_front_from(from + 1, to - from);
    } else if (to < from) {
      shift_back(to, from - to);
    }
    items_[slot(to)] = value;
    return true;
  }

  // Take the element at slot tail - 1 into *out. False when the deque is empty.
  bool pop_back(T* out) noexcept {
    if (empty_) return false;
    tail_ = tail_ == 0 ? capacity_ - 1 : tail_ - 1;
    *out = items_[tail_];
    empty_ = head_ == tail_;
    return true;
  }

 private:
  std::uint32_t slot(std::uint32_t i) const noexcept {
    std::uint32_t s = head_ + i;  // both below capacity_, which stays far below 2^31
    return s >= capacity_ ? s - capacity_ : s;
  }

  // Positions [from, from + count) move one slot towards the back, the last first.
  void shift_back(std::uint32_t from, std::uint32_t count) noexcept {
    std::uint32_t end = from + count;  // position one past the last element to move
    while (count > 0) {
      std::uint32_t src_last = slot(end - 1);
      std::uint32_t dst_last = src_last + 1 == capacity_ ? 0 : src_last + 1;
      std::uint32_t run = count;  // elements movable without either side wrapping
      if (run > src_last + 1) run = src_last + 1;
      if (run > dst_last + 1) run = dst_last + 1;
      std::memmove(&items_[dst_last + 1 - run], &items_[src_last + 1 - run], run * sizeof(T));
      end -= run;
      count -= run;
    }
  }

  // Positions [from, from + count) move one slot towards the front, the first first.
  void shift_front_from(std::uint32_t from, std::uint32_t count) noexcept {
    std::uint32_t k = from;
    std::uint32_t end = from + count;
    while (k < end) {
      std::uint32_t src = slot(k);
      std::uint32_t dst = src == 0 ? capacity_ - 1 : src - 1;
      std::uint32_t run = end - k;
      if (run > capacity_ - src) run = capacity_ - src;
      if (run > capacity_ - dst) run = capacity_ - dst;
      std::memmove(&items_[dst], &items_[src], run * sizeof(T));
      k += run;
    }
  }

  void shift_front(std::uint32_t count) noexcept { shift_front_from(0, count); }

  std::unique_ptr<T[]> items_;  // capacity_ ring slots
  std::uint32_t capacity_ = 0;  // ring slots
  std::uint32_t head_ = 0;      // slot of the front element
  std::uint32_t tail_ = 0;      // slot one past the back element
  bool empty_ = true;           // head_ == tail_ means empty rather than full
};

}  // namespace zbx
