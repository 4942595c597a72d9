#include "runtime/platform/dynamic_library.h"

#include <windows.h>

namespace zbx::platform {

namespace {

LibraryHandle load(const char* name) { return LoadLibraryA(name); }

LibraryFunction find(LibraryHandle library, const char* name) {
  return reinterpret_cast<LibraryFunction>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unload(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace

LibraryCalls system_library_calls() noexcept { return LibraryCalls{load, find, unload}; }

LibraryCalls& library_calls() noexcept {
  static LibraryCalls calls = system_library_calls();
  return calls;
}

}  // namespace zbx::platform
