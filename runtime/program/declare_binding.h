// Dynamic library binding: functions a program declares from system
// libraries (the DECLARE facility).
//
// Each declaration is a slot that receives the function's address. Programs
// register their declarations during static initialisation; start-up binds
// them all in one pass, loading each library once (the cache is keyed by the
// library name in lower case). A missing library or function never stops
// start-up and never touches the error state: it is reported to the debugger
// output and the trace log, and the slot stays null. Calling a null slot is
// the program's own responsibility.
//
//   zbx::DeclareFunction enable_mouse_in_pointer;  // cast to its real type to call
//   const int declared =
//       zbx::register_declare_entry("User32.dll", "EnableMouseInPointer", &enable_mouse_in_pointer);
//
// At process exit the loaded libraries are unloaded once each, in the order
// they were loaded.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"

namespace zbx {

// A declared function's address; null until bound (or when binding failed).
using DeclareFunction = platform::LibraryFunction;

// One registered declaration.
struct DeclareEntry {
  const char* library;    // as declared, for example "User32.dll"
  const char* function;   // the exported name, case-sensitive
  DeclareFunction* slot;  // receives the address
};

// Register a declaration: library and function are texts that stay valid for
// the whole run, slot the variable that receives the address. Sets the slot to
// null and returns the new number of entries. Safe during static initialisation.
int register_declare_entry(const char* library, const char* function, DeclareFunction* slot);

// The number of registered entries.
int declare_entry_count() noexcept;

// Bind every registered entry in registration order; called once by start-up.
// With no entries it does nothing, otherwise it first appends "Delay load DLLs\n"
// to the trace log.
void bind_declare_entries();

// Bind one entry: the library comes from the cache or is loaded under its name
// as declared; the function's address is stored in slot and returned. On
// failure returns null, leaves the slot null and reports one line, to the
// debugger output and to the trace log:
//   "DECLARE module not found: <library in lower case>\n"
//   "DECLARE entry not found: <function>\n"
DeclareFunction bind_declare_entry(const char* library, const char* function, DeclareFunction* slot);

// Unload every cached library once, in load order, and free the registration
// table and the cache. Runs by itself at process exit once a library is loaded;
// tests call it to start afresh.
void release_declare_bindings();

// The capacity the registration table and the cache grow to when needed
// entries no longer fit into capacity: 512 at first, then 128 * (needed / 128 + 1).
std::int32_t declare_table_capacity(std::int32_t needed, std::int32_t capacity) noexcept;

// The current capacity of the registration table (0 before the first entry).
std::int32_t declare_entries_capacity() noexcept;

}  // namespace zbx
