// Whether this build of the runtime can start threads at all.
#pragma once

namespace zbx::platform {

// win32, posix: always. web: only a library built with -pthread; elsewhere
// Emscripten's thread start cannot succeed (and its failure would end the
// page, since a web build has no exceptions to report it with).
bool threads_available() noexcept;

// Work that a build with threads would give a thread of its own (a
// session's worker cycle): without threads the runtime's waits (sleeps,
// key waits, socket waits) run it, one call at a time, so it goes on while
// the program waits. One task at a time; null removes it. win32, posix and
// a threaded web build keep it and never run it.
using WaitTask = void (*)(void* argument);
void set_wait_task(WaitTask task, void* argument) noexcept;

}  // namespace zbx::platform
