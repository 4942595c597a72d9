#include "runtime/core/routine_table.h"

#include <cstring>

namespace zbx {

namespace {
const RoutineEntry* g_table = nullptr;  // constant-initialised: usable during static initialisation
}  // namespace

const RoutineEntry* set_routine_table(const RoutineEntry* table) noexcept {
  const RoutineEntry* previous = g_table;
  g_table = table;
  return previous;
}

const RoutineEntry* routine_table() noexcept { return g_table; }

Routine find_routine(const RtString& name) noexcept {
  if (g_table == nullptr) return nullptr;
  const std::size_t length = static_cast<std::size_t>(name.length());
  for (const RoutineEntry* entry = g_table; entry->routine != nullptr; ++entry) {
    if (entry->name == nullptr) continue;  // a nameless entry can never be asked for
    // Length first, then bytes: a name holding a zero byte must not match a
    // shorter table name.
    if (std::strlen(entry->name) == length && std::memcmp(entry->name, name.data(), length) == 0) {
      return entry->routine;
    }
  }
  return nullptr;
}

}  // namespace zbx
