#include <atomic>
#include <chrono>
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

}  // namespace zbx::test
