// Replaces one entry of a platform call table (files, sockets, clock, ...)
// for the life of a scope, so a test can make the system fail on demand:
//
//   ScopedCall full_disk(platform::file_calls(), &platform::FileCalls::write_bytes, &fail_write);
//
// Replacements are plain functions; a test that needs state keeps it in a
// static of its own. Guards nest and restore in reverse order.
#pragma once

namespace zbx::test {

template <class Table, class Fn>
class ScopedCall {
 public:
  ScopedCall(Table& table, Fn Table::*entry, Fn replacement)
      : table_(table), entry_(entry), saved_(table.*entry) {
    table.*entry = replacement;
  }
  ~ScopedCall() { table_.*entry_ = saved_; }

  ScopedCall(const ScopedCall&) = delete;
  ScopedCall& operator=(const ScopedCall&) = delete;

  // The entry that was in place before this guard (to forward to it).
  Fn saved() const { return saved_; }

 private:
  Table& table_;
  Fn Table::*entry_;
  Fn saved_;
};

}  // namespace zbx::test
