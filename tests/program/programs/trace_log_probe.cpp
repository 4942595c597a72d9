// Drives the trace log without starting the runtime, for the trace log tests:
//   path            print the log's path
//   append TEXT     append TEXT
//   null            append a null text
//   held TEXT       append TEXT while this process holds the log open exclusively
//   start-unlogged  start the runtime while every open of the log is refused,
//                   print "started, N refused opens" and end it (it prints "exit")
//   run READY GO    start the runtime, append "run READY", create the file READY,
//                   wait (20 s at most) until the file GO exists, end the runtime
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/path_separators.h"
#include "runtime/core/timer.h"
#include "runtime/platform/file_calls.h"
#include "runtime/platform/native_file.h"
#include "runtime/program/runtime_lifecycle.h"
#include "runtime/program/trace_log.h"

namespace {

int refused_opens = 0;

// The log is the only file the runtime opens this way at start-up and shutdown.
zbx::platform::NativeHandle refuse_open(const char*) {
  ++refused_opens;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    if (command == "path") {
      std::printf("%s\n", zbx::trace_log_path().c_str());
    } else if (command == "append" && i + 1 < argc) {
      zbx::append_error_log(argv[++i]);
    } else if (command == "null") {
      zbx::append_error_log(nullptr);
    } else if (command == "held" && i + 1 < argc) {
      std::string native = zbx::to_native_separators(zbx::trace_log_path());
      zbx::platform::NativeHandle holder = zbx::platform::open_append_exclusive(native.c_str());
      if (holder == nullptr) {
        std::fprintf(stderr, "trace_log_probe: cannot hold %s\n", native.c_str());
        return 2;
      }
      zbx::append_error_log(argv[++i]);
      zbx::platform::close_handle(holder);
    } else if (command == "run" && i + 2 < argc) {
      const std::string ready = argv[i + 1];
      const std::string go = argv[i + 2];
      zbx::runtime_start(nullptr, "trace_log_probe");
      zbx::append_error_log(("run " + ready + "\n").c_str());
      std::fclose(std::fopen(ready.c_str(), "w"));
      for (int n = 0; n < 400; ++n) {
        if (std::FILE* file = std::fopen(go.c_str(), "r")) {
          std::fclose(file);
          break;
        }
        zbx::sleep_ms(50);
      }
      zbx::runtime_end();  // ends the process
    } else if (command == "start-unlogged") {
      zbx::platform::file_calls().open_append_own = &refuse_open;
      zbx::runtime_start(nullptr, "trace_log_probe");
      std::printf("started, %d refused opens\n", refused_opens);
      std::fflush(stdout);
      zbx::runtime_end();  // ends the process
    } else {
      std::fprintf(stderr, "trace_log_probe: unknown command %s\n", command.c_str());
      return 100;
    }
  }
  return 0;
}
