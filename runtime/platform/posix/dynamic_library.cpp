#include "runtime/platform/dynamic_library.h"

#include <dlfcn.h>

namespace zbx::platform {

namespace {

LibraryHandle load(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

LibraryFunction find(LibraryHandle library, const char* name) {
  // dlsym answers a data pointer; POSIX guarantees it converts to a function pointer.
  return reinterpret_cast<LibraryFunction>(dlsym(library, name));
}

void unload(LibraryHandle library) { dlclose(library); }

}  // namespace

LibraryCalls system_library_calls() noexcept { return LibraryCalls{load, find, unload}; }

LibraryCalls& library_calls() noexcept {
  static LibraryCalls calls = system_library_calls();
  return calls;
}

}  // namespace zbx::platform
