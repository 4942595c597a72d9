#include "runtime/core/error_state.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/runtime_state.h"

namespace zbx {

int raise_error(int code) {
  if (code == 0) return 0;
  RuntimeState& state = runtime_state();
  state.error_code = code;
  state.error_line = state.current_line;
  std::printf("error: %x\n", static_cast<unsigned>(code));
  std::fflush(stdout);
  return code;
}

void clear_error() { runtime_state().error_code = 0; }

void print_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
}

void print_error_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stderr);
  std::fflush(stderr);
}

}  // namespace zbx
