#include "runtime/core/error_state.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/runtime_lifecycle.h"
#include "runtime/core/runtime_state.h"
#include "runtime/platform/debugger.h"

namespace zbx {

// --- the error state ---------------------------------------------------------

namespace {

// Texts of codes 0 to 20; the gaps are codes nothing raises.
const char* const kErrorTexts[21] = {
    "success",       "unknown error", "unknown error", "no such file",  "unknown error",
    "unknown error", "unknown error", "out of memory", "unknown error", "out of bounds",
    "unknown error", "unknown error", "unknown error", "unknown error", "unknown error",
    "unknown error", "unknown error", "unknown error", "unknown error", "unknown error",
    "out of data",
};

}  // namespace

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

const char* error_code_text(int code) noexcept {
  return code >= 0 && code < 21 ? kErrorTexts[code] : "unknown error";
}

RtString& error_text(RtString& out) {
  int code = runtime_state().error_code;
  char text[40];  // "-2147483648 unknown error" fits
  int n = std::snprintf(text, sizeof text, "%.4d %s", code, error_code_text(code));
  out.assign_bytes(text, n);
  return out;
}

void set_debug_position(int tag, int line) {
  RuntimeState& state = runtime_state();
  state.debug_tag = tag;
  state.current_line = line;
}

RtString& int_to_hex(RtString& out, int value) {
  char text[12];
  int n = std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  out.assign_bytes(text, n);
  return out;
}

unsigned assert_value(unsigned value) {
  if (value != 0) return value;
  debug_output("Assertion: Value = 0\n");
  raise_error(21);
  runtime_end();
  return 21;  // only when an end was already under way
}

// --- debugger output -----------------------------------------------------------

namespace {

DebugSink& current_sink() noexcept {
  static DebugSink sink = platform_debug_sink();
  return sink;
}

}  // namespace

DebugSink platform_debug_sink() noexcept {
  return DebugSink{platform::debugger_attached, platform::debugger_write};
}

DebugSink set_debug_sink(DebugSink sink) noexcept {
  DebugSink fallback = platform_debug_sink();
  if (sink.attached == nullptr) sink.attached = fallback.attached;
  if (sink.write == nullptr) sink.write = fallback.write;
  DebugSink previous = current_sink();
  current_sink() = sink;
  return previous;
}

void debug_output(const char* text) {
  const DebugSink& sink = current_sink();
  if (!sink.attached()) return;
  std::string line = "TX";  // one piece, so the debugger shows one entry
  if (text != nullptr) line += text;
  sink.write(line.c_str());
}

void debugger_output(const char* text) {
  const DebugSink& sink = current_sink();
  if (sink.attached()) sink.write(text != nullptr ? text : "");
}

// --- console -------------------------------------------------------------------

void print_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
}

void print_error_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stderr);
  std::fflush(stderr);
}

RtString& read_line(RtString& out) {
  char buffer[kReadLineLimit + 1];
  std::int32_t n = 0;
  bool line_feed = false;
  while (n < kReadLineLimit) {
    int c = std::getc(stdin);
    if (c == EOF) break;
    if (c == '\n') {
      line_feed = true;
      break;
    }
    buffer[n++] = static_cast<char>(c);
  }
  if (std::ferror(stdin)) n = 0;  // a read error gives the empty text
  // The Windows console stream turns CR LF into LF; do the same everywhere.
  if (line_feed && n > 0 && buffer[n - 1] == '\r') --n;
  out.assign_bytes(buffer, n);
  return out;
}

}  // namespace zbx
