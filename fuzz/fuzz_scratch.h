// A scratch file for a fuzzer that must hand its input to the runtime as a
// file: in a folder of this process's own inside the temporary folder, so
// parallel fuzz jobs never share one, and never anywhere without one.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/files/native_path.h"
#include "runtime/platform/system_paths.h"

namespace zbx::fuzz {

// A fresh folder in temp (a path ending in '/', or empty) named after label,
// made for this call only, and file inside it: "<temp>zbx-<label>-<random>/<file>".
// Empty when temp is empty or no such folder could be made: then there is no
// scratch file (never one at the file-system root).
inline std::string scratch_file_in(std::string temp, const std::string& label, const std::string& file) {
  for (char& c : temp) {
    if (c == '\\') c = '/';
  }
  if (temp.empty()) return std::string();
  if (temp.back() != '/') temp += '/';
  std::random_device entropy;
  std::mt19937_64 pick(
      (static_cast<std::uint64_t>(entropy()) << 32) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string folder = temp + "zbx-" + label + "-" + std::to_string(pick());
    // A name in use is left alone: the folder must be this call's own.
    if (!is_directory(folder.c_str()) && make_private_directory(folder.c_str())) return folder + "/" + file;
  }
  return std::string();
}

// The folder part of a scratch file's path (what scratch_file_in made).
inline std::string scratch_folder_of(const std::string& file) {
  std::size_t cut = file.find_last_of('/');
  return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

// What runs at exit before the scratch file and its folder go (see below).
inline void (*&scratch_release())() {
  static void (*release)() = nullptr;
  return release;
}

// This process's one scratch file, made on first use in a folder of its own
// in the temporary folder (scratch_file_in); at exit release runs (when
// given: it removes what else the fuzzer left there), then the file and the
// folder go. Without such a folder the fuzzer stops at once, naming label.
inline const std::string& process_scratch_file(const char* label, const char* file,
                                               void (*release)() = nullptr) {
  static const std::string path = [&] {
    std::string made = scratch_file_in(platform::temp_folder(), label, file);
    if (made.empty()) {
      std::fprintf(stderr, "%s: no folder of its own in the temporary folder\n", label);
      std::exit(1);
    }
    return made;
  }();
  static const bool registered = [&] {
    scratch_release() = release;
    return std::atexit([] {  // registered after path is made, so it runs before path goes
             if (scratch_release() != nullptr) scratch_release()();
             delete_path(path.c_str());
             delete_path(scratch_folder_of(path).c_str());
           }) == 0;
  }();
  (void)registered;
  return path;
}

}  // namespace zbx::fuzz
