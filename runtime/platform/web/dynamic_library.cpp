// The browser: a page has no system libraries to load, so every declared
// entry is reported as a library not found.
#include "runtime/platform/dynamic_library.h"

namespace zbx::platform {

namespace {

LibraryHandle load(const char*) { return nullptr; }
LibraryFunction find(LibraryHandle, const char*) { return nullptr; }
void unload(LibraryHandle) {}

constexpr LibraryCalls kSystemCalls = {load, find, unload};
LibraryCalls calls = kSystemCalls;

}  // namespace

LibraryCalls& library_calls() noexcept { return calls; }

const LibraryCalls& system_library_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
