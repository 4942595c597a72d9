// A debugger that listens while the guard lives: every debugger output of the
// runtime lands in lines() instead of the system's debugger. attached = false
// makes it a debugger that is not there (the runtime must then send nothing).
//
//   DebuggerCapture debugger;
//   assert_value(0);
//   EXPECT_EQ(debugger.lines(), std::vector<std::string>{"TXAssertion: Value = 0\n"});
#pragma once

#include <string>
#include <vector>

#include "runtime/platform/system_calls.h"
#include "tests/support/scoped_call.h"

namespace zbx::test {

class DebuggerCapture {
 public:
  explicit DebuggerCapture(bool attached = true)
      : attached_(platform::debugger_calls(), &platform::DebuggerCalls::debugger_attached,
                  attached ? &yes : &no),
        write_(platform::debugger_calls(), &platform::DebuggerCalls::debugger_write, &keep) {
    lines().clear();
  }

  // Every text written since the guard was made (or cleared), in order.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> written;
    return written;
  }

  // The same texts joined into one.
  static std::string seen() {
    std::string joined;
    for (const std::string& line : lines()) joined += line;
    return joined;
  }

 private:
  static bool yes() { return true; }
  static bool no() { return false; }
  static void keep(const char* text) { lines().push_back(text); }

  ScopedCall<platform::DebuggerCalls, bool (*)()> attached_;
  ScopedCall<platform::DebuggerCalls, void (*)(const char*)> write_;
};

}  // namespace zbx::test
