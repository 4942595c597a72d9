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

constexpr LibraryCalls kSystemCalls = {load, find, unload};
LibraryCalls calls = kSystemCalls;

}  // namespace

LibraryCalls& library_calls() noexcept { return calls; }

const LibraryCalls& system_library_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
