// Another user's attack on a shared temporary folder: keeps renaming a file
// of its own over each target path, as fast as it can, until the stop file
// appears (bounded in count and time all the same).
//   script_swapper <content file> <stop file> <ready file> <target>...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Write content beside target and rename it over target; false when the
// target's folder is not there (or not writable).
bool swap_in(const std::string& target, const std::string& content) {
  std::string fresh = target + ".swap";
  std::FILE* out = std::fopen(fresh.c_str(), "wb");
  if (out == nullptr) return false;
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
  return std::rename(fresh.c_str(), target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string stop = argv[2];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  long swaps = 0;
  for (long round = 0; round < 20000000; ++round) {
    if (round % 64 == 0 && (exists(stop) || std::chrono::steady_clock::now() > deadline)) break;
    for (int k = 4; k < argc; ++k) {
      if (swap_in(argv[k], content)) ++swaps;
    }
    if (round == 0) {  // the victim may start now
      if (std::FILE* ready = std::fopen(argv[3], "wb")) std::fclose(ready);
    }
  }
  std::printf("%ld swaps\n", swaps);
  return 0;
}
