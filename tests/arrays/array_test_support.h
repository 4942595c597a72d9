// Shared by the array tests: run a failing access in-process with an end
// handler that comes back (as runtime_end does with an end already under
// way) and see what it reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_state.h"
#include "tests/support/debugger_capture.h"
#include "tests/support/scoped_end_handler.h"

namespace zbx::test {

// What one operation left behind on standard error, the debugger and the error state.
struct Reported {
  int error_code = 0;
  int ends = 0;  // ends the operation requested
  std::string err;
  std::vector<std::string> debugger;
};

// While it lives: the end handler comes back and the debugger is "attached".
class EndUnderWay {
 public:
  EndUnderWay() = default;
  ~EndUnderWay() { clear_error(); }
  EndUnderWay(const EndUnderWay&) = delete;
  EndUnderWay& operator=(const EndUnderWay&) = delete;

  template <typename Operation>
  Reported run(Operation operation) {
    clear_error();
    DebuggerCapture::lines().clear();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();  // the "error: " notice
    const int ends_before = end_.count();
    operation();
    ::testing::internal::GetCapturedStdout();
    Reported reported;
    reported.err = ::testing::internal::GetCapturedStderr();
    reported.error_code = error_code();
    reported.ends = end_.count() - ends_before;
    reported.debugger = DebuggerCapture::lines();
    return reported;
  }

 private:
  ScopedEndHandler end_;
  DebuggerCapture debugger_;
};

}  // namespace zbx::test
