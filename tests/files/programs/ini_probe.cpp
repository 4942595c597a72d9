// Drives the INI file from a real process, for the tests whose outcome is
// what the process leaves on disk when it ends.
//   ini_probe put <file> <section> <key> <value>   open, put, end through the runtime's end
//   ini_probe put-return <file> <section> <key> <value>   the same, leaving main by returning
//   ini_probe get <file> <section> <key>           print the value (or "-")
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console_io.h"
#include "runtime/files/ini_file.h"
#include "runtime/program/program_entry.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;

const char* arg(int i) { return i < g_argc ? g_argv[i] : ""; }

void settings() { zbx::program_name().assign_text("ini_probe"); }

int put() {
  zbx::ini_open(arg(2));
  zbx::ini_put(arg(3), arg(4), arg(5));
  zbx::print_text("put\n");
  return 0;
}

int get() {
  zbx::ini_open(arg(2));
  zbx::RtString value;
  zbx::ini_get(value, arg(3), arg(4), "-");
  zbx::print_text(value.c_str());
  zbx::print_text("\n");
  return 0;
}

int probe_main() {
  if (std::strcmp(arg(1), "put") == 0) return put();
  if (std::strcmp(arg(1), "get") == 0) return get();
  zbx::print_text("unknown mode\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  if (std::strcmp(arg(1), "put-return") == 0) {  // no runtime at all: only the exit handler
    zbx::ini_open(arg(2));
    zbx::ini_put(arg(3), arg(4), arg(5));
    return 0;
  }
  return zbx::program_entry(argc, argv, {settings, probe_main, nullptr});
}
