#include "runtime/core/error_state.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/core/debug_output.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/process_exit.h"

namespace zbx {

// --- the error state ---------------------------------------------------------

int raise_error(int code) {
  if (code == 0) return 0;
  ErrorFields& error = runtime_state().error;
  error.error_code = code;
  error.error_line = error.current_line;
  std::printf("error: %x\n", static_cast<unsigned>(code));
  std::fflush(stdout);
  return code;
}

void clear_error() { runtime_state().error.error_code = 0; }

int error_code() noexcept { return runtime_state().error.error_code; }

RtString& error_text(RtString& out) {
  int code = runtime_state().error.error_code;
  char text[40];  // "-2147483648 unknown error" fits
  int n = std::snprintf(text, sizeof text, "%.4d %s", code, error_code_text(code));
  out.assign_bytes(text, n);
  return out;
}

void set_debug_position(int tag, int line) {
  ErrorFields& error = runtime_state().error;
  error.debug_tag = tag;
  error.current_line = line;
}

RtString& int_to_hex(RtString& out, int value) {
  char text[12];
  int n = std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  out.assign_bytes(text, n);
  return out;
}

// --- fatal errors and the end handler -------------------------------------------

namespace {

// Before start-up there is nothing to release: end as runtime_end would.
void end_without_runtime() {
  std::fflush(stdout);
  std::fputs("exit\n", stdout);
  std::fflush(stdout);
  platform::exit_process(0);
}

EndHandler end_handler = end_without_runtime;

}  // namespace

void raise_fatal(int code) {
  raise_error(code);
  end_run();
}

void end_run() {
  end_handler();  // returns only when an end is already under way
}

EndHandler set_end_handler(EndHandler handler) noexcept {
  EndHandler previous = end_handler;
  end_handler = handler != nullptr ? handler : end_without_runtime;
  return previous;
}

// --- assertions -------------------------------------------------------------

unsigned assert_value(unsigned value) {
  if (value != 0) return value;
  debug_output("Assertion: Value = 0\n");
  raise_fatal(kErrorAssertion);
  return kErrorAssertion;  // only when the end handler came back
}

}  // namespace zbx
