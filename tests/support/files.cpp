/*
 * Gives tests scratch folders, byte-exact file access, platform checks and very long texts. Paths
 * are kept with forward slashes, and native_path converts them where a child program will see
 * them. sandbox_options builds temp and home folders under a root and turns them into environment
 * entries for a run.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/platform/system_paths.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace zbx::test {

std::string bin_dir() {
  fs::path exe = platform::executable_path();
  return exe.parent_path().generic_string();
}

std::string make_temp_dir(const std::string& label) {
  // Two calls within one clock tick get the same stamp; the counter still keeps their names apart,
  // also across threads.
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path dir = fs::temp_directory_path() /
                 ("zbx-test-" + label + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(dir);
  return dir.generic_string();
}

void remove_tree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool path_exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

std::string text_line_end() { return platform::native_separator() == '\\' ? "\r\n" : "\n"; }

std::string native_path(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '/') c = platform::native_separator();
  }
  return native;
}

ProgramOptions sandbox_options(const std::string& root) {
  const std::string temp = root + "/temp";
  const std::string home = root + "/home";
  const std::pair<const char*, std::string> folders[] = {
      {"TMPDIR", temp},
      {"TEMP", temp},
      {"TMP", temp},
      {"HOME", home},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_DOCUMENTS_DIR", home + "/Documents"},
      {"APPDATA", home + "/AppData/Roaming"},
      {"LOCALAPPDATA", home + "/AppData/Local"},
  };
  ProgramOptions options;
  for (const auto& [name, folder] : folders) {
    // Created under the forward-slash name, while the environment entry holds the native one; the
    // child finds the folder already there.
    fs::create_directories(folder);
    options.env.emplace_back(name, native_path(folder));
  }
  return options;
}

std::string text_of(const RtString& text) {
  return std::string(text.data(), static_cast<std::size_t>(text.length()));
}

bool longest_text_too_costly() {
#if defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

// Builds 0x7FFFFFFF = 2147483647 bytes, the largest int32 length: fill repeated, then tail at the
// very end. fill must not be empty, or done stays 0 and the loop never ends; tail must fit in n.
RtString longest_text(const std::string& fill, const std::string& tail) {
  const std::size_t n = 0x7FFFFFFF;
  RtString text;
  char* bytes = text.writable_buffer(static_cast<std::int32_t>(n));
  const std::size_t body = n - tail.size();
  std::size_t done = fill.size() < body ? fill.size() : body;
  std::memcpy(bytes, fill.data(), done);
  while (done < body) {  // doubling copies: fast enough for 2 GiB
    // Never more than is already written, so source and target do not overlap: 3 bytes grow to 6,
    // 12, 24, and the last step is cut to what body still lacks.
    std::size_t step = done < body - done ? done : body - done;
    std::memcpy(bytes + done, bytes, step);
    done += step;
  }
  std::memcpy(bytes + body, tail.data(), tail.size());
  text.set_length(static_cast<std::int32_t>(n));
  return text;
}

bool on_windows() { return platform::native_separator() == '\\'; }

std::string without_cr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace zbx::test
