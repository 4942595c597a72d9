// Shared by the array tests: run a failing access in-process with an end
// already under way (so runtime_end comes back) and see what it reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "runtime/core/runtime_state.h"

namespace zbx::test {

// What one operation left behind on standard error, the debugger and the error state.
struct Reported {
  int error_code = 0;
  std::string err;
  std::vector<std::string> debugger;
};

inline std::vector<std::string>& debugger_lines() {
  static std::vector<std::string> lines;
  return lines;
}

// While it lives: an end counts as under way and the debugger is "attached".
class EndUnderWay {
 public:
  EndUnderWay() {
    saved_ending_ = runtime_state().ending;
    runtime_state().ending = true;
    saved_sink_ = set_debug_sink(DebugSink{[] { return true; },
                                           [](const char* text) { debugger_lines().push_back(text); }});
  }
  ~EndUnderWay() {
    set_debug_sink(saved_sink_);
    runtime_state().ending = saved_ending_;
    clear_error();
  }
  EndUnderWay(const EndUnderWay&) = delete;
  EndUnderWay& operator=(const EndUnderWay&) = delete;

  template <typename Operation>
  Reported run(Operation operation) {
    clear_error();
    debugger_lines().clear();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();  // the "error: " notice
    operation();
    ::testing::internal::GetCapturedStdout();
    Reported reported;
    reported.err = ::testing::internal::GetCapturedStderr();
    reported.error_code = runtime_state().error_code;
    reported.debugger = debugger_lines();
    return reported;
  }

 private:
  bool saved_ending_ = false;
  DebugSink saved_sink_{};
};

}  // namespace zbx::test
