#include "runtime/program/declare_binding.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/debug_output.h"
#include "runtime/core/lifecycle_steps.h"
#include "runtime/platform/dynamic_library.h"
#include "runtime/platform/process_exit.h"
#include "runtime/program/trace_log.h"
#include "runtime/text/string_functions.h"

namespace zbx {

namespace {

// The libraries loaded so far: lower-case names and their handles, in load order.
struct LibraryCache {
  std::vector<RtString> keys;
  std::vector<platform::LibraryHandle> handles;
};

std::vector<DeclareEntry>* g_entries = nullptr;  // the registration table; created by the first entry
LibraryCache* g_cache = nullptr;                 // created with the first loaded library
bool g_release_registered = false;               // release_declare_bindings runs at process exit

// Grow by the table's rule before one more element is added.
template <class T>
void make_room_for_one(std::vector<T>& items) {
  std::int32_t count = static_cast<std::int32_t>(items.size());
  std::int32_t capacity = static_cast<std::int32_t>(items.capacity());
  if (count < capacity) return;
  items.reserve(static_cast<std::size_t>(declare_table_capacity(count + 1, capacity)));
}

void report(const char* prefix, const std::string& name) {
  std::string line = prefix + name + "\n";
  debug_output(line.c_str());
  append_error_log(line.c_str());
}

void release_now() { release_declare_bindings(); }

platform::LibraryHandle cached_library(const RtString& key) {
  if (g_cache == nullptr) return nullptr;
  for (std::size_t i = 0; i < g_cache->keys.size(); ++i) {
    const RtString& cached = g_cache->keys[i];
    if (cached.length() == key.length() &&
        std::char_traits<char>::compare(cached.data(), key.data(), static_cast<std::size_t>(key.length())) ==
            0) {
      return g_cache->handles[i];
    }
  }
  return nullptr;
}

// Registered at the first binding, after static initialisation, so it runs
// at exit before any static destructor.
void release_at_exit() {
  if (g_release_registered) return;
  g_release_registered = true;
  platform::at_process_exit(release_now);
}

void remember_library(const RtString& key, platform::LibraryHandle handle) {
  if (g_cache == nullptr) g_cache = new LibraryCache;
  make_room_for_one(g_cache->keys);
  make_room_for_one(g_cache->handles);
  g_cache->keys.push_back(key);
  g_cache->handles.push_back(handle);
  release_at_exit();
}

}  // namespace

std::int32_t declare_table_capacity(std::int32_t needed, std::int32_t capacity) noexcept {
  if (capacity == 0 && needed <= 512) return 512;
  return 128 * (needed / 128 + 1);
}

int register_declare_entry(const char* library, const char* function, DeclareFunction* slot) {
  if (slot != nullptr) *slot = nullptr;
  // A pointer, not a vector object: registration runs during static
  // initialisation, perhaps before this file's own statics are constructed.
  if (g_entries == nullptr) g_entries = new std::vector<DeclareEntry>;
  make_room_for_one(*g_entries);
  g_entries->push_back(DeclareEntry{library, function, slot});
  // Start-up binds them; a program that declares none links no binding.
  set_lifecycle_step(LifecycleStep::bind_declares, bind_declare_entries);
  return static_cast<int>(g_entries->size());
}

int declare_entry_count() noexcept { return g_entries == nullptr ? 0 : static_cast<int>(g_entries->size()); }

std::int32_t declare_entries_capacity() noexcept {
  return g_entries == nullptr ? 0 : static_cast<std::int32_t>(g_entries->capacity());
}

void bind_declare_entries() {
  if (g_entries == nullptr || g_entries->empty()) return;
  release_at_exit();
  append_error_log("Delay load DLLs\n");
  // By index: a bound function could, in principle, register more entries.
  for (std::size_t i = 0; i < g_entries->size(); ++i) {
    DeclareEntry entry = (*g_entries)[i];
    bind_declare_entry(entry.library, entry.function, entry.slot);
  }
}

DeclareFunction bind_declare_entry(const char* library, const char* function, DeclareFunction* slot) {
  if (slot != nullptr) *slot = nullptr;  // a failed binding never leaves an old address behind
  RtString key;
  lower_copy(key, RtString(library));
  platform::LibraryCalls& calls = platform::library_calls();
  platform::LibraryHandle handle = cached_library(key);
  if (handle == nullptr) {
    // An empty name would mean "this program" to dlopen: never a declared library.
    handle = key.empty() ? nullptr : calls.load(library);
    if (handle == nullptr) {
      report("DECLARE module not found: ", std::string(key.c_str()));
      return nullptr;
    }
    remember_library(key, handle);
  }
  DeclareFunction address = function != nullptr && *function != '\0' ? calls.find(handle, function) : nullptr;
  if (slot != nullptr) *slot = address;
  if (address == nullptr) {
    report("DECLARE entry not found: ", std::string(function != nullptr ? function : ""));
  }
  return address;
}

void release_declare_bindings() {
  if (g_cache != nullptr) {
    platform::LibraryCalls& calls = platform::library_calls();
    for (platform::LibraryHandle handle : g_cache->handles) calls.unload(handle);
    delete g_cache;
    g_cache = nullptr;
  }
  delete g_entries;
  g_entries = nullptr;
}

}  // namespace zbx
