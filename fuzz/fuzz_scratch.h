// A scratch file for a fuzzer that must hand its input to the runtime as a
// file: in a folder of this process's own inside the temporary folder, so
// parallel fuzz jobs never share one, and never anywhere without one.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "runtime/files/native_path.h"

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

}  // namespace zbx::fuzz
