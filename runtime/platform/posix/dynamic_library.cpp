#include "runtime/platform/dynamic_library.h"

#include <dlfcn.h>

#include <cstring>

namespace zbx::platform {

namespace {

// A Windows library name ("User32.dll") names nothing of this system: asking
// the loader for it would only find a file planted under that name in a
// library folder, and run its constructors.
bool names_a_windows_library(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* end = name + n - 4;
  return end[0] == '.' && (end[1] | 0x20) == 'd' && (end[2] | 0x20) == 'l' && (end[3] | 0x20) == 'l';
}

LibraryHandle load(const char* name) {
  if (names_a_windows_library(name)) return nullptr;
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

LibraryFunction find(LibraryHandle library, const char* name) {
  // dlsym answers a data pointer; POSIX guarantees it converts to a function pointer.
  return reinterpret_cast<LibraryFunction>(dlsym(library, name));
}

void unload(LibraryHandle library) { dlclose(library); }

constexpr LibraryCalls kSystemCalls = {load, find, unload};
LibraryCalls calls = kSystemCalls;

}  // namespace

LibraryCalls& library_calls() noexcept { return calls; }

const LibraryCalls& system_library_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
