// The table of routines a program lets the runtime (and itself) call by name.
//
// A compiled program supplies one constant table through its definition
// record (program_entry.h); it ends with an entry whose routine is null. The
// build driver's table holds only that end entry.
//
//   void title_loop();
//   void game_loop();
//   constexpr zbx::RoutineEntry kRoutines[] = {
//       {title_loop, "ZBX_ON_LOOP"}, {game_loop, "GAME_LOOP"}, {nullptr, nullptr}};
#pragma once

#include "runtime/text/rt_string.h"

namespace zbx {

// A routine that may be called by name: no arguments, no result.
using Routine = void (*)();

// One row of a program's routine table: the routine and its name.
struct RoutineEntry {
  Routine routine;   // null ends the table
  const char* name;  // the exact name it is called by (case-sensitive)
};

// Make table the program's routine table (null: no routines). The table must
// stay valid for the rest of the run; the entry installs it before anything
// else runs. Returns the table it replaces.
const RoutineEntry* set_routine_table(const RoutineEntry* table) noexcept;

// The installed table; null when the program has none.
const RoutineEntry* routine_table() noexcept;

// The routine whose name has exactly the length and bytes of name, or null.
Routine find_routine(const RtString& name) noexcept;

}  // namespace zbx
