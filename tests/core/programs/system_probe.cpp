// Drives timers, random numbers, processes and platform queries from a real
// process for the process tests.
//
// Without start-up (plain helpers for run_process):
//   system_probe raw                 the first clock reading, then three C library numbers
//   system_probe exit N              end with exit code N (read as unsigned 32-bit)
//   system_probe hold FLAG DONE      wait until FLAG exists (20 s at most), write DONE, exit 7
//   system_probe envfile NAME FILE   write the value of variable NAME into FILE
//   system_probe touch FILE          create FILE holding "touched"
//   system_probe environment FILE    write get_environment of the empty name into FILE
// Through the program entry:
//   system_probe sequence            three random words, the start stamps, stamp_difference
//   system_probe info KEY...         "KEY-after-the-call=answer" for each key
//   system_probe id SERIAL           "ID" twice with the volume serial SERIAL (0 = none)
//   system_probe open PATH           open_document(PATH) as the program is set up
//   system_probe open_stay PATH      the same with open_ends_program cleared
//   system_probe run_and_end CMD     run_and_end(CMD)
//   system_probe no_settings         an entry without a settings routine: the name it starts with
//   system_probe no_main             an entry without a main routine
// ZBX_PROBE_APPDATA, when set, stands in for the system's local application-data
// folder (Wine answers its own prefix's folder whatever the environment says).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/core/environment.h"
#include "runtime/core/random.h"
#include "runtime/core/runtime_state.h"
#include "runtime/core/timer.h"
#include "runtime/platform/system_calls.h"
#include "runtime/program/platform_info.h"
#include "runtime/program/process.h"
#include "runtime/program/program_entry.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;

const char* arg(int i) { return i < g_argc ? g_argv[i] : ""; }
bool mode_is(const char* mode) { return std::strcmp(arg(1), mode) == 0; }

// --- helpers without start-up -------------------------------------------------

bool exists(const char* path) { return std::ifstream(path).good(); }

void write_text(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int hold() {
  for (int i = 0; i < 400 && !exists(arg(2)); ++i) zbx::sleep_ms(50);
  write_text(arg(3), "done");
  return 7;
}

int plain_helper() {
  if (mode_is("raw")) {
    zbx::timer_init();
    std::printf("%g\n", zbx::elapsed_raw());
    for (int i = 0; i < 3; ++i) std::printf("%d\n", zbx::c_library_rand());
    return 0;
  }
  if (mode_is("exit")) std::exit(static_cast<int>(std::strtoul(arg(2), nullptr, 10)));
  if (mode_is("hold")) return hold();
  if (mode_is("envfile")) {
    const char* value = std::getenv(arg(2));
    write_text(arg(3), value != nullptr ? value : "(unset)");
    return 0;
  }
  if (mode_is("environment")) {
    zbx::RtString all, empty;
    zbx::get_environment(all, empty);
    write_text(arg(2), std::string(all.data(), static_cast<std::size_t>(all.length())));
    return 0;
  }
  if (mode_is("touch")) {
    write_text(arg(2), "touched");
    return 0;
  }
  return -1;  // not a plain helper
}

// --- modes through the program entry -----------------------------------------

std::uint32_t g_serial = 0;
std::uint32_t fixed_serial() { return g_serial; }

std::string appdata_stand_in(zbx::platform::WindowHandle) { return std::getenv("ZBX_PROBE_APPDATA"); }

void settings() { zbx::program_name().assign_text("system_probe"); }

void print_info(const char* key_text) {
  zbx::RtString key(key_text), out;
  zbx::platform_info(out, key);
  std::printf("%s=%s\n", key.c_str(), out.c_str());
}

int probe_main() {
  if (mode_is("sequence")) {
    for (int i = 0; i < 3; ++i) std::printf("%08" PRIx32 "\n", zbx::random_next());
    const zbx::ClockFields& s = zbx::runtime_state().clock;
    std::printf("stamps_equal=%d\n", s.last_stamp == s.start_time && s.previous_stamp == s.start_time);
    std::printf("stamp_difference=%g\n", zbx::stamp_difference());
  } else if (mode_is("info")) {
    for (int i = 2; i < g_argc; ++i) print_info(g_argv[i]);
  } else if (mode_is("id")) {
    g_serial = static_cast<std::uint32_t>(std::strtoul(arg(2), nullptr, 0));
    zbx::platform::machine_calls().volume_serial = fixed_serial;
    print_info("id");
    print_info("Id");
  } else if (mode_is("open")) {
    std::fflush(stdout);
    int accepted = zbx::open_document(arg(2));
    std::printf("after open: %d\n", accepted);  // never reached while the flag is set
  } else if (mode_is("open_stay")) {
    zbx::set_open_ends_program(5);
    std::printf("flag=%d\n", zbx::open_ends_program());
    zbx::set_open_ends_program(0);
    int accepted = zbx::open_document(arg(2));
    std::printf("accepted=%d flag=%d\n", accepted, zbx::open_ends_program());
  } else if (mode_is("run_and_end")) {
    std::fflush(stdout);
    zbx::run_and_end(zbx::RtString(arg(2)));
  } else {
    std::printf("unknown mode\n");
  }
  std::fflush(stdout);
  return 0;
}

int named_main() {
  std::printf("name=[%s]\n", zbx::program_name().c_str());
  std::fflush(stdout);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  const char* appdata = std::getenv("ZBX_PROBE_APPDATA");
  if (appdata != nullptr && *appdata != 0)
    zbx::platform::machine_calls().local_appdata_folder = appdata_stand_in;
  int plain = plain_helper();
  if (plain >= 0) return plain;
  if (std::strcmp(arg(1), "no_settings") == 0)
    return zbx::program_entry(argc, argv, {nullptr, named_main, nullptr});
  if (std::strcmp(arg(1), "no_main") == 0)
    return zbx::program_entry(argc, argv, {settings, nullptr, nullptr});
  return zbx::program_entry(argc, argv, {settings, probe_main, nullptr});
}
