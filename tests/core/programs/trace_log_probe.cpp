// Drives the trace log without starting the runtime, for the trace log tests:
//   path            print the log's path
//   append TEXT     append TEXT
//   null            append a null text
//   held TEXT       append TEXT while this process holds the log open exclusively
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/path_separators.h"
#include "runtime/platform/native_file.h"
#include "runtime/program/trace_log.h"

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
    } else {
      std::fprintf(stderr, "trace_log_probe: unknown command %s\n", command.c_str());
      return 100;
    }
  }
  return 0;
}
