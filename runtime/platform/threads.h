// Whether this build of the runtime can start threads at all.
#pragma once

namespace zbx::platform {

// win32, posix: always. web: only a library built with -pthread; elsewhere
// Emscripten's thread start cannot succeed (and its failure would end the
// page, since a web build has no exceptions to report it with).
bool threads_available() noexcept;

}  // namespace zbx::platform
