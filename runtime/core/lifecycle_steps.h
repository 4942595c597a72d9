// Steps of the start-up, release and process-exit sequences that belong to a
// subsystem a program may not use (the network session, the socket layer,
// the INI file, the declared library entries).
//
// The sequences run each slot at its fixed place (runtime_lifecycle.cpp);
// the subsystem fills its slot from a static initialiser in the file that
// holds the step (or from the call that first gives the step work). So a step, and all it calls, is in a
// program only when the program uses the subsystem: a program that never uses it links none of it and the
// slot stays empty. The slots are constant-initialised, so a subsystem's static initialiser may fill one
// before any other runs.
#pragma once

namespace zbx {

// The steps a subsystem may not be linked for, one slot each.
enum class LifecycleStep {
  session_create,    // start-up: the idle network session object
  bind_declares,     // start-up: the declared library entries bound
  session_shutdown,  // release: the network session shut down
  socket_release,    // release: the socket layer stopped however often it was started
  ini_release,       // process exit: the INI file written back when it holds changes
  count
};

// Fill a slot (the last filling counts).
void set_lifecycle_step(LifecycleStep step, void (*run)()) noexcept;

// Run the step in a slot; an empty slot does nothing.
void run_lifecycle_step(LifecycleStep step);

// Fills a slot while the program's statics are set up:
//   const LifecycleStepEntry session_steps(LifecycleStep::session_create, session_create);
struct LifecycleStepEntry {
  LifecycleStepEntry(LifecycleStep step, void (*run)()) noexcept {  // fills step with run
    set_lifecycle_step(step, run);
  }
};

}  // namespace zbx
